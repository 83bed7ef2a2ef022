#include "cli/Commands.h"
#include "cli/Console.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("haventide-cli");
    QCoreApplication::setApplicationVersion("1.2");
    console::prepareOutput();
    QTextStream out(stdout), err(stderr);
    const int status = runCommand(app.arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
