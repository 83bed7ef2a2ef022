#include "save/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    if (path.isEmpty()) return false;
    const int access = mode.testFlag(QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), access | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads and writes of the opened file wait as usual; only the open must not.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<FileOwner> ownerOf(const QFileDevice& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) return std::nullopt;
    return FileOwner{info.st_uid, info.st_gid};
}

std::optional<FileOwner> ownerOf(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileOwner{info.st_uid, info.st_gid};
}

bool giveOwner(const QFileDevice& file, FileOwner owner) {
    const int fd = file.handle();
    return ::fchown(fd, owner.uid, owner.gid) == 0 || ::fchown(fd, uid_t(-1), owner.gid) == 0;
}
