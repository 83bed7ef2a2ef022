#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What differs between two texts of GAME.DAT, line by line: the lines before the first and
// after the last that differ are the same in both, and between them `before` stood where
// `after` stands now. Line breaks as the Levels page reads them (settingstext::textFromFile).
namespace settingstext {

struct LineChanges {
    int from = 1; // the first line that differs, from 1
    QStringList before, after;
    bool same() const { return before.isEmpty() && after.isEmpty(); }
    // How many lines differ: of the two runs, the longer.
    int count() const { return int(std::max(before.size(), after.size())); }
};
LineChanges changedLines(QStringView before, QStringView after);

} // namespace settingstext
