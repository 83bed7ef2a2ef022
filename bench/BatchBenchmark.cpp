// Figure 20: every ship's cannons set by one assignment with a selector, planned and stored
// through the document as one step, against the same 4,566 stores written straight into a
// save image; its Undo in the window, every page open, against one frame, and the size of its
// journal step. Figure 21: `set SAVE 'ship[*].cannons=N'` as a whole process against the same
// command for one ship.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "save/batch/Batch.h"
#include "save/index/Records.h"
#include "toolkit/BatchDialog.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <cstdio>

namespace {

// In seconds. BM_BatchUndo times no reference of its own but records this one for each round.
constexpr double Frame = 0.016;

// Goes through the same parser as typed text: everyShip(2) reads "ship[*].cannons=2". Text that
// does not parse ends in stop(), so callers get a plain assignment.
batch::Assignment everyShip(int cannons) {
    QString why;
    const std::optional<batch::Assignment> a =
        batch::parseAssignment(QStringLiteral("ship[*].cannons=%1").arg(cannons), &why);
    if (!a) stop("the assignment does not read");
    return *a;
}

// The same stores without a document: each ship's cannons through its catalogue field.
struct StraightStores {
    StraightStores() {
        if (image.load(fixture().savePath).status != TSaveImage::LoadStatus::Loaded)
            stop("the largest save does not load");
        // The ships are counted from the index's labels, so the scan has to come first.
        index.scanAll();
        ships = int(index.labels(TSectionIndex::Picker::Ship).size());
    }
    // Looks the field up once, then finds each ship's record by its place in the picker, 0 to
    // ships - 1. Nothing is journalled, so the values stay until the next run.
    void run(int cannons) {
        const fields::Field& f = *fields::findField(fields::RecordKind::Ship, u"cannons");
        for (int e = 0; e < ships; ++e) {
            std::optional<TSaveRecord> r =
                entryRecord(image, index, TSectionIndex::Picker::Ship, e);
            f.store(*r, cannons);
        }
    }
    TSaveImage image;
    // Initialised from image, so it stays declared after it: members are constructed in the order
    // of their declaration.
    TSectionIndex index{image};
    int ships = 0;
};

void BM_BatchEveryShip(benchmark::State& state) {
    Figure& f = figure(FigureId::BatchEveryShip);
    startFigure(f);
    SaveDocument document;
    if (document.load(fixture().savePath).status != TSaveImage::LoadStatus::Loaded)
        stop("the largest save does not load");
    // Has its own image of the same file, so its stores and the document's never meet.
    StraightStores straight;
    qsizetype stepBytes = 0;
    int round = 0;
    for (auto _ : state) {
        // Rounds 0, 1, 2 give 1, 2, 1: the straight image, which nothing undoes, gets another
        // value than the round before left.
        const int cannons = 1 + round++ % 2;
        const batch::Assignment a = everyShip(cannons);
        timePair(
            state, f, [&] { straight.run(cannons); },
            [&] {
                // Planning is part of the time, not just the storing.
                if (!batch::store(document, batch::plan(document, {a}))) stop("nothing stored");
            });
        if (document.journal().count() != 1) stop("the batch is not one step");
        // The largest over the rounds, read while the step is still applied.
        stepBytes = std::max(stepBytes, document.journal().memoryUse());
        // Outside the timed pair; the next round's batch starts again from the loaded values.
        document.undo();
    }
    f.note = QStringLiteral("the journal with the step: %1 KiB (goal at most 100 KiB)")
                 .arg(double(stepBytes) / 1024, 0, 'f', 1);
    reportFigure(state, f);
}
BENCHMARK(BM_BatchEveryShip)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The batch applied through Edit ▸ Batch edit…, every page open, then Ctrl+Z of it.
void BM_BatchUndo(benchmark::State& state) {
    Figure& undo = figure(FigureId::BatchUndo);
    startFigure(undo);
    startFromTheFile();
    TForm1 window;
    showUntilPainted(window);
    window.loadAsChosen(fixture().savePath);
    openEveryPage(window);
    // The window makes the dialog when this command first runs, so it can be found only
    // afterwards.
    window.batchAction->trigger();
    auto* dialog = window.findChild<TBatchDialog*>("batchDialog");
    if (!dialog) stop("Batch edit… shows no dialog");
    int round = 0;
    for (auto _ : state) {
        dialog->batchText->setPlainText(QStringLiteral("ship[*].cannons=%1").arg(1 + round++ % 2));
        // Asked for directly, as this loop does not process events between the new text and the
        // click.
        dialog->planNow();
        dialog->batchApply->click();
        if (!window.document().isModified()) stop("the batch was not applied");
        undo.referenceSeconds.push_back(Frame);
        // Only the undo is timed; filling in, planning and applying the batch stay outside.
        undo.subjectSeconds.push_back(secondsOf([&] { window.undoClick(); }));
        state.SetIterationTime(undo.subjectSeconds.back());
        if (window.document().isModified()) stop("the batch was not undone");
        // Brings back the same dialog, which the window keeps, so the pointer stays good.
        if (!dialog->isVisible()) window.batchAction->trigger();
    }
    reportFigure(state, undo);
}
BENCHMARK(BM_BatchUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SetEveryShip(benchmark::State& state) {
    Figure& f = figure(FigureId::SetEveryShip);
    startFigure(f);
    const QString copy = fixture().folder + "/every-ship.gam";
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(copy);
    if (!QFile::copy(fixture().savePath, copy)) stop("the save cannot be copied");
    const auto run = [&](const QString& assignment) {
        QProcess p;
        p.start(HAVENTIDE_CLI, {"set", copy, assignment, "--no-backup"});
        // False also when the process does not start or takes over a minute.
        if (!p.waitForFinished(60'000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s", p.readAllStandardError().constData());
            stop("set failed");
        }
    };
    int round = 0;
    for (auto _ : state) {
        // Both commands write the same copy and nothing is undone. Round 0 sets ship 1 to 3, then
        // every ship to 1; round 1 sets ship 1 to 4, then every ship to 2. The + 2 keeps the
        // single ship's value apart from the one the last full run left, so each command has
        // something to change.
        const int cannons = 1 + round++ % 2;
        timePair(
            state, f, [&] { run(QStringLiteral("ship[1].cannons=%1").arg(cannons + 2)); },
            [&] { run(QStringLiteral("ship[*].cannons=%1").arg(cannons)); });
    }
    reportFigure(state, f);
}
BENCHMARK(BM_SetEveryShip)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
