#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The editor's command line: `haventide-editor [SAVE.gam]`, with --help and --version. Qt's
// own options (-platform, -style, ...) are taken by the application object before.
struct CommandLine {
    QString saveFile;              // the save to load at start; empty for none
    std::optional<int> exitStatus; // set: print `output` and end at once, before any window
    QString output;                // help or version (status 0), or what was wrong (status 2)
};

// Reads the arguments, the program's name first, as QCoreApplication::arguments() gives them.
CommandLine readCommandLine(const QStringList& arguments);
