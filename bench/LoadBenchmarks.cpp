// Figures 1 and 2: Load of the largest save, in the core and through the window's command.

#include "app/MainWindow.h"
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "save/SaveDocument.h"
#include "save/index/LayoutCheck.h"
#include "save/index/Sections.h"
#include "tests/support/ModalDialogs.h"
#include "toolkit/OpenDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <memory>

using Picker = TSectionIndex::Picker;

namespace {

// The least any load must do: read the file whole and find each section's marker once. The
// buffer is kept from one run to the next, so that no allocation is counted.
struct Floor {
    QByteArray bytes;

    qint64 run(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) stop("cannot read the save");
        bytes.resize(file.size());
        if (file.read(bytes.data(), bytes.size()) != bytes.size())
            stop("cannot read the save whole");
        qint64 sum = 0;
        for (const sections::Section& s : sections::All)
            sum += QByteArrayView(bytes).indexOf(s.marker);
        return sum;
    }
};

// The editor's own Load without the window: the document's load, the file read, the five
// scans with the labels.
struct CoreLoad {
    SaveDocument document;
    const TSectionIndex& index = document.index();

    void run(const QString& path) {
        if (document.load(path).status != TSaveImage::LoadStatus::Loaded)
            stop("the largest save does not load");
    }
};

constexpr Picker Pickers[] = {Picker::Kontor, Picker::Ship, Picker::Yard, Picker::Castle};

