/*
 * Measures peak memory by running this code on two sides of a process boundary. The parent starts
 * the given program anew for each run of each probe, passing the probe's name, the folder and the
 * save's path. The child builds the window the name asks for and prints its memory figures as
 * "name number" lines, which the parent parses and reduces to medians. A child reports failure
 * only through its exit code, so the checks in it end the process.
 */
#include "bench/PeakMemory.h"

#include "app/HelpText.h"
#include "app/MainWindow.h"
#include "bench/Fixture.h"
#include "bench/Windows.h"
#include "tests/support/ModalDialogs.h"
#include "toolkit/Layout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rounds = 3;

// The process's status lines that the probes report, "VmHWM: 1234 kB" and the like.
constexpr const char* StatusFields[] = {"VmHWM", "RssAnon", "RssFile"};

// Turns "VmHWM:   1234 kB" into "VmHWM 1234", the form fieldOf() reads; the colon in the test
// keeps a longer name from matching. If the status file can't be opened the result is empty.
QByteArray statusFields() {
    QByteArray out;
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            for (const char* field : StatusFields)
                if (line.startsWith(QByteArray(field) + ':'))
                    out += field +
                           (' ' + line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0)) +
                           '\n';
    return out;
}

// A line that is absent gives 0, the same as a number that can't be parsed.
double fieldOf(const QByteArray& out, const char* field) {
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith(QByteArray(field) + ' '))
            return line.mid(qstrlen(field) + 1).toDouble();
    return 0;
}

// The probe run a few times; each figure is the median of its runs.
ProbeMemory medianProbe(const QString& program, const QString& what) {
    std::vector<double> peak, anon, file;
    for (int i = 0; i < Rounds; ++i) {
        QProcess child;
        child.start(program, {MemoryProbeOption, what, fixture().folder, fixture().savePath});
        // A child that fails to start or runs over two minutes counts as failed too, and one
        // failure drops the rounds already gathered.
        if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s memory probe failed: %s\n", qPrintable(what),
                         child.readAllStandardError().constData());
            return {};
        }
        const QByteArray out = child.readAllStandardOutput();
        peak.push_back(fieldOf(out, "VmHWM"));
        anon.push_back(fieldOf(out, "RssAnon"));
        file.push_back(fieldOf(out, "RssFile"));
    }
    // Each median is taken on its own, so the three may come from different runs.
    return {medianOf(peak), medianOf(anon), medianOf(file)};
}

} // namespace

MemoryFigure measurePeakMemory(const QString& program) {
    MemoryFigure m;
    m.bare = medianProbe(program, "bare");
    m.window = medianProbe(program, "window");
    m.pages = medianProbe(program, "pages");
    m.dialog = medianProbe(program, "dialog");
    m.editor = medianProbe(program, "editor");
    return m;
}

namespace {

void loadThroughTheCommand(TForm1& window, const QString& savePath) {
    DialogScript dialogs(AnswerAtOnce);
    // The answer must be set before the click, since the labels are checked as soon as click()
    // returns.
    dialogs.chooseFile(savePath);
    window.ButtonLoad->click();
    if (window.index().labels(TSectionIndex::Picker::Ship).size() < 4000 ||
        !dialogs.unexpected.isEmpty())
        std::exit(1);
}

// The Load command's file dialog shown and cancelled; nothing loaded.
void cancelTheLoadDialog(TForm1& window) {
    DialogScript dialogs(AnswerAtOnce);
    dialogs.cancelFile();
    window.ButtonLoad->click();
    if (dialogs.fileDialogs.size() != 1 || !dialogs.unexpected.isEmpty()) std::exit(1);
}

} // namespace

int runMemoryProbe(const QString& what, const QString& folder, const QString& savePath) {
    // Comes first because "readme" below is a relative path.
    QDir::setCurrent(folder);
    if (what == "bare" || what == "bare with menus") {
        // In the editor's style and fonts, with the help text read as the editor reads it at
        // its start.
        if (what != "bare") {
            layout::installFontSubstitutes();
            layout::installClassicStyle();
        }
        auto window =
            what == "bare"
                ? bareWindow()
                : bareWindowWithTheMenusAndHelpPage(helptext::read("readme").value_or(QString()));
        showUntilPainted(*window);
    } else {
        TForm1 window;
        showUntilPainted(window);
        // The probes build on each other: "dialog" and "editor" also open every page.
        if (what != "window") openEveryPage(window);
        if (what == "dialog")
            cancelTheLoadDialog(window);
        else if (what == "editor")
            loadThroughTheCommand(window, savePath);
        else if (what != "window" && what != "pages")
            return 2;
        window.repaint();
    }
    // The window is already destroyed here, but VmHWM is a high-water mark and keeps the peak.
    std::printf("%s", statusFields().constData());
    return 0;
}
