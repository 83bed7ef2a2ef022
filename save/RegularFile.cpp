#include "save/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openWithoutWaiting(const QByteArray& path, int access) {
    return ::open(path.constData(), access | O_NONBLOCK | O_CLOEXEC);
}

// Why an open of `path` for `access` failed, from the error it left.
OpenProblem problemOf(int error, const QByteArray& path, int access) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return OpenProblem::Missing;
    case EISDIR:
    case ENXIO: // a fifo without a reader, a device without its driver
        return OpenProblem::NotRegular;
    default:
        break;
    }
    if (access == O_RDONLY) return OpenProblem::NotReadable;
    // Refused for writing: it may still be read.
    const int fd = openWithoutWaiting(path, O_RDONLY);
    if (fd < 0) return OpenProblem::NotReadable;
    ::close(fd);
    return OpenProblem::NotWritable;
}

} // namespace

OpenProblem openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    if (path.isEmpty()) return OpenProblem::Missing;
    const QByteArray name = QFile::encodeName(path);
    const int access = mode.testFlag(QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int fd = openWithoutWaiting(name, access);
    if (fd < 0) return problemOf(errno, name, access);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenProblem::NotRegular;
    }
    // Reads and writes of the opened file wait as usual; only the open must not.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenProblem::NotReadable;
    }
    return OpenProblem::None;
}

bool replaceName(QFileDevice& from, const QString& to) {
    if (from.isOpen() && (!from.flush() || ::fsync(from.handle()) != 0)) return false;
    return ::rename(QFile::encodeName(from.fileName()).constData(),
                    QFile::encodeName(to).constData()) == 0;
}

std::optional<FileIdentity> identityOf(const QFileDevice& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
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
