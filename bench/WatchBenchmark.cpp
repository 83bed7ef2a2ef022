// Figure 16: a write of the loaded save by another program noticed: from the write to the save
// loaded again in the window (nothing unsaved), against one second.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "testing/SaveBuilder.h"
#include "tests/support/ModalDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double OneSecond = 1.0;
constexpr double GiveUp = 10.0; // s: a write never noticed stops the benchmark

void BM_NoticeWrite(benchmark::State& state) {
    Figure& f = figure(FigureId::NoticeWrite);
    startFigure(f);
    const QString save = QDir(fixture().folder).filePath("watched.gam");
    QByteArray bytes = buildSave().bytes;
    if (!writeFile(save, bytes)) std::exit(1);
    startFromTheFile(save);
    TForm1 window;
    showUntilPainted(window);
    window.loadAsChosen(save);
    for (auto _ : state) {
        bytes[9] = char(bytes[9] ^ 0x5a); // a byte between the sections: another save
        const double seconds = secondsOf([&] {
            if (!writeFile(save, bytes)) std::exit(1);
            const auto start = std::chrono::steady_clock::now();
            while (window.image().bytes() != bytes) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                if (std::chrono::steady_clock::now() - start >
                    std::chrono::duration<double>(GiveUp)) {
                    std::fprintf(stderr, "a write of the save was not noticed\n");
                    std::exit(1);
                }
            }
        });
        f.subjectSeconds.push_back(seconds);
        f.referenceSeconds.push_back(OneSecond);
        state.SetIterationTime(seconds);
    }
    reportFigure(state, f);
}
BENCHMARK(BM_NoticeWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
