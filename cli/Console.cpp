#include "cli/Console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

void console::prepareOutput() {
    // A closed pipe is a failed write on Windows already.
}

#else

#include <csignal>

void console::prepareOutput() {
    ::signal(SIGPIPE, SIG_IGN);
}

#endif
