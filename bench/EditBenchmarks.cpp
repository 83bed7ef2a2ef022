// Figures 6 to 9: an edit through the document against the same stores written straight into
// a save image, Undo and Redo of a step against one frame, and the size of a long journal.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "pages/KontorPage.h"
#include "save/Actions.h"
#include "save/index/Records.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double Frame = 0.016;
constexpr int JournalSteps = 10'000;

// The window with the largest save loaded, the Kontor page open on its first town.
struct KontorWindow {
    KontorWindow() {
        startFromTheFile();
        showUntilPainted(window);
        window.loadAsChosen(fixture().savePath);
        openEveryPage(window);
        page = window.kontorPage;
        page->ComboBoxkontorChange(0);
        if (!window.document().currentEntry(TSectionIndex::Picker::Kontor))
            stop("the largest save has no kontor");
    }
    // The texts the user typed: Holz changes from one Enter to the next.
    void type(int round) {
        for (int k = 0; k < goods::Count; ++k)
            page->boxes[k]->setTextFromCode(QString::number(k == goods::Holz ? round % 2 : 7));
    }
    kontor::GoodsTexts texts() const {
        kontor::GoodsTexts t;
        for (int k = 0; k < goods::Count; ++k)
            t[k] = page->boxes[k]->text();
        return t;
    }

    TForm1 window;
    TKontorPage* page = nullptr;
};

// The same stores without a document: the texts converted, each stored through its catalogue
// field into a save image of its own.
struct StraightStore {
    StraightStore() {
        if (image.load(fixture().savePath).status != TSaveImage::LoadStatus::Loaded)
            stop("the largest save does not load");
        index.scanAll();
    }
    void run(const kontor::GoodsTexts& texts) {
        std::optional<TSaveRecord> r = entryRecord(image, index, Picker::Kontor, 0);
        for (const auto& [slot, amount] : kontor::enteredGoods(texts).amounts)
            fields::catalogue(fields::RecordKind::Kontor)[slot].store(*r, amount);
    }
    TSaveImage image;
    TSectionIndex index{image};
};

void BM_EditGroup(benchmark::State& state) {
    Figure& f = figure(FigureId::EditGroup);
    startFigure(f);
    KontorWindow w;
    StraightStore straight;
    w.type(0);
    w.page->labelKeyPress(goods::Holz); // the first edit after a load takes the file's hash
    int round = 0;
    for (auto _ : state) {
        // The reference's refresh shows the document's record in the boxes: the user's texts
        // are typed anew before the Enter.
        w.type(++round);
        f.referenceSeconds.push_back(secondsOf([&] {
            straight.run(w.texts());
            w.page->ShowKontor();
        }));
        w.type(round);
        f.subjectSeconds.push_back(secondsOf([&] { w.page->labelKeyPress(goods::Holz); }));
        state.SetIterationTime(f.subjectSeconds.back());
    }
    if (w.window.document().journal().count() < 2) stop("Enter made no steps");
    reportFigure(state, f);
}
BENCHMARK(BM_EditGroup)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_UndoRedo(benchmark::State& state) {
    Figure& undo = figure(FigureId::Undo);
    Figure& redo = figure(FigureId::Redo);
    startFigure(undo);
    startFigure(redo);
    KontorWindow w;
    w.type(1);
    w.page->labelKeyPress(goods::Holz);
    for (auto _ : state) {
        undo.referenceSeconds.push_back(Frame);
        undo.subjectSeconds.push_back(secondsOf([&] { w.window.undoClick(); }));
        redo.referenceSeconds.push_back(Frame);
        redo.subjectSeconds.push_back(secondsOf([&] { w.window.redoClick(); }));
        state.SetIterationTime(undo.subjectSeconds.back() + redo.subjectSeconds.back());
    }
    if (!w.window.document().canUndo()) stop("the step was not redone");
    state.counters["undo_ms"] = undo.subject() * 1e3;
    state.counters["redo_ms"] = redo.subject() * 1e3;
}
BENCHMARK(BM_UndoRedo)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

// The journal's size after a session of steps that each `makeGroup(document, step)` makes.
template <typename MakeGroup> double journalKiB(MakeGroup makeGroup) {
    SaveDocument document;
    if (document.load(fixture().savePath).status != TSaveImage::LoadStatus::Loaded)
        stop("the largest save does not load");
    for (int step = 0; step < JournalSteps; ++step)
        document.apply(makeGroup(document, step));
    if (document.journal().count() != JournalSteps) stop("a step of the journal went missing");
    return double(document.journal().memoryUse()) / 1024;
}

void BM_Journal(benchmark::State& state) {
    JournalFigure& j = journalFigure();
    for (auto _ : state) {
        j.steps = JournalSteps;
        j.oneGoodKiB = journalKiB([](const SaveDocument& d, int step) {
            kontor::GoodsTexts texts;
            for (int k = 0; k < goods::Count; ++k)
                texts[k] = QString::number(k == goods::Holz ? step % 2 + 1 : 7);
            return actions::kontorEnter(d, 0, kontor::enteredGoods(texts));
        });
        j.allGoodsKiB = journalKiB([](const SaveDocument& d, int step) {
            return actions::kontorAll(d, 0,
                                      step % 2 ? kontor::HighestAmount : kontor::LowestAmount);
        });
    }
    state.counters["one_good_KiB"] = j.oneGoodKiB;
    state.counters["all_goods_KiB"] = j.allGoodsKiB;
}
BENCHMARK(BM_Journal)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
