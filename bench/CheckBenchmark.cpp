// Figures 24 and 25: Edit ▸ Check… on the largest save (4,566 ships, 45,408 findings and 3,237
// notes): opened after a load, until its first rows are painted, against the bare check that
// haventide-cli check runs, with a goal of 100 ms; and an edit and its undo while it is open,
// until its rows have followed and are painted, against the same edits with it closed, with a
// goal of one frame.

#include "app/CheckView.h"
#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "pages/KontorPage.h"
#include "pages/ShipPage.h"
#include "save/check/CheckResults.h"
#include "toolkit/BatchDialog.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {

// The ship whose owner the edit sets: one in the middle of the largest save, whose owner is a
// code outside the table.
constexpr int EditedShip = 2000;

// The window with the largest save loaded, every page opened, and Edit ▸ Check… made once.
struct CheckWindow {
    CheckWindow() {
        startFromTheFile();
        showUntilPainted(window);
        window.loadAsChosen(fixture().savePath);
        if (window.document().entryCount(fields::RecordKind::Ship) < 4'000)
            stop("the largest save is not loaded");
        openEveryPage(window);
        open();
    }
    // Edit ▸ Check… from the menu, until the rows are painted.
    void open() {
        paint.painted = false;
        window.findChild<QAction*>("checkAction")->trigger();
        if (!view) { // made by the first
            view = window.findChild<TCheckView*>("checkView");
            if (!view) stop("Edit > Check... shows no window");
            view->rows()->viewport()->installEventFilter(&paint);
        }
        if (!view->isVisible()) stop("Edit > Check... shows no window");
        waitUntilPainted();
    }
    void waitUntilPainted() {
        for (int round = 0; !paint.painted || !view->model()->isUpToDate(); ++round) {
            if (round == 100000) stop("the check's rows were never painted");
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    // The first row of the record, in sight.
    void showRowsOf(fields::RecordKind kind, int entry) {
        const CheckResults* m = view->model();
        for (int row = 0; row < m->rowCount(); ++row)
            if (const auto t = m->target(row); t && t->kind == kind && t->entry == entry) {
                view->rows()->scrollTo(m->index(row, 0), QAbstractItemView::PositionAtCenter);
                QCoreApplication::processEvents();
                return;
            }
        view->rows()->scrollToTop(); // the first kontor's rows, before it brings them back
        QCoreApplication::processEvents();
    }
    // Runs `edit` and waits until the check's rows have followed it and are painted.
    void followed(const std::function<void()>& edit) {
        paint.painted = false;
        edit();
        waitUntilPainted();
    }

    TForm1 window;
    TCheckView* view = nullptr;
    PaintSeen paint;
};

void BM_CheckOpen(benchmark::State& state) {
    Figure& f = figure(FigureId::CheckOpen);
    startFigure(f);
    CheckWindow w;
    int rows = 0;
    for (auto _ : state) {
        // Outside the times: closed, and the save loaded anew, so that the whole save is
        // checked when it opens.
        w.view->close();
        w.window.loadAsChosen(fixture().savePath);
        QCoreApplication::processEvents();
        f.referenceSeconds.push_back(
            secondsOf([&] { rows = int(checkSave(w.window.document()).findings.size()); }));
        const int checks = w.view->model()->wholeChecks();
        f.subjectSeconds.push_back(secondsOf([&] { w.open(); }));
        state.SetIterationTime(f.subjectSeconds.back());
        if (w.view->model()->wholeChecks() != checks + 1) stop("the save was not checked anew");
    }
    if (rows < 40'000 || w.view->model()->findingCount() != rows)
        stop("the check does not show the findings of the largest save");
    f.note =
        QString("%1 rows: %2").arg(w.view->model()->rowCount()).arg(w.view->model()->summary());
    reportFigure(state, f);
}
BENCHMARK(BM_CheckOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CheckEdit(benchmark::State& state) {
    using fields::RecordKind;
    Figure& f = figure(FigureId::CheckEdit);
    startFigure(f);
    CheckWindow w;
    TKontorPage* kontor = w.window.kontorPage;
    TShipPage* ship = w.window.shipPage;
    kontor->ComboBoxkontorChange(0);
    ship->ComboBox2Change(EditedShip);
    const int rows = w.view->model()->rowCount();
    // Enter on the first kontor, whose 23 stock words are no whole amounts: its 23 findings go;
    // the ship's owner from the table: its finding goes; each undone, the rows back.
    struct Edit {
        const char* name;
        RecordKind kind;
        int entry;
        std::function<void()> run;
        int rowsAfter;
        std::vector<double> seconds = {};
    };
    const auto undo = [&] { w.window.undoClick(); };
    Edit edits[] = {
        {"Enter", RecordKind::Kontor, 0,
         [&] {
             for (int k = 0; k < goods::Count; ++k)
                 kontor->boxes[k]->setTextFromCode(QString::number(20 + k));
             kontor->labelKeyPress(goods::Holz);
         },
         rows - 23},
        {"its Ctrl+Z", RecordKind::Kontor, 0, undo, rows},
        {"the owner", RecordKind::Ship, EditedShip, [&] { ship->owner_Click(1); }, rows - 1},
        {"its Ctrl+Z", RecordKind::Ship, EditedShip, undo, rows}};
    const int checks = w.view->model()->wholeChecks();
    for (auto _ : state) {
        // The reference first, Edit ▸ Check… closed: the edits and their undos, each until
        // the events it made are handled.
        w.view->close();
        double slowestReference = 0;
        for (Edit& e : edits)
            slowestReference = std::max(slowestReference, secondsOf([&] {
                                            e.run();
                                            QCoreApplication::processEvents();
                                        }));
        // Then the same with it open, the rows that change in sight (outside the times).
        w.open();
        double slowest = 0;
        for (Edit& e : edits) {
            w.showRowsOf(e.kind, e.entry);
            const double s = secondsOf([&] { w.followed(e.run); });
            if (w.view->model()->rowCount() != e.rowsAfter) stop("the rows did not follow");
            e.seconds.push_back(s);
            slowest = std::max(slowest, s);
        }
        f.referenceSeconds.push_back(slowestReference);
        f.subjectSeconds.push_back(slowest);
        state.SetIterationTime(slowest);
    }
    // Each round's opening checked the whole save, and nothing else did.
    if (w.view->model()->wholeChecks() - checks != int(f.subjectSeconds.size()))
        stop("an edit checked the whole save");
    QStringList each;
    for (const Edit& e : edits)
        each.append(QString("%1 %2 ms").arg(e.name).arg(medianOf(e.seconds) * 1e3, 0, 'f', 2));
    f.note = "each, median, the check open: " + each.join(", ");

    // Not in the figure: a step over every ship, which is checked whole, applied by Edit ▸
    // Batch edit… and undone.
    w.window.batchAction->trigger();
    auto* batch = w.window.findChild<TBatchDialog*>("batchDialog");
    if (!batch) stop("Batch edit... shows no dialog");
    std::vector<double> applied, undone;
    for (int round = 0; round < 5; ++round) {
        batch->batchText->setPlainText(QStringLiteral("ship[*].cannons=%1").arg(1 + round % 2));
        batch->planNow();
        applied.push_back(secondsOf([&] { w.followed([&] { batch->batchApply->click(); }); }));
        undone.push_back(secondsOf([&] { w.followed(undo); }));
        if (w.view->model()->rowCount() != rows)
            stop("the batch's undo did not bring the rows back");
        if (!batch->isVisible()) w.window.batchAction->trigger();
    }
    f.note += QString("; not in the figure, ship[*].cannons=N over all 4,566 ships by Edit \u25b8 "
                      "Batch edit\u2026, checked whole: %1 ms, its Ctrl+Z %2 ms")
                  .arg(medianOf(applied) * 1e3, 0, 'f', 2)
                  .arg(medianOf(undone) * 1e3, 0, 'f', 2);
    reportFigure(state, f);
}
BENCHMARK(BM_CheckEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
