#include "save/SaveFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <vector>

namespace savefolders {

namespace {

// Steam's folder as its installers make it, and inside its Flatpak.
constexpr const char* SteamFolders[] = {
    ".steam/steam",
    ".local/share/Steam",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
};

// A side bar of thousands of places takes seconds to show.
constexpr qsizetype MostWinePrefixes = 50;

constexpr char LastFolderKey[] = "load/lastFolder";

// The one settings file of the editor, an INI file on every system.
QSettings editorSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "haventide", "haventide-editor");
}

void addFolder(QStringList& folders, const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath(); // empty if it does not exist
    if (!real.isEmpty() && QFileInfo(real).isDir() && !folders.contains(real)) folders.append(real);
}

// A Wine prefix that has its drive_c, and when it was last used: Wine writes its registry
// files anew in the prefix folder when it ends, which renews the folder's time.
struct WinePrefix {
    QString drive;
    QDateTime used;
};

void addPrefix(std::vector<WinePrefix>& prefixes, const QString& prefix) {
    const QFileInfo drive(prefix + "/drive_c");
    if (drive.isDir()) prefixes.push_back({drive.filePath(), QFileInfo(prefix).lastModified()});
}

} // namespace

QStringList wineDrives(const QString& home) {
    const QDir homeDir(home);
    std::vector<WinePrefix> prefixes;
    addPrefix(prefixes, homeDir.filePath(".wine"));
    QStringList compatFolders; // each once: ~/.steam/steam links to one of the others
    for (const char* steam : SteamFolders) {
        const QString compatdata =
            QFileInfo(homeDir.filePath(QString(steam) + "/steamapps/compatdata"))
                .canonicalFilePath();
        if (compatdata.isEmpty() || compatFolders.contains(compatdata)) continue;
        compatFolders.append(compatdata);
        const QDir games(compatdata);
        for (const QString& game : games.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            addPrefix(prefixes, games.filePath(game + "/pfx"));
    }
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const WinePrefix& a, const WinePrefix& b) { return a.used > b.used; });
    QStringList drives;
    for (auto p = prefixes.cbegin(); p != prefixes.cend() && drives.size() < MostWinePrefixes; ++p)
        addFolder(drives, p->drive);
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
