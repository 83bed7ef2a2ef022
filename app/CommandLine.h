#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The editor's command line: `haventide-editor [SAVE.gam]`, with --help and --version. Qt's
// own options (-platform, -style, ...) belong to the application object: main reads the
// command line once before any window, without them, so that help, version and wrong
// arguments need no display, and once more from what the application object left.
struct CommandLine {
    QString saveFile;              // the save to load at start; empty for none
    std::optional<int> exitStatus; // set: print `output` and end at once, before any window
    QString output;                // help or version (status 0), or what was wrong (status 2)
};

// Reads the arguments, the program's name first, as QCoreApplication::arguments() gives them.
CommandLine readCommandLine(const QStringList& arguments);

// What a QApplication of Qt 6.4 leaves of `arguments` (the program's name first, as the
// program got them), before one is made: the options that QGuiApplication, its platform
// plugin, QCoreApplication and QApplication take out, in Qt's order and by Qt's rules (a value
// that looks like an option is still a value; `--` ends nothing). `platform` is the platform
// name Qt starts from (qtStartingPlatform()); -platform changes it, -geometry, -title and
// -icon are Qt's only while it begins with xcb, and -display, -name, -visual, -nograb and
// -dograb (the xcb plugin's) while xcb is one of its plugins.
QStringList withoutQtOptions(const QStringList& arguments, const QString& platform);

// The style that a QApplication of Qt 6.4 is told to use by `arguments` (as for
// withoutQtOptions): the last -style NAME or -style=NAME it takes (also with `--`), else the
// environment's QT_STYLE_OVERRIDE; empty for none.
QString chosenQtStyle(const QStringList& arguments, const QString& platform);

// The platform name Qt 6.4 starts from: QT_QPA_PLATFORM, or else Wayland first in a Wayland
// session and X11 (xcb, Qt's default on Linux) after it.
QString qtStartingPlatform();
