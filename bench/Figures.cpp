/*
 * Holds the measurements that the benchmarks share and prints the table that closes a run. The
 * figures, the commands and the journal sizes each live in a static inside an accessor function,
 * so a benchmark that fills one and printSummary that reads it later work on the same object. A
 * benchmark clears its figure with startFigure, adds one sample per iteration to both series and
 * ends with reportFigure; the samples stay in place for the summary. Medians are worked out from
 * the raw samples whenever they are asked for. What has no samples when printSummary runs is left
 * out of the table.
 */
#include "bench/Figures.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Takes the text after the colon of the first "model name" line. If the file cannot be opened, or
// has no such line, the name of the CPU architecture stands in, so the heading of the summary is
// not left without a processor.
QString processorName() {
    QFile info("/proc/cpuinfo");
    // Files under /proc report a size of 0, so the text is read whole and then split; a loop that
    // asks atEnd() before each line could stop before the first one.
    if (info.open(QIODevice::ReadOnly))
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    return QSysInfo::currentCpuArchitecture();
}

// Takes seconds and picks the unit by size: 0.00025 gives "250.0 µs", 0.016 gives "16.00 ms".
// Exactly 1 ms is already shown in ms, and the 0 that medianOf returns for no samples comes out as
// "0.0 µs".
QString milliseconds(double seconds) {
    if (seconds < 1e-3) return QString::number(seconds * 1e6, 'f', 1) + " \u00b5s";
    return QString::number(seconds * 1e3, 'f', 2) + " ms";
}

// The figure's line; true if its goal is met.
bool printFigure(const Figure& f) {
    // A goalSeconds above 0 switches the figure to a time goal, and its ratio goal is then not
    // looked at; the table gives such figures a goal of 0.
    const bool timed = f.goalSeconds > 0;
    // With a ratio goal, a figure without reference samples counts as missed: its reference time
    // is 0, so the ratio is infinite or not a number, and neither compares as at most the goal. A
    // time goal is judged by the subject alone; there the ratio is only printed.
    const bool met = timed ? f.subject() <= f.goalSeconds : f.ratio() <= f.goal;
    const QString goal = timed ? QString("goal under %1").arg(milliseconds(f.goalSeconds))
                               : QString("goal at most %1").arg(f.goal, 0, 'g', 2);
    // Where the subject does several times the reference's work, the ratio is also shown per unit
    // of work. With scale 10, a ratio of 12 prints as 1.20: each assignment took a fifth longer in
    // the large set than in the small one. The goal is not compared with this number.
    const QString perWork =
        f.scale == 1 ? QString()
                     : QString(" (%1 for the same work)").arg(f.ratio() / f.scale, 0, 'f', 2);
    // Each qPrintable points into a temporary that lives only until the end of this statement, so
    // these pointers must not be stored in variables beforehand.
    std::printf("%s\n    %s against %s (%s): ratio %.4g%s, %s: %s\n", qPrintable(f.title),
                qPrintable(milliseconds(f.subject())), qPrintable(milliseconds(f.referenceTime())),
                qPrintable(f.reference), f.ratio(), qPrintable(perWork), qPrintable(goal),
                met ? "met" : "MISSED");
    if (!f.note.isEmpty()) std::printf("    %s\n", qPrintable(f.note));
    return met;
}

} // namespace

// Takes its own copy because it sorts, so the caller's samples keep the order of the iterations.
// An even count gives the mean of the two middle values: 1, 2, 3, 10 gives 2.5. The early return
// for an empty vector also keeps v[n / 2 - 1] within range, as an even n is then at least 2.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Copies and sorts the samples at each call, and ratio() calls it too. That is fine for reports,
// but it does not belong inside a timed section.
double Figure::subject() const {
    return medianOf(subjectSeconds);
}
double Figure::referenceTime() const {
    return medianOf(referenceSeconds);
}

