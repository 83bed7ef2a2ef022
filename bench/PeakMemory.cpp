#include "bench/PeakMemory.h"

#include "app/MainWindow.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "tests/support/ModalDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rounds = 3;

qint64 peakKiB() {
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double medianProbe(const QString& program, const QString& what) {
    std::vector<double> kib;
    for (int i = 0; i < Rounds; ++i) {
        QProcess child;
        child.start(program, {MemoryProbeOption, what, fixture().folder, fixture().savePath});
        if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s memory probe failed: %s\n", qPrintable(what),
                         child.readAllStandardError().constData());
            return 0;
        }
        const QByteArray out = child.readAllStandardOutput();
        kib.push_back(out.mid(out.indexOf("VmHWM ") + 6).trimmed().toDouble());
    }
    std::sort(kib.begin(), kib.end());
    return kib[kib.size() / 2];
}

} // namespace

MemoryFigure measurePeakMemory(const QString& program) {
    MemoryFigure m;
    m.bareKiB = medianProbe(program, "bare");
    m.windowKiB = medianProbe(program, "window");
    m.dialogKiB = medianProbe(program, "dialog");
    m.editorKiB = medianProbe(program, "editor");
    return m;
}

namespace {

void loadThroughTheCommand(TForm1& window, const QString& savePath) {
    DialogScript dialogs;
    dialogs.chooseFile(savePath);
    window.ButtonLoad->click();
    if (window.index().labels(TSectionIndex::Picker::Ship).size() < 4000 ||
        !dialogs.unexpected.isEmpty())
        std::exit(1);
}

// A file dialog like the Load command's, answered with the save and closed; nothing loaded.
void answerAFileDialog(TForm1& window, const QString& savePath) {
    DialogScript dialogs;
    QFileDialog dialog(&window);
    setUpLikeTheLoadDialog(dialog);
    if (!runAnswered(dialog, dialogs, savePath))
        std::exit(1);
}

} // namespace

int runMemoryProbe(const QString& what, const QString& folder, const QString& savePath) {
    QDir::setCurrent(folder);
    if (what == "bare") {
        auto window = bareWindow();
        showUntilPainted(*window);
    } else {
        TForm1 window;
        showUntilPainted(window);
        if (what == "dialog")
            answerAFileDialog(window, savePath);
        else if (what == "editor")
            loadThroughTheCommand(window, savePath);
        else if (what != "window")
            return 2;
        window.repaint();
    }
    std::printf("VmHWM %lld\n", peakKiB());
    return 0;
}
