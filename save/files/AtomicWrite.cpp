#include "save/files/AtomicWrite.h"

#include "save/files/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// A temporary file is NAME.tmp-XXXXXX, the X's random letters and digits.
constexpr char TemporaryMark[] = ".tmp-";
constexpr char RandomPart[] = "XXXXXX";
constexpr qint64 LeftoverAge = 60; // s

// The temporary files that writers of `path` killed before their rename left: a running
// writer's own is younger than a minute.
void removeLeftovers(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1String(TemporaryMark);
    const qsizetype length = prefix.size() + qsizetype(std::size(RandomPart)) - 1;
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-LeftoverAge);
    const QStringList pattern{QStringLiteral("*") + TemporaryMark +
                              QString(RandomPart).replace(u'X', u'?')};
    for (const QFileInfo& entry :
         target.absoluteDir().entryInfoList(pattern, QDir::Files | QDir::Hidden)) {
        if (entry.fileName().startsWith(prefix) && entry.fileName().size() == length &&
            entry.lastModified().toUTC() <= old && nameKind(entry.filePath()) == NameKind::Regular)
            QFile::remove(entry.filePath());
    }
}

} // namespace

AtomicWrite::Outcome AtomicWrite::run() const {
    removeLeftovers(path);
    // A temporary file is closed for good only when it goes, and Windows renames no open file:
    // it goes before the rename.
    QString written;
    {
        QTemporaryFile out(path + QLatin1String(TemporaryMark) + QLatin1String(RandomPart));
        if (!out.open() || out.write(bytes.data(), bytes.size()) != bytes.size())
            return Outcome::Failed;
        const bool given = traits && giveTraits(out, *traits);
        if ((traitsRequired && !given) || !syncToDisk(out)) return Outcome::Failed;
        out.setAutoRemove(false);
        written = out.fileName();
    }
    if (beforeRename && !beforeRename()) {
        QFile::remove(written);
        return Outcome::Stopped;
    }
    if (!replaceName(written, path)) {
        QFile::remove(written);
        return Outcome::Failed;
    }
    // Renamed, the file is there; a folder the system cannot sync is no reason to say otherwise.
    syncFolder(QFileInfo(path).absolutePath());
    return Outcome::Written;
}