// Returns a reference into a table that lives until the program ends, so a benchmark may hold it
// over its whole run, and what it stores there is what printSummary finds.
Figure& figure(FigureId id) {
    // The entries are found by position, so they must stand in the order of FigureId; the numbers
    // in the titles do not count, and 23 stands before 22 here. A swapped pair compiles and prints
    // results under the wrong title. The size comes from LayoutCheck as the last id: an id added
    // after it needs a new bound here, and an id without an entry gets an empty title and a goal
    // of 0. The values follow the members of Figure: title, reference, goal, note, the two sample
    // lists, then goalSeconds and scale where they differ from 0 and 1.
    static std::array<Figure, size_t(FigureId::LayoutCheck) + 1> figures{
        {{"1 core Load of the largest save (read, five scans, labels)",
          "reading the file whole + one search for each of the six markers",
          1.5,
          {},
          {},
          {}},
         {"2 the Load command in the window, pickers filled",
          "core Load + QComboBox::addItems of the same labels",
          2.0,
          {},
          {},
          {}},
         {"3 start-up: the main window to its first paint",
          "a bare QMainWindow with the same menu bar and a QTabWidget of eight pages, the "
          "editor's HELP page current, in the editor's style",
          1.2,
          {},
          {},
          {}},
         {"3b start-up as a whole process: started, the main window painted, ended",
          "the same program showing that bare window",
          1.1,
          {},
          {},
          {}},
         {"5 haventide-cli dump --json of the largest save",
          "core Load of the same file",
          10.0,
          {},
          {},
          {}},
         {"6 Enter on the Kontor page of the largest save: one edit group through the document, "
          "its notice and the page's refresh",
          "the same 23 stores written straight into a save image + the same page refresh",
          1.2,
          {},
          {},
          {}},
         {"7 Ctrl+Z of that step in the window, the page showing the restored bytes",
          "one frame (16 ms)",
          1.0,
          {},
          {},
          {}},
         {"8 Ctrl+Y of that step in the window, the page showing the bytes again",
          "one frame (16 ms)",
          1.0,
          {},
          {},
          {}},
         {"11 haventide-cli set: 60,000 assignments planned on the largest save",
          "6,000 of them planned in the same way",
          0,
          {},
          {},
          {},
          1.0,
          10},
         {"12 the Load dialog shown for the first time, 5,000 Steam prefixes under the home "
          "folder",
          "the same dialog, no Wine prefix under the home folder",
          0,
          {},
          {},
          {},
          0.2,
          1},
         {"13 a keystroke in the ship picker of the largest save (4,566 ships), until its popup "
          "of the ships found is painted; the slowest of typing \"schiff 12\" and a Backspace",
          "the same labels searched for the typed text in a list, each a QString::contains",
          0,
          {},
          {},
          {},
          0.016,
          1},
         {"14 a step of one good through the document with its unsaved work kept",
          "the same step without it + one append of as many bytes as were kept to a file",
          1.2,
          {},
          {},
          {}},
         {"15 replay of 1,000 steps onto the largest save, as after the game rewrote it: each "
          "store matched to its record by label, checked for a conflict and stored as an edit",
          "the same 1,000 edit groups applied as edits to the same file",
          2.0,
          {},
          {},
          {}},
         {"16 a write of the loaded save by another program, until the window has loaded it again "
          "(nothing unsaved)",
          "one second",
          1.0,
          {},
          {},
          {}},
         {"17 keeping a version of the largest save (read, hash, listing, written whole, put on "
          "the disk, the oldest beyond the limits dropped)",
          "a plain copy of the file: read, written, put on the disk",
          1.3,
          {},
          {},
          {}},
         {"17b keeping a version of the largest save kept already, its hash given as a save "
          "gives it (listing, the kept copy read and compared byte for byte)",
          "FileStamp::hashOf of the same bytes",
          1.0,
          {},
          {},
          {}},
         {"18 Save of the largest save with the file on disk kept as a version, each time other "
          "bytes",
          "the same Save without the version (TSaveImage::save)",
          1.5,
          {},
          {},
          {}},
         {"19 haventide-cli versions on a store of 30 versions of the largest save, the whole "
          "process",
          "core Load of the same file",
          0,
          {},
          {},
          {},
          0.3,
          1},
         {"19b the same on two cores (as taskset -c 0,1 starts it)",
          "core Load of the same file",
          0,
          {},
          {},
          {},
          0.3,
          1},
         {"20 ship[*].cannons=N on the largest save, planned and stored through the document as "
          "one step",
          "the same 4,566 stores written straight into a save image",
          1.5,
          {},
          {},
          {}},
         {"20b Ctrl+Z of that step applied by Edit \u25b8 Batch edit\u2026, every page open",
          "one frame (16 ms)",
          1.0,
          {},
          {},
          {}},
         {"21 haventide-cli set SAVE 'ship[*].cannons=N', the whole process",
          "haventide-cli set SAVE 'ship[1].cannons=N', the whole process",
          1.3,
          {},
          {},
          {}},
         {"23 Find: the results of one keystroke on the largest save (4,566 ships), found and "
          "their view painted; the slowest of typing \"schiff 12\" and a Backspace",
          "every label and shown value of the save searched for the typed text in a list, each a "
          "QString::contains",
          0,
          {},
          {},
          {},
          0.016,
          1},
         {"22 haventide-cli apply of the whole dump --json of the largest save back onto it "
          "(nothing changes, nothing written)",
          "haventide-cli dump --json of the same save",
          3.0,
          {},
          {},
          {}},
         {"24 Edit \u25b8 Check\u2026 opened on the largest save (45,408 findings, 3,237 notes), "
          "the save loaded anew before: the whole save checked, until its first rows are painted",
          "checkSave() of the same save, the check of haventide-cli check",
          0,
          {},
          {},
          {},
          0.1,
          1},
         {"25 an edit with Edit \u25b8 Check\u2026 open on the largest save, until its rows have "
          "followed and are painted; the slowest of Enter on a kontor (23 findings go), a ship's "
          "owner (one goes) and the Ctrl+Z of each",
          "the same edits and undos with Edit \u25b8 Check\u2026 closed",
          0,
          {},
          {},
          {},
          0.016,
          1},
         {"26 the layout check of each kind's list, after the scans of the largest save",
          "core Load of the same save, which runs it",
          0.03,
          {},
          {},
          {}}}};
    // The index is not checked; it holds for the ids up to LayoutCheck, which sets the size of the
    // array.
    return figures[static_cast<size_t>(id)];
}

