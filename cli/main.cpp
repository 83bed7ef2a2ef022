#include "cli/ClosedPipe.h"
#include "cli/Commands.h"
#include "cli/Console.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("haventide-cli");
    QCoreApplication::setApplicationVersion("1.2");
    console::prepareOutput();
    console::prepareInput();
    closedpipe::watch();
    QTextStream out(stdout), err(stderr);
    const int status = runCommand(app.arguments(), out, err);
    out.flush();
    err.flush();
    // The command has ended its work, its lock and temporary files gone: now it ends as a
    // writer whose reader has gone.
    if (closedpipe::readerHasGone()) closedpipe::endAsItsWriter();
    return status;
}
