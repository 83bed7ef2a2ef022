// Figure 14: keeping the unsaved work after a step, against the same step and one append of as
// many bytes to a file; and the size of the file kept for a long session. The keeper's write,
// due within half a second, is made at once after each step: the most it can cost.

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
    keeper.flush();
    bare.step(0);
    // The bytes the keeper wrote for a step are appended for the next step's reference: the
    // kept file's size is taken after the step, nothing runs between the two timings.
    const QString keptFile = unsaved::fileFor(kept.document.filePath());
    qint64 keptBefore = QFileInfo(keptFile).size(), recordBytes = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const QByteArray bytes(recordBytes, 'x');
        f.referenceSeconds.push_back(secondsOf([&] {
            bare.step(round);
            appended.write(bytes);
            appended.flush();
        }));
        f.subjectSeconds.push_back(secondsOf([&] {
            kept.step(round);
            keeper.flush();
        }));
        state.SetIterationTime(f.subjectSeconds.back());
        // Both files asked for their size alike: a file's times asked for since its last
        // write make the kernel take the next write's time from a finer clock.
        const qint64 keptAfter = QFileInfo(keptFile).size();
        if (QFileInfo(appended).size() < 0) stop("the file appended to is gone");
        recordBytes = std::max<qint64>(keptAfter - keptBefore, 0);
        keptBefore = keptAfter;
    }
    // The file of a long session, each step one good.
    LargestSave session;
    UnsavedKeeper sessionKeeper(session.document);
    for (int step = 0; step < SessionSteps; ++step) {
        session.step(step);
        sessionKeeper.flush();
    }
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
