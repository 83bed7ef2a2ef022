#include "settings/SettingsText.h"

#include "save/FileStamp.h"
#include "save/FileTraits.h"
#include "save/RegularFile.h"

#include "text/EditorError.h"
#include "text/Windows1252.h"

#include <QFile>
#include <QSaveFile>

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
    if (openRegularFile(file, path, QIODevice::ReadOnly) != OpenProblem::None) throw cannotOpen();
    // Read to its end, also a file whose size the system does not know in advance.
    const CappedRead read = readCapped(file, MemoCapacity);
    if (read.status == CappedRead::Status::Failed) throw cannotOpen();
    if (read.status == CappedRead::Status::TooLong)
        throw EditorError(QString::fromUtf8("Text \u00fcberschreitet Memo-Kapazit\u00e4t"));
    return textFromFile(read.bytes);
}

void write(const QString& path, QStringView text) {
    // A file that is replaced keeps its owner and group (on Windows its attributes) where the
    // system allows.
    const std::optional<FileTraits> traits = traitsOf(path);
    QSaveFile file(path);
    const QByteArray bytes = fileFromText(text);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (written && traits) giveTraits(file, *traits);
    if (!written || !file.commit())
        throw EditorError(QString("Datei %1 kann nicht erstellt werden").arg(path));
}

} // namespace settingstext
