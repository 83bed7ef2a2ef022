#pragma once

#include <QString>
#include <QStringList>

// Where a player's saves lie, for the dialog that loads one.
namespace savefolders {

// The drive_c folder of the Wine prefixes at the fixed places under `home`, where the Windows
// game keeps its saves on Linux: Wine's own prefix (~/.wine) and each game's prefix of Steam
// (steamapps/compatdata/*/pfx) in Steam's default folders and in its Flatpak's. At most the
// 50 most recently used prefixes (by the time of the prefix folder), the newest first. Nothing
// else is looked at; a place that is missing is left out, and a folder reached by two of them
// (~/.steam/steam is a link to Steam's folder) is listed once.
QStringList wineDrives(const QString& home);

// The folder of the last save loaded, kept across runs in the editor's settings; empty before
// the first load, or once that folder is gone.
QString lastFolder();
// Keeps the folder of `savePath`, a save just loaded, as the last one, puts the save first
// among the recent saves, and writes the settings back at once (settingsfiles::writeBack).
void rememberLoaded(const QString& savePath);

// The saves loaded last, the newest first, at most RecentCount of them, each named once by its
// whole path; kept in the editor's settings. Names that are not exactly the system's are left
// out; a save that is gone stays listed until forgetRecent.
constexpr int RecentCount = 10;
QStringList recentSaves();
void forgetRecent(const QString& savePath);

} // namespace savefolders
