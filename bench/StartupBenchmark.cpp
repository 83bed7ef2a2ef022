// Figure 3: start-up, the main window constructed and shown until its first paint.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"

#include <QCoreApplication>
#include <QEvent>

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
    std::vector<double> openingSeconds, helpSeconds;
    const QString helpText = fixture().helpText;
    for (auto _ : state) {
        // Each window is gone before the other is made: a window that exists would be
        // polished again when the editor sets its style.
        f.referenceSeconds.push_back(secondsOf([&] {
            bare = bareWindow();
            showUntilPainted(*bare);
        }));
        dispose(bare);
        helpSeconds.push_back(secondsOf([&] {
            bare = bareWindowWithTheHelpPage(helpText);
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
        QString("the bare window with the editor's HELP page as its current page: %1 ms\n"
                "    afterwards, opening the seven other pages for the first time: %2 ms in all")
            .arg(medianOf(helpSeconds) * 1e3, 0, 'f', 2)
            .arg(medianOf(openingSeconds) * 1e3, 0, 'f', 2);
    reportFigure(state, f);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
