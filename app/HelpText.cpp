#include "app/HelpText.h"

#include "save/files/FileStamp.h"
#include "save/files/RegularFile.h"
#include "settings/SettingsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace helptext {

QStringList folders() {
    const QString beside = QCoreApplication::applicationDirPath();
    QStringList list{QDir::currentPath(), beside};
    list += QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    list += QDir::cleanPath(beside + "/../share/haventide-editor");
    return list;
}

QString locate(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath("readme");
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

std::optional<QString> read(const QString& path) {
    QFile file;
    if (openRegularFile(file, path, QIODevice::ReadOnly) != OpenProblem::None) return std::nullopt;
    // Into a buffer of the file's size, not of the largest one taken.
    const CappedRead read = readCapped(file, MaxSize);
    if (read.status != CappedRead::Status::Read) return std::nullopt;
    QString text = settingstext::textFromFile(read.bytes); // the same text format as GAME.DAT
    if (text.endsWith('\n')) text.chop(1); // the last line's break opens no further line
    return text;
}

} // namespace helptext
