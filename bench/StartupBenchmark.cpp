// Figure 3: start-up, the main window constructed and shown until its first paint.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Windows.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Closing a window and running its deferred deletions is not part of any start-up.
void dispose(std::unique_ptr<QWidget>& window) {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_StartUp(benchmark::State& state) {
    Figure& f = figure(FigureId::StartUp);
    startFigure(f);
    std::unique_ptr<QWidget> bare, editor;
    for (auto _ : state) {
        timePair(
            state, f,
            [&] {
                bare = bareWindow();
                showUntilPainted(*bare);
            },
            [&] {
                editor = std::make_unique<TForm1>();
                showUntilPainted(*editor);
            });
        dispose(bare);
        dispose(editor);
    }
    reportFigure(state, f);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
