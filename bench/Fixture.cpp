#include "bench/Fixture.h"

#include "app/MainWindow.h"
#include "pages/HelpPage.h"
#include "save/files/SettingsFiles.h"
#include "save/unsaved/UnsavedWork.h"
#include "testing/SaveBuilder.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

const Fixture& fixture() {
    static QTemporaryDir dir;
    static const Fixture f = [] {
        QFile readme(HAVENTIDE_README);
        if (!dir.isValid() || !readme.open(QIODevice::ReadOnly) ||
            !writeFile(dir.filePath("readme"), readme.readAll()) ||
            !writeFile(dir.filePath("largest.gam"), buildLargestSave().bytes)) {
            std::fprintf(stderr, "cannot make the benchmark folder\n");
            std::exit(1);
        }
        QDir::setCurrent(dir.path());
        // The editor's settings and those of Qt's file dialog stay in the folder, not the user's.
        settingsfiles::stageFrom(dir.filePath("settings"));
        // So does the unsaved work the windows of the benchmarks leave (child processes too).
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        TForm1 window; // what its HELP page shows
        return Fixture{dir.path(), dir.filePath("largest.gam"),
                       window.helpPage->Memo2->toPlainText()};
    }();
    return f;
}

void stop(const char* why) {
    std::fprintf(stderr, "benchmark stopped: %s\n", why);
    std::exit(1);
}

void startFromTheFile(const QString& path) {
    unsaved::discard(path);
}
