#include "save/files/SaveFolders.h"

#include "save/files/EditorSettings.h"
#include "save/files/RealFile.h"
#include "save/files/SettingsFiles.h"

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
constexpr char RecentKey[] = "load/recentSaves";

void addFolder(QStringList& folders, const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath(); // empty if it does not exist
    if (!real.isEmpty() && QFileInfo(real).isDir() && !folders.contains(real)) folders.append(real);
}

// A Wine prefix, and when it was last used: Wine writes its registry files anew in the prefix
// folder when it ends, which renews the folder's time. Whether it has its drive_c is looked at
// only for the newest, which may be listed.
struct WinePrefix {
    QString folder;
    QDateTime used; // invalid, and so the oldest, if the folder is missing
};

WinePrefix winePrefix(const QString& folder) {
    return {folder, QFileInfo(folder).lastModified()};
}

} // namespace

QStringList wineDrives(const QString& home) {
    const QDir homeDir(home);
    std::vector<WinePrefix> prefixes;
    prefixes.push_back(winePrefix(homeDir.filePath(".wine")));
    QStringList compatFolders; // each once: ~/.steam/steam links to one of the others
    for (const char* steam : SteamFolders) {
        const QString compatdata =
            QFileInfo(homeDir.filePath(QString(steam) + "/steamapps/compatdata"))
                .canonicalFilePath();
        if (compatdata.isEmpty() || compatFolders.contains(compatdata)) continue;
        compatFolders.append(compatdata);
        const QDir games(compatdata);
        for (const QString& game : games.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            prefixes.push_back(winePrefix(games.filePath(game + "/pfx")));
    }
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const WinePrefix& a, const WinePrefix& b) { return a.used > b.used; });
    QStringList drives;
    for (auto p = prefixes.cbegin(); p != prefixes.cend() && drives.size() < MostWinePrefixes; ++p)
        addFolder(drives, p->folder + "/drive_c");
    return drives;
}

QString lastFolder() {
    // A name that is not exactly the system's could stand for another folder.
    const QString folder = editorsettings::open().value(LastFolderKey).toString();
    return !folder.isEmpty() && isExactName(folder) && QFileInfo(folder).isDir() ? folder
                                                                                 : QString();
}

void rememberLoaded(const QString& savePath) {
    const QString save = QFileInfo(savePath).absoluteFilePath();
    const QString folder = QFileInfo(save).absolutePath();
    QStringList recent = recentSaves();
    QSettings settings = editorsettings::open();
    // The same save loaded again: nothing to write, and no wait for the disk.
    if (recent.value(0) == save && settings.value(LastFolderKey).toString() == folder) return;
    recent.removeAll(save);
    recent.prepend(save);
    settings.setValue(LastFolderKey, folder);
    settings.setValue(RecentKey, recent.mid(0, RecentCount));
    settings.sync();
    settingsfiles::writeBack();
}

QStringList recentSaves() {
    QStringList recent;
    for (const QString& save : editorsettings::open().value(RecentKey).toStringList())
        if (!save.isEmpty() && isExactName(save) && QFileInfo(save).isAbsolute() &&
            !recent.contains(save) && recent.size() < RecentCount)
            recent.append(save);
    return recent;
}

void forgetRecent(const QString& savePath) {
    QStringList recent = recentSaves();
    recent.removeAll(QFileInfo(savePath).absoluteFilePath());
    QSettings settings = editorsettings::open();
    settings.setValue(RecentKey, recent);
    settings.sync();
    settingsfiles::writeBack();
}

} // namespace savefolders
