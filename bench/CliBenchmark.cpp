// Figure 5: the command line's dump of every record of the largest save as JSON, against the
// core Load of the same file that it starts with; figure 22 that dump applied back onto the
// save, against the dump. Figures 10: every command as a whole process, as a user starts it.
// Figure 11: the assignments of one set run planned, 60,000 against 6,000, so that the ratio
// for the same work shows how the time grows with them.

#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "cli/Assignments.h"
#include "cli/Commands.h"
#include "save/SaveDocument.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace {

void BM_CliDump(benchmark::State& state) {
    const QString path = fixture().savePath;
    Figure& f = figure(FigureId::CliDump);
    startFigure(f);
    SaveDocument document;
    // The dump goes where a user's redirection sends it, here to nowhere.
    QFile nowhere("/dev/null");
    if (!nowhere.open(QIODevice::WriteOnly)) std::exit(1);
    QString err;
    for (auto _ : state) {
        timePair(
            state, f, [&] { document.load(path); },
            [&] {
                QTextStream o(&nowhere), e(&err);
                if (runCommand({"haventide-cli", "dump", path, "--json"}, o, e) != 0) {
                    std::fprintf(stderr, "benchmark stopped: %s\n", qPrintable(err));
                    std::exit(1);
                }
            });
    }
    reportFigure(state, f);
}
BENCHMARK(BM_CliDump)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) stop("a file of the run cannot be read");
    return file.readAll();
}

// The dump --json of the largest save in the benchmark's folder, for apply to read back.
const QString& dumpPath() {
    static const QString path = [] {
        const QString made = fixture().folder + "/largest.json";
        QFile file(made);
        if (!file.open(QIODevice::WriteOnly)) stop("cannot write the dump");
        QString err;
        QTextStream o(&file), e(&err);
        if (runCommand({"haventide-cli", "dump", fixture().savePath, "--json"}, o, e) != 0)
            stop("the dump failed");
        return made;
    }();
    return path;
}

// Figure 22: the dump applied back, every record and every field compared with the save's and
// none stored, against the dump itself, both in the benchmark's process.
void BM_CliApplyDump(benchmark::State& state) {
    const QString path = fixture().savePath;
    Figure& f = figure(FigureId::ApplyDump);
    startFigure(f);
    QFile nowhere("/dev/null");
    if (!nowhere.open(QIODevice::WriteOnly)) std::exit(1);
    const QByteArray before = readAll(path);
    QString err;
    const auto run = [&](const QStringList& arguments) {
        QTextStream o(&nowhere), e(&err);
        if (runCommand(QStringList{"haventide-cli"} + arguments, o, e) != 0) {
            std::fprintf(stderr, "benchmark stopped: %s\n", qPrintable(err));
            std::exit(1);
        }
    };
    for (auto _ : state)
        timePair(
            state, f,
            [&] {
                run({"dump", path, "--json"});
            },
            [&] {
                run({"apply", path, dumpPath()});
            });
    if (readAll(path) != before) stop("apply of the dump changed the save");
    reportFigure(state, f);
}
BENCHMARK(BM_CliApplyDump)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The commands, SAVE standing for the largest save and COPY for a copy of it that set writes.
const char* const Commands[] = {
    "info SAVE",
    "dump SAVE",
    "dump SAVE --json",
    "check SAVE",
    "diff SAVE COPY",
    "set COPY ship[1].cannons=N --dry-run",
    "set COPY ship[1].cannons=N",
    "apply COPY DUMP",
};

void BM_CliProcess(benchmark::State& state) {
    const QString command = Commands[state.range(0)];
    const QString path = fixture().savePath, copy = fixture().folder + "/copy.gam";
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) std::exit(1);
    std::vector<CommandFigure>& figures = commandFigures();
    auto f = std::find_if(figures.begin(), figures.end(),
                          [&](const CommandFigure& c) { return c.command == command; });
    if (f == figures.end()) f = figures.insert(figures.end(), {command, {}, {}});
    f->processSeconds.clear();
    f->coreLoadSeconds.clear();
    SaveDocument document;
    int n = 0;
    for (auto _ : state) {
        QStringList arguments = command.split(' ');
        arguments.replaceInStrings("SAVE", path).replaceInStrings("COPY", copy);
        if (arguments.contains("DUMP")) arguments.replaceInStrings("DUMP", dumpPath());
        arguments.replaceInStrings("=N", "=" + QString::number(n++ % 90));
        f->coreLoadSeconds.push_back(secondsOf([&] { document.load(path); }));
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        const double s = secondsOf([&] {
            p.start(HAVENTIDE_CLI, arguments);
            p.waitForFinished();
        });
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1) {
            std::fprintf(stderr, "benchmark stopped: %s\n", p.readAllStandardError().constData());
            std::exit(1);
        }
        f->processSeconds.push_back(s);
        state.SetIterationTime(s);
    }
    state.SetLabel(command.toStdString());
    state.counters["process_ms"] = medianOf(f->processSeconds) * 1e3;
    state.counters["core_load_ms"] = medianOf(f->coreLoadSeconds) * 1e3;
}
BENCHMARK(BM_CliProcess)
    ->DenseRange(0, std::size(Commands) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// Assignments to the cannons of every ship in turn, named by label and by number in turn.
QStringList cannonAssignments(int count, int ships) {
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString ship = QString::number(i % ships + 1);
        const QString entry = i % 2 ? ship : "Schiff " + ship; // the largest save's labels
        texts.append(QStringLiteral("ship[%1].cannons=%2").arg(entry).arg(i % 90));
    }
    return texts;
}

void plan(const SaveDocument& document, const QStringList& assignments) {
    const batch::Plan made = planAssignments(document, assignments);
    if (!made.ok() || made.groups.size() != assignments.size()) {
        std::fprintf(stderr, "benchmark stopped: %s\n", qPrintable(problemLines(made).join('\n')));
        std::exit(1);
    }
}

void BM_PlanAssignments(benchmark::State& state) {
    Figure& f = figure(FigureId::PlanAssignments);
    startFigure(f);
    SaveDocument document;
    if (document.load(fixture().savePath).status != TSaveImage::LoadStatus::Loaded) std::exit(1);
    const int ships = document.entryCount(fields::RecordKind::Ship);
    const QStringList many = cannonAssignments(60'000, ships);
    const QStringList fewer = cannonAssignments(6'000, ships);
    for (auto _ : state)
        timePair(
            state, f, [&] { plan(document, fewer); }, [&] { plan(document, many); });
    reportFigure(state, f);
}
BENCHMARK(BM_PlanAssignments)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