void BM_CoreLoad(benchmark::State& state) {
    const QString path = fixture().savePath;
    Figure& f = figure(FigureId::CoreLoad);
    startFigure(f);
    Floor floor;
    CoreLoad load;
    for (auto _ : state)
        timePair(
            state, f, [&] { benchmark::DoNotOptimize(floor.run(path)); }, [&] { load.run(path); });
    if (load.index.labels(Picker::Ship).size() < 4000) stop("the largest save lists too few ships");
    state.counters["ships"] = double(load.index.labels(Picker::Ship).size());
    reportFigure(state, f);
}
BENCHMARK(BM_CoreLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The layout check of the lists alone, as the scans of every load end with it, against the
// whole core Load.
void BM_LayoutCheck(benchmark::State& state) {
    const QString path = fixture().savePath;
    Figure& f = figure(FigureId::LayoutCheck);
    startFigure(f);
    CoreLoad load;
    load.run(path);
    for (auto _ : state)
        timePair(
            state, f, [&] { load.run(path); },
            [&] {
                benchmark::DoNotOptimize(listlayout::check(load.index, load.document.image()));
            });
    if (!load.document.layout().allRecognised())
        stop("a list of the largest save is not recognised");
    reportFigure(state, f);
}
// A fixed count: the manual time is the check's alone, a thousandth of each iteration.
BENCHMARK(BM_LayoutCheck)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

// An open dialog as the window's Load dialog, on the folder of the largest save.
std::unique_ptr<TOpenDialog> likeTheLoadDialog(QWidget* owner) {
    return std::make_unique<TOpenDialog>(owner, "OpenDialog1", "Savegames|*.gam", "gam",
                                         fixture().savePath);
}

void executeAnswered(TOpenDialog& dialog, DialogScript& dialogs) {
    dialogs.chooseFile(fixture().savePath);
    if (!dialog.execute()) stop("the file dialog was not answered");
}

// An open dialog made for one execute(), shown, answered in code and closed: what making a file
// dialog for every Load would cost. Runs before the command's benchmark.
double fileDialogAloneSeconds = 0, fileDialogKeptSeconds = 0;

void BM_FileDialogAlone(benchmark::State& state) {
    TForm1 window;
    showUntilPainted(window);
    DialogScript dialogs(AnswerAtOnce);
    std::vector<double> seconds;
    for (auto _ : state) {
        const double s = secondsOf([&] {
            const auto dialog = likeTheLoadDialog(&window);
            executeAnswered(*dialog, dialogs);
        });
        seconds.push_back(s);
        state.SetIterationTime(s);
    }
    fileDialogAloneSeconds = medianOf(seconds);
}
BENCHMARK(BM_FileDialogAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// One open dialog executed again for every answer, as the window's Load dialog is.
void BM_FileDialogKept(benchmark::State& state) {
    TForm1 window;
    showUntilPainted(window);
    DialogScript dialogs(AnswerAtOnce);
    const auto dialog = likeTheLoadDialog(&window);
    executeAnswered(*dialog, dialogs); // the first execute() makes the file dialog
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(secondsOf([&] { executeAnswered(*dialog, dialogs); }));
        state.SetIterationTime(seconds.back());
    }
    fileDialogKeptSeconds = medianOf(seconds);
}
BENCHMARK(BM_FileDialogKept)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WindowLoad(benchmark::State& state) {
    const QString path = fixture().savePath;
    Figure& f = figure(FigureId::WindowLoad);
    startFigure(f);

    startFromTheFile();
    TForm1 window;
    showUntilPainted(window);
    openEveryPage(window); // all four pickers are filled by every Load
    // When the command's file dialog is closed: the time before is the dialog's, the time
    // after is the editor's own Load. The window keeps its dialog, so it is watched once.
    DialogScript dialogs(AnswerAtOnce);
    std::chrono::steady_clock::time_point clicked, dialogGone;
    std::vector<double> dialogSeconds, ownSeconds;
    QWidget* watched = nullptr;
    dialogs.onDialog = [&](QWidget* dialog) {
        if (dialog == watched) return;
        watched = dialog;
        QObject::connect(qobject_cast<QDialog*>(dialog), &QDialog::finished,
                         [&] { dialogGone = std::chrono::steady_clock::now(); });
    };

    CoreLoad reference;
    QComboBox combos[std::size(Pickers)];
    auto referenceLoad = [&] {
        reference.run(path);
        for (size_t i = 0; i < std::size(Pickers); ++i) {
            combos[i].clear();
            combos[i].addItems(reference.index.labels(Pickers[i]));
        }
    };
    auto commandLoad = [&] {
        dialogs.chooseFile(path);
        clicked = std::chrono::steady_clock::now();
        window.ButtonLoad->click();
        const auto done = std::chrono::steady_clock::now();
        dialogSeconds.push_back(std::chrono::duration<double>(dialogGone - clicked).count());
        ownSeconds.push_back(std::chrono::duration<double>(done - dialogGone).count());
    };
    for (auto _ : state)
        timePair(state, f, referenceLoad, commandLoad);

    if (!dialogs.unexpected.isEmpty() || !dialogs.boxes.isEmpty() ||
        window.index().labels(Picker::Ship).size() != reference.index.labels(Picker::Ship).size())
        stop("the Load command did not load the largest save cleanly");
    const double dialog = medianOf(dialogSeconds), own = medianOf(ownSeconds);
    state.counters["dialog_ms"] = dialog * 1e3;
    state.counters["own_ratio"] = own / f.referenceTime();
    f.note = QString("of which the file dialog, from the click until it is closed: %1 ms; the "
                     "command's own work after it: %2 ms, %3 times the reference")
                 .arg(dialog * 1e3, 0, 'f', 2)
                 .arg(own * 1e3, 0, 'f', 2)
                 .arg(own / f.referenceTime(), 0, 'f', 2);
    if (fileDialogAloneSeconds > 0 && fileDialogKeptSeconds > 0)
        f.note += QString("\n    a file dialog alone, made, answered and closed: %1 ms; one kept "
                          "and shown again, as the command does: %2 ms")
                      .arg(fileDialogAloneSeconds * 1e3, 0, 'f', 2)
                      .arg(fileDialogKeptSeconds * 1e3, 0, 'f', 2);
    reportFigure(state, f);
}
BENCHMARK(BM_WindowLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
