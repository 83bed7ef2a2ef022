// The editor's benchmarks. Each figure is timed against its reference in the same run and
// printed as a ratio with its goal; the peak memory is measured in child processes. The exit
// code is 0 when every goal is met, 1 when one is missed.
#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "bench/PeakMemory.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// The offscreen platform says on every shown window that it cannot pass size hints on; that
// line would bury the figures.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains("propagateSizeHints"))
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("haventide-editor");

    if (argc == 5 && std::strcmp(argv[1], MemoryProbeOption) == 0)
        return runMemoryProbe(argv[2], argv[3], argv[4]);

    fixture(); // the working folder, with the help text the window's start reads
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const MemoryFigure memory = measurePeakMemory(QCoreApplication::applicationFilePath());
    return printSummary(memory) ? 0 : 1;
}
