#pragma once

#include <QString>

// The editor's settings file and the state Qt's file dialog keeps (QtProject.conf; on Windows
// the dialog keeps it in the registry, which is left to Qt). QSettings would read and write
// them in place, through a link, into a fifo or a device, however large: it is pointed at a
// private folder of copies instead, made from the user's files only where each is a regular
// file of at most 64 KiB. A copy that changed goes back through AtomicWrite, and only where
// its name is still a regular file or absent. A file left alone is said once a run on standard
// error.
namespace settingsfiles {

// The largest settings file read.
constexpr qint64 MostBytes = 64 * 1024;

// Where the user's files lie, as QSettings puts them: on Linux $XDG_CONFIG_HOME or ~/.config,
// on Windows the roaming AppData folder (%APPDATA%).
QString defaultFolder();

// Makes the copies of the files in defaultFolder() unless there are copies already: before the
// first QSettings of the editor and the first file dialog.
void ensureStaged();
// Makes the copies of the files in `folder`, in a new private folder, and points QSettings at
// it; copies made before are dropped without being written back.
void stageFrom(const QString& folder);
// Writes the copies that changed since they were made or last written back to their places.
void writeBack();

} // namespace settingsfiles
