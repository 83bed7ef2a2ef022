#pragma once

#include <QString>

// The editor's own folders in the user's data folder, $XDG_DATA_HOME/haventide/ (by default
// ~/.local/share/haventide/, on Windows %LOCALAPPDATA%\haventide\): the unsaved work and the
// versions of the saves. They are the user's alone: folders 0700, files 0600 (the one writer
// makes its files so).
namespace userdata {

// The folder `leaf` of the editor's data folder, e.g. "unsaved", "versions".
QString folder(const QString& leaf);

// Makes the folder `path` if it is not there, the user's alone; a link or a file in its place
// goes and a folder is made instead, so that nothing is written through a link. The folder
// above it must be ensured first where it lies in the editor's data folder too.
bool ensurePrivateFolder(const QString& path);

// A name in such a folder for the real file `realPath`: a hash of the whole path, so that two
// saves of the same name in two folders do not meet, and the file's name to be read by a person
// (only letters, digits, '.', '_' and '-' of it, at most 64).
QString nameFor(const QString& realPath);

} // namespace userdata