// Starts empty and grows by one entry when BM_CliProcess first meets a command, so the summary
// lists the commands in the order they first ran. Adding an entry can move the others, so no
// reference or iterator into the list may be kept across an insertion.
std::vector<CommandFigure>& commandFigures() {
    static std::vector<CommandFigure> figures;
    return figures;
}

// Its steps stay 0 until BM_Journal has run, and printSummary takes that as the sign to leave the
// journal out.
JournalFigure& journalFigure() {
    static JournalFigure figure;
    return figure;
}

// Drops the samples of an earlier run of the same benchmark, which would otherwise be mixed into
// the medians. Title, goals and scale stay. The note goes too, so a benchmark has to set it after
// this call.
void startFigure(Figure& f) {
    f.subjectSeconds.clear();
    f.referenceSeconds.clear();
    f.note.clear();
}

// Only reads the figure. If the benchmark is run again, startFigure clears the samples, so the
// summary shows the last run.
void reportFigure(benchmark::State& state, const Figure& f) {
    state.counters["subject_ms"] = f.subject() * 1e3;
    state.counters["reference_ms"] = f.referenceTime() * 1e3;
    state.counters["ratio"] = f.ratio();
}

bool printSummary(const MemoryFigure& memory) {
    // Starts as true and is only ever lowered, so a run in which nothing was measured counts as
    // met.
    bool allMet = true;
    std::printf("\n== Figures (%s, %s, %d logical cores; medians of the iterations)\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(processorName()), QThread::idealThreadCount());
    // The list sets both what is printed and in which order. An id missing from it would still be
    // measured, but a missed goal of it would not reach the return value.
    for (FigureId id : {FigureId::CoreLoad,
                        FigureId::WindowLoad,
                        FigureId::StartUp,
                        FigureId::StartUpProcess,
                        FigureId::CliDump,
                        FigureId::EditGroup,
                        FigureId::Undo,
                        FigureId::Redo,
                        FigureId::PlanAssignments,
                        FigureId::SideBar,
                        FigureId::PickerKeystroke,
                        FigureId::KeepUnsaved,
                        FigureId::Replay,
                        FigureId::NoticeWrite,
                        FigureId::KeepVersion,
                        FigureId::KeepVersionAgain,
                        FigureId::SaveWithVersion,
                        FigureId::VersionsCommand,
                        FigureId::VersionsTwoCores,
                        FigureId::BatchEveryShip,
                        FigureId::BatchUndo,
                        FigureId::SetEveryShip,
                        FigureId::FindKeystroke,
                        FigureId::ApplyDump,
                        FigureId::CheckOpen,
                        FigureId::CheckEdit,
                        FigureId::LayoutCheck}) {
        const Figure& f = figure(id);
        // Without this, a figure whose benchmark did not run would be judged on a median of 0: a
        // time goal would count as met, and a ratio of 0 / 0 as missed.
        if (f.subjectSeconds.empty()) continue;
        // The &= calls printFigure even after a goal was missed; with allMet && printFigure(f) the
        // table would end at the first miss.
        allMet &= printFigure(f);
    }
    for (const CommandFigure& c : commandFigures()) {
        // Only the process time decides. With 80 ms against a core Load of 20 ms the line shows a
        // ratio of 4.0 and the goal of 100 ms is met.
        const double process = medianOf(c.processSeconds), load = medianOf(c.coreLoadSeconds);
        const bool met = process <= CommandFigure::GoalSeconds;
        allMet &= met;
        std::printf("10 haventide-cli %s on the largest save, the whole process\n"
                    "    %s against %s (core Load of the same file): ratio %.1f, goal at most "
                    "%.0f ms: %s\n",
                    qPrintable(c.command), qPrintable(milliseconds(process)),
                    qPrintable(milliseconds(load)), process / load,
                    CommandFigure::GoalSeconds * 1e3, met ? "met" : "MISSED");
    }
    if (const JournalFigure& j = journalFigure(); j.steps > 0) {
        // Only the steps that change one good have a goal; the size for all goods is printed
        // beside it and does not affect the result.
        const bool met = j.oneGoodKiB <= JournalFigure::GoalKiB;
        allMet &= met;
        std::printf("9 the journal of %d steps of Enter, each changing one good\n"
                    "    %.0f KiB, goal at most %.0f KiB: %s\n"
                    "    %d steps of All MAX / All MIN, each changing all 23 goods: %.0f KiB\n",
                    j.steps, j.oneGoodKiB, JournalFigure::GoalKiB, met ? "met" : "MISSED", j.steps,
                    j.allGoodsKiB);
    }
    // A peak of 0 means that the probe of the editor brought no reading, and the whole memory part
    // is left out.
    if (memory.editor.peakKiB > 0) {
        // The bare window's peak is taken off, so what any such Qt window costs does not count
        // against the editor. 90,112 KiB against 83,968 KiB is 6,144 KiB more, printed as +6.0 MiB
        // and within the 8 MiB goal.
        const double more = memory.editor.peakKiB - memory.bare.peakKiB;
        const bool met = more <= MemoryFigure::GoalKiB;
        allMet &= met;
        std::printf("4 peak memory with every page opened and the largest save loaded\n"
                    "    %.1f MiB against %.1f MiB (the bare window): %+.1f MiB, goal at most "
                    "+%.0f MiB: %s\n",
                    memory.editor.peakKiB / 1024, memory.bare.peakKiB / 1024, more / 1024,
                    MemoryFigure::GoalKiB / 1024, met ? "met" : "MISSED");
        // Each probe is set against the one before it: bare, window, pages, dialog, editor. The
        // four differences therefore add up to the total printed above, and a stage put in between
        // has to enter both neighbouring differences to keep that so.
        std::printf("    of which the editor's window as it starts %+.1f MiB, every page opened "
                    "%+.1f MiB more, the Load dialog shown once %+.1f MiB more, the load of the "
                    "save %+.1f MiB more\n",
                    (memory.window.peakKiB - memory.bare.peakKiB) / 1024,
                    (memory.pages.peakKiB - memory.window.peakKiB) / 1024,
                    (memory.dialog.peakKiB - memory.pages.peakKiB) / 1024,
                    (memory.editor.peakKiB - memory.dialog.peakKiB) / 1024);
        // A second goal, on anonymous pages at the end of the probe instead of the peak, so pages
        // of mapped files do not count in it. Its limit is 2,000,004 / 1024 + 2,048, about 4,001
        // KiB, which prints as +3.9 MiB. The growth in file pages is printed in the same line
        // without a goal.
        const double own = memory.editor.anonKiB - memory.bare.anonKiB;
        const bool ownMet = own <= MemoryFigure::OwnGoalKiB;
        allMet &= ownMet;
        std::printf("    at the end, the process's own memory %+.1f MiB (%.1f against %.1f MiB), "
                    "goal at most %+.1f MiB (the save and 2 MiB): %s; the pages of libraries "
                    "and fonts read in %+.1f MiB (shared with other programs)\n",
                    own / 1024, memory.editor.anonKiB / 1024, memory.bare.anonKiB / 1024,
                    MemoryFigure::OwnGoalKiB / 1024, ownMet ? "met" : "MISSED",
                    (memory.editor.fileKiB - memory.bare.fileKiB) / 1024);
    }
    return allMet;
}
