// Figures 17 to 19: keeping a version of the largest save against a plain copy of the file, a
// version kept already against a hash of the same bytes, a Save with its version kept against
// the same Save without it, and `haventide-cli versions` on a store of 30 versions as a whole
// process. The versions go to the run's data folder (Fixture), each save to a copy of its own.

#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "save/Actions.h"
#include "save/files/FileStamp.h"
#include "save/files/RegularFile.h"
#include "save/records/Goods.h"
#include "save/versions/VersionStore.h"

#include <QFile>
#include <QProcess>
#include <sched.h>

namespace {

// A copy of the largest save named `name` in the run's folder, its versions dropped.
QString freshCopy(const QString& name) {
    const QString path = fixture().folder + u'/' + name;
    QFile::remove(path);
    if (!QFile::copy(fixture().savePath, path)) stop("the largest save cannot be copied");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (const versions::Version& v : versions::VersionStore(path).list().versions)
        QFile::remove(v.path);
    return path;
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) stop("a file of the run cannot be read");
    return file.readAll();
}

// The bytes of round `round`: the largest save with its last four bytes the round's number.
QByteArray variant(const QByteArray& bytes, int round) {
    QByteArray v = bytes;
    for (int k = 0; k < 4; ++k)
        v[v.size() - 1 - k] = char((round >> (8 * k)) & 0xff);
    return v;
}

void writeWhole(const QString& path, const QByteArray& bytes, bool sync) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || (sync && !syncToDisk(file)))
        stop("a file of the run cannot be written");
}

void BM_KeepVersion(benchmark::State& state) {
    Figure& f = figure(FigureId::KeepVersion);
    Figure& again = figure(FigureId::KeepVersionAgain);
    startFigure(f);
    startFigure(again);
    const QString path = freshCopy("kept.gam"), copy = fixture().folder + "/plain-copy.gam";
    const QByteArray largest = readWhole(path);
    const versions::VersionStore store(path);
    using Kept = versions::VersionStore::Kept;
    std::vector<double> ownHash;
    int round = 0;
    for (auto _ : state) {
        writeWhole(path, variant(largest, ++round), false);
        timePair(
            state, f, [&] { writeWhole(copy, readWhole(path), true); },
            [&] {
                if (store.keep(readWhole(path), versions::By::Editor) != Kept::Written)
                    stop("a new version was not written");
            });
        // The same bytes again, with their hash as a save hands it over.
        const QByteArray bytes = readWhole(path);
        QByteArray hash;
        again.referenceSeconds.push_back(secondsOf([&] { hash = FileStamp::hashOf(bytes); }));
        again.subjectSeconds.push_back(secondsOf([&] {
            if (store.keep(bytes, versions::By::Editor, false, hash) != Kept::AlreadyKept)
                stop("a version kept already was written again");
        }));
        ownHash.push_back(secondsOf([&] { store.keep(bytes, versions::By::Editor); }));
    }
    again.note = QStringLiteral("without the hash given (it hashes the bytes itself): %1 ms")
                     .arg(medianOf(ownHash) * 1e3, 0, 'f', 2);
    reportFigure(state, f);
    state.counters["already_kept_ms"] = again.subject() * 1e3;
}
BENCHMARK(BM_KeepVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// A document of a copy of the largest save whose every step makes bytes it did not have before:
// Holz of the first town, 100 to 999 in turn.
struct ChangingSave {
    explicit ChangingSave(const QString& name) {
        if (document.load(freshCopy(name)).status != TSaveImage::LoadStatus::Loaded)
            stop("the largest save does not load");
    }
    void step() {
        do {
            const kontor::EnteredGoods one{{{goods::Holz, 100 + round++ % 900}}, std::nullopt};
            if (!document.apply(actions::kontorEnter(document, 0, one))) stop("a step was refused");
        } while (!document.isModified());
    }
    void save() {
        if (document.save() != TSaveImage::SaveStatus::Saved) stop("the save was not written");
    }
    SaveDocument document;
    int round = 0;
};

void BM_SaveWithVersion(benchmark::State& state) {
    Figure& f = figure(FigureId::SaveWithVersion);
    startFigure(f);
    ChangingSave subject("saved-with-versions.gam");
    subject.step();
    subject.save(); // the backup of the first save after the load is made
    TSaveImage bare;
    if (bare.load(freshCopy("saved-bare.gam")).status != TSaveImage::LoadStatus::Loaded)
        stop("the largest save does not load");
    const qint32 holz = bare.length() - 1; // a byte of its own each round
    for (auto _ : state) {
        subject.step();
        bare.writeByte(holz, quint8(subject.round));
        timePair(
            state, f,
            [&] {
                if (bare.save().status != TSaveImage::SaveStatus::Saved)
                    stop("the save was not written");
            },
            [&] { subject.save(); });
    }
    const qsizetype kept =
        versions::VersionStore(subject.document.filePath()).list().versions.size();
    f.note = QStringLiteral("%1 versions in the store at the end").arg(kept);
    reportFigure(state, f);
}
BENCHMARK(BM_SaveWithVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// A save with 30 versions of its own, each other bytes, kept by 30 saves.
QString saveWithThirtyVersions() {
    ChangingSave save("thirty-versions.gam");
    for (int k = 0; k < 30; ++k) {
        save.step();
        save.save();
    }
    if (versions::VersionStore(save.document.filePath()).list().versions.size() != 30)
        stop("the store does not hold 30 versions");
    return save.document.filePath();
}

// The child process on the first `cores` cores alone, as `taskset -c 0,1` starts it; 0: all.
void runVersions(QProcess& p, const QString& path, int cores) {
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setChildProcessModifier([cores] {
        if (cores == 0) return;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 0; c < cores; ++c)
            CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
    });
    p.start(HAVENTIDE_CLI, {"versions", path});
    p.waitForFinished();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) stop("versions failed");
}

void BM_VersionsCommand(benchmark::State& state) {
    const int cores = int(state.range(0));
    Figure& f = figure(cores ? FigureId::VersionsTwoCores : FigureId::VersionsCommand);
    startFigure(f);
    const QString path = saveWithThirtyVersions();
    SaveDocument document;
    for (auto _ : state) {
        timePair(
            state, f, [&] { document.load(path); },
            [&] {
                QProcess p;
                runVersions(p, path, cores);
            });
    }
    reportFigure(state, f);
}
BENCHMARK(BM_VersionsCommand)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

} // namespace
