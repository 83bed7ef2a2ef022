#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

// One file in memory for all runs of a fuzz target, reached by a path as the Load dialog
// would give it.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("fuzz-save.gam", 0)) {
        if (fd_ < 0) fail("memfd_create failed");
    }
    QString hold(const uint8_t* data, size_t size) const {
        if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, data, size, 0) != ssize_t(size))
            fail("cannot fill the file in memory");
        return QString("/proc/self/fd/%1").arg(fd_);
    }

private:
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
    int fd_;
};
