// Figure 14: 1,000 steps replayed onto the largest save, as after the game rewrote it, against
// the same edit groups applied as edits to the same file.

#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "save/Actions.h"
#include "save/SaveDocument.h"
#include "save/history/Replay.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"
#include "testing/SaveBuilder.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Steps = 1000;

[[noreturn]] void stop(const char* why) {
    std::fprintf(stderr, "benchmark stopped: %s\n", why);
    std::exit(1);
}

void loadInto(SaveDocument& d, const QString& path) {
    if (d.load(path).status != TSaveImage::LoadStatus::Loaded)
        stop("the largest save does not load");
    // The first edit after a load takes the hash of the file's bytes (4 ms); it is taken here,
    // outside the timing, for both alike.
    d.apply(EditGroup{fields::RecordKind::Kontor, {}, {}, 0});
}

// The groups of a session of every kind of command, spread over the records, in an order in
// which no two groups of one scroll bar follow each other (so each is a step of its own),
// each made on the document as the commands before it left it.
QList<EditGroup> session(SaveDocument& d) {
    using fields::RecordKind;
    const int ships = d.entryCount(RecordKind::Ship);
    const fields::Field* cannons = fields::findField(RecordKind::Ship, u"cannons");
    const fields::Field* energy = fields::findField(RecordKind::Ship, u"energy");
    const fields::Field* sword = fields::findField(RecordKind::Castle, u"sword");
    QList<EditGroup> groups;
    for (int i = 0; groups.size() < Steps; ++i) {
        EditGroup g;
        switch (i % 8) {
        case 0: {
            kontor::GoodsTexts texts;
            for (int k = 0; k < goods::Count; ++k)
                texts[k] = QString::number(k == goods::Holz ? i % 200 + 1 : 7);
            g = actions::kontorEnter(d, i % 3, kontor::enteredGoods(texts));
            break;
        }
        case 1:
            g = actions::shipOwner(d, (i * 7919) % ships, (i / 8) % 6);
            break;
        case 2:
            g = actions::assignment(RecordKind::Ship, (i * 104729) % ships, cannons, i % 99 + 1,
                                    QStringLiteral("ship.cannons=%1").arg(i % 99 + 1));
            break;
        case 3:
            g = actions::yardProgress(d, (i / 8) % 2, (i * 13) % 65535 + 1);
            break;
        case 4:
            g = actions::assignment(RecordKind::Castle, (i / 8) % 2, sword, i % 65535,
                                    QStringLiteral("castle.sword=%1").arg(i % 65535));
            break;
        case 5:
            g = actions::money(d, (i / 8) % 4, (i * 7) % player::HighestMoneyPosition);
            break;
        case 6:
            g = actions::assignment(RecordKind::Ship, (i * 31) % ships, energy, i % 60000,
                                    QStringLiteral("ship.energy=%1").arg(i % 60000));
            break;
        case 7:
            g = actions::kontorAll(d, (i / 8) % 3,
                                   (i / 8) % 2 ? kontor::HighestAmount : kontor::LowestAmount);
            break;
        }
        const int before = d.position();
        d.apply(g);
        if (d.position() > before) groups.append(g);
    }
    return groups;
}

// The largest save (buildLargestSave) with one ship more at the front of its list and its last
// one gone: every ship of the session is then one entry further on, found by its label.
QString shiftedSave() {
    static const QString path = [] {
        SavePlan plan;
        plan.ships.clear();
        plan.ships.append("Kogge");
        const qint64 room = (TSaveImage::Capacity - buildSave(plan).bytes.size()) /
                            fields::recordSize(fields::RecordKind::Ship);
        for (qint64 i = 1; i < room; ++i)
            plan.ships.append("Schiff " + QByteArray::number(i));
        plan.totalSize = TSaveImage::Capacity;
        const QString p = QDir(fixture().folder).filePath("shifted.gam");
        if (!writeFile(p, buildSave(plan).bytes)) stop("cannot write the shifted save");
        return p;
    }();
    return path;
}

void BM_Replay(benchmark::State& state) {
    Figure& f = figure(FigureId::Replay);
    startFigure(f);
    SaveDocument made;
    loadInto(made, fixture().savePath);
    const QList<EditGroup> groups = session(made);
    const QList<StepStores> steps = history::stepStoresUpToPosition(made);
    if (steps.size() != Steps) stop("the session made fewer steps");
    const QByteArray expected = made.image().bytes();

    SaveDocument edited, replayed, shifted;
    std::vector<double> shiftedSeconds;
    for (auto _ : state) {
        loadInto(edited, fixture().savePath);
        f.referenceSeconds.push_back(secondsOf([&] {
            for (const EditGroup& g : groups)
                edited.apply(g);
        }));
        loadInto(replayed, fixture().savePath);
        ReplayReport report;
        const double s = secondsOf([&] { report = replayed.replay(steps); });
        f.subjectSeconds.push_back(s);
        state.SetIterationTime(s);
        if (!report.isClean() || report.stepsCarried != Steps ||
            replayed.image().bytes() != expected || edited.image().bytes() != expected)
            stop("the replay did not make the session's bytes");
        loadInto(shifted, shiftedSave());
        shiftedSeconds.push_back(secondsOf([&] { report = shifted.replay(steps); }));
        if (report.stepsCarried < Steps / 2) stop("the shifted replay carried too little");
    }
    f.note = QStringLiteral("onto a file whose ships all moved one entry on, each found by its "
                            "label: %1 ms")
                 .arg(medianOf(shiftedSeconds) * 1e3, 0, 'f', 2);
    reportFigure(state, f);
}
BENCHMARK(BM_Replay)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
