#include "app/HelpText.h"

#include "save/RegularFile.h"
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
    // One byte more than fits tells a file that is too large.
    const QByteArray bytes = file.read(MaxSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxSize) return std::nullopt;
    QString text = settingstext::textFromFile(bytes); // the same text format as GAME.DAT
    if (text.endsWith('\n')) text.chop(1);            // the last line's break opens no further line
    return text;
}

} // namespace helptext
