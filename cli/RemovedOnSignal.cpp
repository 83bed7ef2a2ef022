#include "cli/RemovedOnSignal.h"

#include <QByteArray>
#include <atomic>
#include <iterator>

#ifdef Q_OS_WIN

#include "save/files/RegularFile.h"

#include <windows.h>

namespace {

std::wstring name;                            // the file's, set before it is armed
std::atomic<const wchar_t*> removed{nullptr}; // read by the handler, on a thread of its own

BOOL WINAPI removeAndEnd(DWORD) {
    if (const wchar_t* path = removed.load()) ::DeleteFileW(path);
    return FALSE; // the next handler, in the end the system's, ends the program
}

} // namespace

void RemovedOnSignal::arm(const QString& path) {
    release();
    name = systemName(path);
    removed = name.c_str();
    armed_ = ::SetConsoleCtrlHandler(removeAndEnd, TRUE) != 0;
}

void RemovedOnSignal::release() {
    if (!armed_) return;
    ::SetConsoleCtrlHandler(removeAndEnd, FALSE);
    removed = nullptr;
    armed_ = false;
}

#else

#include <QFile>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

QByteArray name;                           // the file's, set before it is armed
std::atomic<const char*> removed{nullptr}; // read by the handler
struct sigaction before[std::size(Signals)];

extern "C" void removeAndEnd(int signal) {
    if (const char* path = removed.load()) ::unlink(path);
    // Its action is back to the system's (SA_RESETHAND) and it is not held back (SA_NODEFER):
    // it ends the program here, as it would have without this handler.
    ::raise(signal);
}

} // namespace

void RemovedOnSignal::arm(const QString& path) {
    release();
    name = QFile::encodeName(path);
    removed = name.constData();
    struct sigaction removing {};
    removing.sa_handler = removeAndEnd;
    removing.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&removing.sa_mask);
    for (size_t i = 0; i < std::size(Signals); ++i)
        if (::sigaction(Signals[i], nullptr, &before[i]) == 0 && before[i].sa_handler != SIG_IGN)
            ::sigaction(Signals[i], &removing, nullptr);
    armed_ = true;
}

void RemovedOnSignal::release() {
    if (!armed_) return;
    for (size_t i = 0; i < std::size(Signals); ++i)
        if (before[i].sa_handler != SIG_IGN) ::sigaction(Signals[i], &before[i], nullptr);
    removed = nullptr;
    armed_ = false;
}

#endif
