/*
 * Gives a windowed Windows program the standard streams of the console that started it; on other
 * systems it does nothing.
 */
#include "app/ParentConsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

bool hasHandle(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void parentconsole::attach() {
    // Both are read before attaching, which can itself set the handles. With output sent to a
    // file, only stderr is reopened.
    const bool out = hasHandle(STD_OUTPUT_HANDLE), err = hasHandle(STD_ERROR_HANDLE);
    if (!(out && err) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out) std::freopen("CONOUT$", "w", stdout);
        if (!err) std::freopen("CONOUT$", "w", stderr);
    }
    // The same bytes as on other systems: lines end in "\n" alone.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

#else

void parentconsole::attach() {}

#endif
