#include "settings/SettingsText.h"

#include "save/files/AtomicWrite.h"
#include "save/files/FileStamp.h"
#include "save/files/FileTraits.h"
#include "save/files/RealFile.h"
#include "save/files/RegularFile.h"
#include "save/files/WriteLock.h"

#include "text/EditorError.h"
#include "text/Windows1252.h"

#include <QFile>

namespace settingstext {

QString textFromFile(QByteArrayView bytes) {
    QString text = windows1252::decode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray fileFromText(QStringView view) {
    QString text = view.toString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar separator :
         {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(separator, u'\n');
    text.replace(u'\n', QLatin1String("\r\n"));
    return windows1252::encode(text);
}

QString read(const QString& path) {
    QFile file;
    const auto cannotOpen = [&] {
        return EditorError(QString::fromUtf8("Datei %1 kann nicht ge\u00f6ffnet werden").arg(path));
    };
    const RealFile real = realFile(path);
    if (real.problem != OpenProblem::None ||
        openRegularFile(file, real.path, QIODevice::ReadOnly) != OpenProblem::None)
        throw cannotOpen();
    // Read to its end, also a file whose size the system does not know in advance.
    const CappedRead read = readCapped(file, MemoCapacity);
    if (read.status == CappedRead::Status::Failed) throw cannotOpen();
    if (read.status == CappedRead::Status::TooLong)
        throw EditorError(QString::fromUtf8("Text \u00fcberschreitet Memo-Kapazit\u00e4t"));
    return textFromFile(read.bytes);
}

void write(const QString& path, QStringView text, versions::By by) {
    writeBytes(path, fileFromText(text), by);
}

void writeBytes(const QString& path, const QByteArray& bytes, versions::By by) {
    const auto cannotWrite = [&] {
        return EditorError(QString("Datei %1 kann nicht erstellt werden").arg(path));
    };
    // Written beside the real file, one writer at a time, as a save is; a name that is no
    // regular file (a device, a stream such as /dev/stdout) is refused by the open.
    const RealFile real = realFile(path, IfMissing::Allow);
    if (real.problem != OpenProblem::None) throw cannotWrite();
    WriteLock lock(real.path);
    if (!lock.acquire()) throw cannotWrite();
    std::optional<FileTraits> traits;
    if (nameKind(real.path) != NameKind::Absent) {
        QFile old;
        if (openRegularFile(old, real.path, QIODevice::ReadOnly) != OpenProblem::None)
            throw cannotWrite();
        // A file that is replaced keeps its owner and group (on Windows its attributes) where
        // the system allows.
        traits = traitsOf(old);
        // And what it held is kept as a version before anything is written.
        // The file the memo's most characters make, each break a CR LF, is at most twice as long.
        const CappedRead was = readCapped(old, 2 * MemoCapacity);
        if (was.status != CappedRead::Status::Read ||
            versions::VersionStore(real.path).keep(was.bytes, by) ==
                versions::VersionStore::Kept::Failed)
            throw cannotWrite();
    }
    if (AtomicWrite{real.path, bytes, traits, false, {}}.run() != AtomicWrite::Outcome::Written)
        throw cannotWrite();
}

} // namespace settingstext
