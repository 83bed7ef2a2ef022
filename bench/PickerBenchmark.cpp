// Figure 13: a keystroke in the ship picker of the largest save (4,566 ships), until its popup
// of the ships found is updated and painted, against the bare search of the same labels; the
// goal is one frame.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "pages/ShipPage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Typed into the picker one key at a time, each key one measurement: "s" to "schiff " find
// every ship, "1" 1,111 of them, "2" 111; Backspace finds the 1,111 again.
const QString Typed = QStringLiteral("schiff 12");

// The window with the largest save loaded and its Ship page open, the focus in the ship picker.
struct ShipPickerWindow {
    ShipPickerWindow() {
        startFromTheFile();
        showUntilPainted(window);
        window.loadAsChosen(fixture().savePath);
        openEveryPage(window);
        QTabWidget* tabs = window.TabbedNotebook1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "Ship") tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        picker = window.shipPage->ComboBox2;
        labels = window.document().index().labels(TSectionIndex::Picker::Ship);
        if (labels.size() < 4'000 || !picker->isVisible()) stop("the ship picker is not shown");
        found = picker->completer()->popup();
        found->viewport()->installEventFilter(&paint);
    }
    // Before each round, outside the times: the picker as the Load leaves it (which also
    // empties the completer's cache of earlier searches), the focus in it.
    void startRound() {
        found->hide();
        picker->fill(labels, "SELECT");
        window.activateWindow();
        picker->setFocus();
        for (int i = 0; i < 1000 && QApplication::focusWidget() != picker; ++i)
            QCoreApplication::processEvents();
        if (QApplication::focusWidget() != picker) stop("the ship picker has no focus");
        picker->lineEdit()->selectAll(); // typing replaces the prompt
    }
    // One keystroke, sent where the keyboard sends it, until the popup has been painted.
    void key(int code, const QString& text) {
        paint.painted = false;
        QWidget* target = found->isVisible() ? static_cast<QWidget*>(found) : picker;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
        for (int round = 0; found->isVisible() && !paint.painted; ++round) {
            if (round == 100000) stop("the popup was never painted");
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (!found->isVisible()) stop("the popup of found ships is not shown");
    }

    TForm1 window;
    TPicker* picker = nullptr;
    QStringList labels;
    QAbstractItemView* found = nullptr;
    PaintSeen paint;
};

int keyCode(QChar c) {
    if (c == ' ') return Qt::Key_Space;
    if (c.isDigit()) return Qt::Key_0 + c.digitValue();
    return Qt::Key_A + (c.toUpper().unicode() - 'A');
}

// The reference: the labels that contain the text, searched in a list of them.
int bareSearch(const QStringList& labels, const QString& text) {
    int matches = 0;
    for (const QString& l : labels)
        matches += l.contains(text, Qt::CaseInsensitive);
    return matches;
}

void BM_PickerKeystroke(benchmark::State& state) {
    Figure& f = figure(FigureId::PickerKeystroke);
    startFigure(f);
    ShipPickerWindow w;
    const int keys = int(Typed.size()) + 1;
    std::vector<std::vector<double>> perKey(keys);
    int matches = 0;
    for (auto _ : state) {
        w.startRound();
        // Each round's figure is its slowest keystroke: every one is to fit in a frame.
        double slowest = 0, slowestReference = 0;
        for (int k = 0; k < keys; ++k) {
            const bool back = k == keys - 1;
            const QString text = back ? Typed.chopped(1) : Typed.left(k + 1);
            slowestReference = std::max(slowestReference,
                                        secondsOf([&] { matches += bareSearch(w.labels, text); }));
            const double s = secondsOf([&] {
                if (back)
                    w.key(Qt::Key_Backspace, {});
                else
                    w.key(keyCode(Typed[k]), Typed.mid(k, 1));
            });
            if (w.picker->currentText().compare(text, Qt::CaseInsensitive) != 0)
                stop("the keystroke did not reach the picker");
            perKey[k].push_back(s);
            slowest = std::max(slowest, s);
        }
        f.referenceSeconds.push_back(slowestReference);
        f.subjectSeconds.push_back(slowest);
        state.SetIterationTime(slowest);
    }
    if (matches == 0 || w.picker->currentIndex() != -1) stop("the search found nothing");
    QStringList each;
    for (int k = 0; k < keys; ++k)
        each.append(QString("%1 %2 ms")
                        .arg(k == keys - 1 ? QString("Backspace") : "\"" + Typed.left(k + 1) + "\"")
                        .arg(medianOf(perKey[k]) * 1e3, 0, 'f', 2));
    f.note = "each keystroke, median: " + each.join(", ");
    reportFigure(state, f);
}
BENCHMARK(BM_PickerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
