#pragma once

#include <QString>
#include <QStringList>

// What every benchmark works on: a working folder holding the editor's help text and the
// largest save the editor takes (2,000,004 bytes, as many ships as fit), made once per run.
struct Fixture {
    QString folder;
    QString savePath;
    QString helpText; // as the HELP page shows it
};

// Makes the folder on first use and makes it the working folder, as the editor's start needs.
const Fixture& fixture();

// Drops the unsaved work that the window of a benchmark before left for the save at `path`
// (the largest save by default): a window that loads it starts from the file, not asked to
// restore edits.
void startFromTheFile(const QString& path = fixture().savePath);

// Ends the run with `why` when a benchmark finds its subject not as it must be.
[[noreturn]] void stop(const char* why);
