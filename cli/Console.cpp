#include "cli/Console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

UINT codePageBefore = 0;

void restoreCodePage() {
    ::SetConsoleOutputCP(codePageBefore);
}

} // namespace

void console::prepareOutput() {
    // Text mode would write "\r\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // A console shows the bytes in its output code page; redirected output is UTF-8 anyway.
    codePageBefore = ::GetConsoleOutputCP();
    if (codePageBefore != 0 && codePageBefore != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreCodePage);
}

void console::prepareInput() {
    // Text mode would drop every "\r" and end the input at a Ctrl+Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

#else

void console::prepareOutput() {} // UTF-8 and "\n" already
void console::prepareInput() {}

#endif
