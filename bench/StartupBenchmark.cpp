// Figure 3: start-up, the main window constructed and shown until its first paint; 3b: the
// same as a whole process.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/PeakMemory.h"
#include "bench/Windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace {

// Closing a window and running its deferred deletions is not part of any start-up.
template <typename W> void dispose(std::unique_ptr<W>& window) {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_StartUp(benchmark::State& state) {
    Figure& f = figure(FigureId::StartUp);
    startFigure(f);
    // One window first: the editor sets the application's style, in which the bare window is
    // then drawn too, and the first start's one-time costs (fonts, style) stay out.
    std::unique_ptr<QWidget> bare;
    std::unique_ptr<TForm1> editor = std::make_unique<TForm1>();
    showUntilPainted(*editor);
    dispose(editor);
    // The pages are built when first opened: what that costs afterwards, outside the figure.
    std::vector<double> openingSeconds, bareSeconds;
    const QString helpText = fixture().helpText;
    for (auto _ : state) {
        // Each window is gone before the other is made: a window that exists would be
        // polished again when the editor sets its style.
        bareSeconds.push_back(secondsOf([&] {
            bare = bareWindow();
            showUntilPainted(*bare);
        }));
        dispose(bare);
        f.referenceSeconds.push_back(secondsOf([&] {
            bare = bareWindowWithTheMenusAndHelpPage(helpText);
            showUntilPainted(*bare);
        }));
        dispose(bare);
        f.subjectSeconds.push_back(secondsOf([&] {
            editor = std::make_unique<TForm1>();
            showUntilPainted(*editor);
        }));
        state.SetIterationTime(f.subjectSeconds.back());
        openingSeconds.push_back(secondsOf([&] { openEveryPage(*editor); }));
        dispose(editor);
    }
    f.note =
        QString("a bare window of eight empty pages, without menus: %1 ms\n"
                "    afterwards, opening the seven other pages for the first time: %2 ms in all")
            .arg(medianOf(bareSeconds) * 1e3, 0, 'f', 2)
            .arg(medianOf(openingSeconds) * 1e3, 0, 'f', 2);
    reportFigure(state, f);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// One child process of this program, run to its end: it starts, shows the window of `probe`
// until its first paint, and ends.
double processSeconds(const char* probe) {
    QProcess child;
    return secondsOf([&] {
        child.start(QCoreApplication::applicationFilePath(),
                    {MemoryProbeOption, probe, fixture().folder, fixture().savePath});
        if (!child.waitForFinished(60'000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s start failed: %s\n", probe,
                         child.readAllStandardError().constData());
            std::exit(1);
        }
    });
}

void BM_StartUpProcess(benchmark::State& state) {
    Figure& f = figure(FigureId::StartUpProcess);
    startFigure(f);
    for (auto _ : state)
        timePair(
            state, f, [] { processSeconds("bare with menus"); }, [] { processSeconds("window"); });
    reportFigure(state, f);
}
BENCHMARK(BM_StartUpProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
