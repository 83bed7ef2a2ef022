/*
 * Makes the editor's settings afresh for each question, with ensureStaged run before the QSettings
 * is made.
 */
#include "save/files/EditorSettings.h"

#include "save/files/SettingsFiles.h"

namespace editorsettings {

QSettings open() {
    settingsfiles::ensureStaged();
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "haventide", "haventide-editor");
}

bool watchesSaves() {
    return open().value("watch/saves", true).toBool();
}

} // namespace editorsettings
