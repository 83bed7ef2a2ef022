/*
 * Keeps a flag that a SIGPIPE handler sets, and can end the process by that same signal later; on
 * Windows the flag's question is answered with false and the end is a plain exit.
 */
#include "cli/ClosedPipe.h"

#include <QtGlobal>
#include <cstdlib>

#ifdef Q_OS_WIN

void closedpipe::watch() {}

bool closedpipe::readerHasGone() {
    return false;
}

void closedpipe::endAsItsWriter() {
    std::exit(Status);
}

#else

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gone = 0;

extern "C" void noteGone(int) {
    gone = 1;
}

} // namespace

void closedpipe::watch() {
    struct sigaction before {};
    if (::sigaction(SIGPIPE, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
    struct sigaction noting {};
    noting.sa_handler = noteGone;
    sigemptyset(&noting.sa_mask);
    ::sigaction(SIGPIPE, &noting, nullptr);
}

bool closedpipe::readerHasGone() {
    return gone != 0;
}

// The default action comes back and the signal is unblocked before raise; with noteGone still in
// place, raise would only set the flag.
void closedpipe::endAsItsWriter() {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
    ::_exit(Status); // where the signal did not end it
}

#endif
