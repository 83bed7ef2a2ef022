#include "testing/ChildProcess.h"

#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
}

bool canDropPrivileges() {
    return ::geteuid() == 0;
}

int runInChild(const std::function<int()>& body, bool unprivileged) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (unprivileged && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(254);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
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
