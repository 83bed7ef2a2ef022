#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <vector>

double medianOf(std::vector<double> v);

// A figure of the benchmarks: a subject timed against its reference in the same run, one
// after the other in every iteration, so that a busy machine slows both alike. The ratio is
// taken of the medians, which a few disturbed iterations do not move.
struct Figure {
    QString title;     // what the subject is
    QString reference; // what it is measured against
    double goal;       // the highest ratio the subject may reach
    QString note;      // where the subject's time goes, if the benchmark can tell
    std::vector<double> subjectSeconds, referenceSeconds;
    double goalSeconds = 0; // if set, the goal is this time for the subject, not a ratio
    double scale = 1;       // how many times the reference's work the subject does

    double subject() const;
    double referenceTime() const;
    double ratio() const { return subject() / referenceTime(); }
};

enum class FigureId {
    CoreLoad,
    WindowLoad,
    StartUp,
    StartUpProcess,
    CliDump,
    EditGroup,
    Undo,
    Redo,
    PlanAssignments,
    SideBar,
    PickerKeystroke,
    KeepUnsaved,
    Replay,
    NoticeWrite,
    KeepVersion,
    KeepVersionAgain,
    SaveWithVersion,
    VersionsCommand,
    VersionsTwoCores,
    BatchEveryShip,
    BatchUndo,
    SetEveryShip,
    FindKeystroke,
    ApplyDump,
    CheckOpen,
    CheckEdit,
    LayoutCheck
};
Figure& figure(FigureId id);

template <typename F> double secondsOf(F&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One iteration: the reference, then the subject; the subject's time is the iteration's.
template <typename Reference, typename Subject>
void timePair(benchmark::State& state, Figure& f, Reference&& reference, Subject&& subject) {
    f.referenceSeconds.push_back(secondsOf(reference));
    const double s = secondsOf(subject);
    f.subjectSeconds.push_back(s);
    state.SetIterationTime(s);
}

// Before the first iteration of a benchmark run (Google Benchmark may run one several times).
void startFigure(Figure& f);
// After the last: the medians and the ratio as counters of the benchmark's line.
void reportFigure(benchmark::State& state, const Figure& f);

// What one memory probe saw: the peak resident size, and at its end the resident pages split
// into the process's own (anonymous) and those of files mapped in (libraries, fonts), which
// every other program using the same files shares.
struct ProbeMemory {
    double peakKiB = 0, anonKiB = 0, fileKiB = 0;
};

struct MemoryFigure {
    ProbeMemory bare, editor;
    ProbeMemory window, pages, dialog; // where the difference lies (PeakMemory.h)
    static constexpr double GoalKiB = 8 * 1024;
    // The process's own memory at the end: the largest save itself and 2 MiB more.
    static constexpr double OwnGoalKiB = 2'000'004 / 1024.0 + 2 * 1024;
};

// The journal of a long session: its size after so many steps of each kind.
struct JournalFigure {
    int steps = 0;
    double oneGoodKiB = 0;  // each step Enter with one good changed
    double allGoodsKiB = 0; // each step All MAX or All MIN, all 23 goods changed
    static constexpr double GoalKiB = 1024;
};
JournalFigure& journalFigure();

// A command of haventide-cli on the largest save, run as a whole process (start, load, work,
// output to /dev/null, end), against the core Load in the same process as the benchmark.
struct CommandFigure {
    QString command;
    std::vector<double> processSeconds, coreLoadSeconds;
    static constexpr double GoalSeconds = 0.1;
};
std::vector<CommandFigure>& commandFigures();

// The closing table: every figure with its reference, ratio, goal and whether it is met.
// Returns false if any goal is missed.
bool printSummary(const MemoryFigure& memory);
