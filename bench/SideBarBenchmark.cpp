// Figure 12: the Load dialog shown for the first time with 5,000 Steam prefixes under the home
// folder, its side bar listing the Wine prefixes, against the same dialog with none.

#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "save/files/SaveFolders.h"
#include "tests/support/ModalDialogs.h"
#include "toolkit/OpenDialog.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SteamPrefixes = 5'000;

[[noreturn]] void stop(const char* why) {
    std::fprintf(stderr, "benchmark stopped: %s\n", why);
    std::exit(1);
}

// A home folder with so many game prefixes in Steam's folder, ~/.steam/steam linking to it
// as Steam's installer makes it.
void makeSteamPrefixes(const QString& home, int count) {
    const QDir dir(home);
    for (int i = 0; i < count; ++i)
        if (!dir.mkpath(".local/share/Steam/steamapps/compatdata/" + QString::number(100'000 + i) +
                        "/pfx/drive_c"))
            stop("cannot make the Wine prefixes");
    if (!dir.mkpath(".steam") ||
        !QFile::link(dir.filePath(".local/share/Steam"), dir.filePath(".steam/steam")))
        stop("cannot link ~/.steam/steam");
}

// A Load dialog as the window's, its side bar from `home`, made, shown, answered at once and
// closed; the side bar Qt's dialog keeps from one use to the next is dropped before, so that
// each starts as the first one of a user's first run.
double firstShowSeconds(QWidget& owner, const QString& home, DialogScript& dialogs) {
    QSettings(QSettings::UserScope, "QtProject").remove("FileDialog");
    TOpenDialog dialog(&owner, "OpenDialog1", "Savegames|*.gam", "gam", fixture().savePath);
    dialog.setPlaces([&] { return TOpenDialog::Places{{}, savefolders::wineDrives(home)}; });
    dialogs.chooseFile(fixture().savePath);
    return secondsOf([&] {
        if (!dialog.execute()) stop("the file dialog was not answered");
    });
}

void BM_SideBar(benchmark::State& state) {
    Figure& f = figure(FigureId::SideBar);
    startFigure(f);
    QTemporaryDir withPrefixes, without;
    if (!withPrefixes.isValid() || !without.isValid()) stop("cannot make the home folders");
    makeSteamPrefixes(withPrefixes.path(), SteamPrefixes);
    QWidget owner;
    showUntilPainted(owner);
    DialogScript dialogs(AnswerAtOnce);
    for (auto _ : state) {
        f.referenceSeconds.push_back(firstShowSeconds(owner, without.path(), dialogs));
        f.subjectSeconds.push_back(firstShowSeconds(owner, withPrefixes.path(), dialogs));
        state.SetIterationTime(f.subjectSeconds.back());
    }
    if (!dialogs.unexpected.isEmpty()) stop("an unexpected dialog");
    const auto listed = savefolders::wineDrives(withPrefixes.path()).size();
    state.counters["listed"] = double(listed);
    f.note =
        QString("of the %1 prefixes the side bar lists %2; finding them takes %3 ms")
            .arg(SteamPrefixes)
            .arg(listed)
            .arg(secondsOf([&] { savefolders::wineDrives(withPrefixes.path()); }) * 1e3, 0, 'f', 2);
    reportFigure(state, f);
}
BENCHMARK(BM_SideBar)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
