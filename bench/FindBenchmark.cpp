// Figure 23: a keystroke in Edit ▸ Find… on the largest save (4,566 ships), until the records
// found are listed and their view painted, against the bare search of the same texts; the goal
// is one frame.

#include "app/FindBox.h"
#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "save/diff/Entries.h"
#include "save/find/FindResults.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>

namespace {

// Typed one key at a time, each key one measurement: "s" finds 4,566 ships and more, "schiff "
// the ships, "1" 1,111 of them, "2" 111; Backspace finds the 1,111 again.
const QString Typed = QStringLiteral("schiff 12");

// The window with the largest save loaded and its find box open.
struct FindWindow {
    FindWindow() {
        startFromTheFile();
        showUntilPainted(window);
        window.findChild<QAction*>("findAction")->trigger();
        box = window.findChild<TFindBox*>("findBox");
        if (!box || !box->isVisible()) stop("the find box is not shown");
        box->results()->viewport()->installEventFilter(&paint);
    }
    // Before each round, outside the times: the save loaded anew, which drops the texts the
    // search keeps, and the box's text empty, the focus in it.
    void startRound() {
        box->text()->clear();
        window.loadAsChosen(fixture().savePath);
        box->activateWindow();
        box->text()->setFocus();
        for (int i = 0; i < 1000 && QApplication::focusWidget() != box->text(); ++i)
            QCoreApplication::processEvents();
        if (QApplication::focusWidget() != box->text()) stop("the find text has no focus");
        if (window.document().entryCount(fields::RecordKind::Ship) < 4'000)
            stop("the largest save is not loaded");
    }
    // One keystroke in the text, until the results' view has been painted.
    void key(int code, const QString& text) {
        paint.painted = false;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box->text(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box->text(), &release);
        for (int round = 0; !paint.painted; ++round) {
            if (round == 100000) stop("the results were never painted");
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    TForm1 window;
    TFindBox* box = nullptr;
    PaintSeen paint;
};

int keyCode(QChar c) {
    if (c == ' ') return Qt::Key_Space;
    if (c.isDigit()) return Qt::Key_0 + c.digitValue();
    return Qt::Key_A + (c.toUpper().unicode() - 'A');
}

// The reference's texts: every record's label and shown values, one string each.
QStringList shownTexts(const SaveDocument& document) {
    QStringList texts;
    for (const fields::RecordKind kind : fields::RecordKinds)
        for (const Entry& e : entries(document, kind)) {
            texts.append(e.label);
            for (const fields::Field& field : fields::catalogue(kind))
                texts.append(foundValue(field, e.record));
        }
    return texts;
}

// The reference: the texts that contain the typed text, searched in a list of them.
int bareSearch(const QStringList& texts, const QString& text) {
    int matches = 0;
    for (const QString& t : texts)
        matches += t.contains(text, Qt::CaseInsensitive);
    return matches;
}

void BM_FindKeystroke(benchmark::State& state) {
    Figure& f = figure(FigureId::FindKeystroke);
    startFigure(f);
    FindWindow w;
    const int keys = int(Typed.size()) + 1;
    std::vector<std::vector<double>> perKey(keys);
    QStringList texts;
    int matches = 0, found = 0;
    for (auto _ : state) {
        w.startRound();
        if (texts.isEmpty()) texts = shownTexts(w.window.document());
        // Each round's figure is its slowest keystroke: every one is to fit in a frame.
        double slowest = 0, slowestReference = 0;
        for (int k = 0; k < keys; ++k) {
            const bool back = k == keys - 1;
            const QString text = back ? Typed.chopped(1) : Typed.left(k + 1);
            slowestReference =
                std::max(slowestReference, secondsOf([&] { matches += bareSearch(texts, text); }));
            const double s = secondsOf([&] {
                if (back)
                    w.key(Qt::Key_Backspace, {});
                else
                    w.key(keyCode(Typed[k]), Typed.mid(k, 1));
            });
            if (w.box->text()->text() != text) stop("the keystroke did not reach the find text");
            perKey[k].push_back(s);
            slowest = std::max(slowest, s);
        }
        found = w.box->model()->total();
        f.referenceSeconds.push_back(slowestReference);
        f.subjectSeconds.push_back(slowest);
        state.SetIterationTime(slowest);
    }
    if (matches == 0 || found != 1'111) stop("the search did not find the ships typed");
    QStringList each;
    for (int k = 0; k < keys; ++k)
        each.append(QString("%1 %2 ms")
                        .arg(k == keys - 1 ? QString("Backspace") : "\"" + Typed.left(k + 1) + "\"")
                        .arg(medianOf(perKey[k]) * 1e3, 0, 'f', 2));
    f.note = "each keystroke, median (the first makes the texts searched, dropped by the load "
             "before it): " +
             each.join(", ");
    reportFigure(state, f);
}
BENCHMARK(BM_FindKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
