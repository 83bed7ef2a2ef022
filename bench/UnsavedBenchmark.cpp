// Figure 14: keeping the unsaved work after a step, against the same step and one append of as
// many bytes to a file; and the size of the file kept for a long session.

#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "save/Actions.h"
#include "save/records/Goods.h"
#include "save/unsaved/UnsavedKeeper.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SessionSteps = 10'000;
constexpr qint64 SessionGoalBytes = 1024 * 1024;

[[noreturn]] void stop(const char* why) {
    std::fprintf(stderr, "benchmark stopped: %s\n", why);
    std::exit(1);
}

// The unsaved work goes to a data folder of the run, not to the user's.
struct DataFolder {
    DataFolder() {
        if (!folder.isValid()) stop("no temporary folder");
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    }
    QTemporaryDir folder;
};

struct LargestSave {
    LargestSave() {
        if (document.load(fixture().savePath).status != TSaveImage::LoadStatus::Loaded)
            stop("the largest save does not load");
    }
    // One good of the first town, 101 and 102 in turn: every step changes a byte.
    void step(int round) {
        const kontor::EnteredGoods one{{{goods::Holz, 101 + round % 2}}, std::nullopt};
        if (!document.apply(actions::kontorEnter(document, 0, one))) stop("the step was refused");
    }
    SaveDocument document;
};

qint64 keptSize(const SaveDocument& d) {
    return QFileInfo(unsaved::fileFor(d.filePath())).size();
}

void BM_KeepUnsaved(benchmark::State& state) {
    Figure& f = figure(FigureId::KeepUnsaved);
    startFigure(f);
    DataFolder data;
    LargestSave kept, bare;
    UnsavedKeeper keeper(kept.document);
    QFile appended(data.folder.filePath("appended"));
    if (!appended.open(QIODevice::WriteOnly)) stop("no file to append to");
    kept.step(0); // the first step writes the file whole
    bare.step(0);
    qint64 recordBytes = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const QByteArray bytes(std::max<qint64>(recordBytes, 0), 'x');
        f.referenceSeconds.push_back(secondsOf([&] {
            bare.step(round);
            appended.write(bytes);
            appended.flush();
        }));
        const qint64 before = keptSize(kept.document);
        f.subjectSeconds.push_back(secondsOf([&] { kept.step(round); }));
        state.SetIterationTime(f.subjectSeconds.back());
        recordBytes = keptSize(kept.document) - before;
    }
    // The file of a long session, each step one good.
    LargestSave session;
    UnsavedKeeper sessionKeeper(session.document);
    for (int step = 0; step < SessionSteps; ++step)
        session.step(step);
    const qint64 size = keptSize(session.document);
    f.note = QStringLiteral("the file of %1 steps of one good each: %2 KiB, goal at most %3 KiB")
                 .arg(SessionSteps)
                 .arg(double(size) / 1024, 0, 'f', 0)
                 .arg(SessionGoalBytes / 1024);
    if (size > SessionGoalBytes) stop(qPrintable(f.note));
    state.counters["session_KiB"] = double(size) / 1024;
    reportFigure(state, f);
}
BENCHMARK(BM_KeepUnsaved)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace
