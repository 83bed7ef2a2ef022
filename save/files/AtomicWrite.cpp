#include "save/files/AtomicWrite.h"

#include "save/files/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr char TemporaryMark[] = ".tmp-";
constexpr qint64 LeftoverAge = 60; // s

void removeLeftovers(const QString& path) {
    for (const QString& leftover : leftoversOf(path))
        QFile::remove(leftover);
}

} // namespace

QStringList leftoversOf(const QString& path) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + QLatin1String(TemporaryMark);
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-LeftoverAge);
    QStringList found;
    const QStringList pattern{QStringLiteral("*") + TemporaryMark + QStringLiteral("??????")};
    for (const QFileInfo& entry : folder.entryInfoList(pattern, QDir::Files | QDir::Hidden)) {
        if (!entry.fileName().startsWith(prefix) || entry.fileName().size() != prefix.size() + 6 ||
            entry.lastModified().toUTC() > old)
            continue;
        if (nameKind(entry.filePath()) == NameKind::Regular) found.append(entry.filePath());
    }
    return found;
}

AtomicWrite::Outcome AtomicWrite::run() const {
    removeLeftovers(path);
    // A temporary file is closed for good only when it goes, and Windows renames no open file:
    // it goes before the rename.
    QString written;
    {
        QTemporaryFile out(path + QLatin1String(TemporaryMark) + QStringLiteral("XXXXXX"));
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
