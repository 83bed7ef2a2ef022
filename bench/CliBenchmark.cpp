// Figure 5: the command line's dump of every record of the largest save as JSON, against the
// core Load of the same file that it starts with.

#include "bench/Figures.h"
#include "bench/Fixture.h"
#include "cli/Commands.h"
#include "save/SaveDocument.h"

#include <QFile>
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

} // namespace
