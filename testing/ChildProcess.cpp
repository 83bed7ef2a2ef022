#include "testing/ChildProcess.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
std::atomic<int> runAgain{0};

// The child's result, or -1 where it died or did not end within the limit (it is then killed).
int resultOf(pid_t pid, int limitMs, bool* passedLimit) {
    int status = 0;
    *passedLimit = !waitForChild(pid, &status, limitMs);
    if (*passedLimit) {
        killChild(pid);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool canDropPrivileges() {
    return ::geteuid() == 0;
}

bool waitForChild(pid_t pid, int* status, int limitMs) {
    // Polled, for a limit that neither a signal handler nor a thread of the test has to serve;
    // the pause grows to 20 ms, so that a quick child is reaped quickly.
    QDeadlineTimer limit(limitMs);
    for (int pauseUs = 200;; pauseUs = std::min(pauseUs * 2, 20'000)) {
        const pid_t ended = ::waitpid(pid, status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) {
            *status = 0x7f; // no such child: a status that tells neither an exit nor a signal
            return true;
        }
        if (limit.hasExpired()) return false;
        ::usleep(pauseUs);
    }
}

void killChild(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught: the child ends as soon as the system runs it.
    waitForChild(pid, &status);
}

int childrenRunAgain() {
    return runAgain;
}

int runInChild(const std::function<int()>& body, bool unprivileged, int limitMs) {
    for (int attempt = 0;; ++attempt) {
        const pid_t pid = ::fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            if (unprivileged && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(254);
            ::_exit(body() & 0xFF);
        }
        bool passedLimit = false;
        const int result = resultOf(pid, limitMs, &passedLimit);
        if (!passedLimit || attempt == 1) return result;
        ++runAgain;
    }
}

// The file-system user and group belong to the thread; they change no other right, and root
// takes them back.
FilesAsNobody::FilesAsNobody() {
    ::setfsgid(Nobody);
    ::setfsuid(Nobody);
}

FilesAsNobody::~FilesAsNobody() {
    ::setfsuid(0);
    ::setfsgid(0);
}
