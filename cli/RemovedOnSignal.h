#pragma once

#include <QString>

// A temporary file that a signal ending the program removes first (SIGINT, SIGTERM and SIGHUP;
// on Windows Ctrl+C, Ctrl+Break and the console closed): the dump that `edit` hands to an
// editor holds the whole save, and is not left behind in the temporary folder by a command that
// was stopped. A signal that was ignored when the program started stays ignored. One file at a
// time, with a POSIX and a Windows half.
class RemovedOnSignal {
public:
    RemovedOnSignal() = default;
    ~RemovedOnSignal() { release(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // From here on a signal that ends the program removes `path` before it ends it.
    void arm(const QString& path);
    // The file is kept, or gone: a signal ends the program as it did before arm().
    void release();

private:
    bool armed_ = false;
};
