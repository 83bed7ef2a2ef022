#pragma once

#include <QSettings>

// The editor's one settings file: an INI file on every system,
// ~/.config/haventide/haventide-editor.ini (on Windows %APPDATA%\haventide\), of which QSettings
// reads and writes a private copy (settingsfiles).
namespace editorsettings {

QSettings open();

// Whether the window watches the loaded save for writes by other programs; on unless the
// settings say `watch/saves=false`.
bool watchesSaves();

} // namespace editorsettings
