#include "save/SaveFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace savefolders {

namespace {

// Steam's folder as its installers make it, and inside its Flatpak.
constexpr const char* SteamFolders[] = {
    ".steam/steam",
    ".local/share/Steam",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
};

constexpr char LastFolderKey[] = "load/lastFolder";

// The one settings file of the editor, an INI file on every system.
QSettings editorSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "haventide", "haventide-editor");
}

void addFolder(QStringList& folders, const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath(); // empty if it does not exist
    if (!real.isEmpty() && QFileInfo(real).isDir() && !folders.contains(real)) folders.append(real);
}

} // namespace

QStringList wineDrives(const QString& home) {
    const QDir homeDir(home);
    QStringList drives;
    addFolder(drives, homeDir.filePath(".wine/drive_c"));
    for (const char* steam : SteamFolders) {
        const QDir compatdata(homeDir.filePath(QString(steam) + "/steamapps/compatdata"));
        for (const QString& game : compatdata.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            addFolder(drives, compatdata.filePath(game + "/pfx/drive_c"));
    }
    return drives;
}

QString lastFolder() {
    const QString folder = editorSettings().value(LastFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberLoaded(const QString& savePath) {
    editorSettings().setValue(LastFolderKey, QFileInfo(savePath).absolutePath());
}

} // namespace savefolders
