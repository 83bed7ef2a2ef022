/*
 * Opens, examines, syncs and renames files through the system's own calls, with one half compiled
 * for Windows and the other for POSIX. An open first gets a system handle or descriptor, checks
 * through it what was really opened, and only then gives it to the caller's QFile, which closes it
 * from then on; a refusal before that closes it here. A failed open is turned into an OpenProblem
 * from the error it left. To replace a file durably, call syncToDisk on the new file, then
 * replaceName, then syncFolder.
 */
#include "save/files/RegularFile.h"

#include <QDir>

#ifdef Q_OS_WIN

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

HANDLE openShared(const std::wstring& path, DWORD access, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    // Sharing for deletion is what lets other programs rename the file while it is open here.
    // OPEN_EXISTING makes a missing file an error instead of creating it.
    return ::CreateFileW(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, flags, nullptr);
}

// Why an open of `path` for `access` failed, from the error it left.
OpenProblem problemOf(DWORD error, const std::wstring& path, DWORD access) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return OpenProblem::Missing;
    default:
        break;
    }
    // A directory opened without FILE_FLAG_BACKUP_SEMANTICS fails with the same error as a file
    // the user may not open, so the attributes must tell the two apart.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return OpenProblem::NotRegular;
    if (access == GENERIC_READ) return OpenProblem::NotReadable;
    // Refused for writing (write-protected, or held by a program that shares it only for
    // reading): it may still be read.
    const HANDLE handle = openShared(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) return OpenProblem::NotReadable;
    ::CloseHandle(handle);
    return OpenProblem::NotWritable;
}

} // namespace

void* systemHandleOf(const QFileDevice& file) {
    // The handle still belongs to `file`, which must be open: closing it here or in a caller would
    // leave the QFile with a dead descriptor.
    return reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
}

std::wstring systemName(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

OpenProblem openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode,
                            Links links) {
    if (path.isEmpty()) return OpenProblem::Missing;
    const std::wstring name = systemName(path);
    // ReadWrite contains the WriteOnly bit, so this one test tells it from ReadOnly.
    const bool writing = mode.testFlag(QIODevice::WriteOnly);
    const DWORD access = writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // With this flag a link is opened itself, and its reparse attribute gets it refused below.
    // Without it the system follows the link, and the attributes read are the target's.
    const DWORD flags = links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    const HANDLE handle = openShared(name, access, FILE_ATTRIBUTE_NORMAL | flags);
    // The error is taken before problemOf makes calls of its own, which could overwrite it.
    if (handle == INVALID_HANDLE_VALUE) return problemOf(::GetLastError(), name, access);
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        ::CloseHandle(handle);
        return OpenProblem::NotRegular;
    }
    // Windows refuses to write a write-protected file to every user; this holds where a
    // system lets a privileged one open it all the same.
    if (writing && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
        ::CloseHandle(handle);
        return OpenProblem::NotWritable;
    }
    // On success the descriptor owns the handle, so later failures must use _close: CloseHandle as
    // well would close it twice.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), writing ? 0 : _O_RDONLY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return OpenProblem::NotReadable;
    }
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return OpenProblem::NotReadable;
    }
    return OpenProblem::None;
}

bool syncToDisk(QFileDevice& file) {
    // FlushFileBuffers needs a handle with write access, so a file opened ReadOnly gives false.
    return file.flush() && ::FlushFileBuffers(systemHandleOf(file));
}

NameKind nameKind(const QString& path) {
    const std::wstring name = systemName(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // Just these two errors show that the name is free. Another failure, such as a denied
        // access, gives Other, so that a caller does not take the name for unused.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameKind::Absent
                                                                              : NameKind::Other;
    }
    // Tested before the directory attribute, because a link to a directory carries both.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return NameKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NameKind::Other;
    // A device name (NUL, CON) has attributes too: only a file on a disk is a regular file.
    const HANDLE handle = openShared(name, 0, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) return NameKind::Other;
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return disk ? NameKind::Regular : NameKind::Other;
}

bool syncFolder(const QString&) {
    return true; // replaceName moves with MOVEFILE_WRITE_THROUGH
}

bool replaceName(const QString& from, const QString& to) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy,
    // which would not be one step.
    return ::MoveFileExW(systemName(from).c_str(), systemName(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::optional<FileIdentity> identityOf(const QFileDevice& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(systemHandleOf(file), &info)) return std::nullopt;
    // The index comes in two 32-bit halves: high 1 and low 5 give 0x100000005. The high half is
    // widened first, since a 32-bit value cannot be shifted by 32.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

#else

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openWithoutWaiting(const QByteArray& path, int access) {
    // O_CLOEXEC keeps the descriptor from passing to programs the process starts.
    return ::open(path.constData(), access | O_NONBLOCK | O_CLOEXEC);
}

// Why an open of `path` for `access` failed, from the error it left.
OpenProblem problemOf(int error, const QByteArray& path, int access) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return OpenProblem::Missing;
    case ELOOP: // a loop of links, or with O_NOFOLLOW a link
        return access & O_NOFOLLOW ? OpenProblem::NotRegular : OpenProblem::Missing;
    // Comes from opening a directory for writing; opened for reading it succeeds, and the fstat
    // check in openRegularFile refuses it.
    case EISDIR:
    case ENXIO: // a fifo without a reader, a device without its driver
        return OpenProblem::NotRegular;
    default:
        break;
    }
    if ((access & O_ACCMODE) == O_RDONLY) return OpenProblem::NotReadable;
    // Refused for writing: it may still be read.
    const int fd = openWithoutWaiting(path, (access & ~O_ACCMODE) | O_RDONLY);
    // The trial changes only the access mode: O_RDWR | O_NOFOLLOW becomes O_RDONLY | O_NOFOLLOW,
    // so a link refused before is not followed now.
    if (fd < 0) return OpenProblem::NotReadable;
    ::close(fd);
    return OpenProblem::NotWritable;
}

} // namespace

OpenProblem openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode,
                            Links links) {
    if (path.isEmpty()) return OpenProblem::Missing;
    const QByteArray name = QFile::encodeName(path);
    const int access = (mode.testFlag(QIODevice::WriteOnly) ? O_RDWR : O_RDONLY) |
                       (links == Links::Refuse ? O_NOFOLLOW : 0);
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

bool syncToDisk(QFileDevice& file) {
    // flush hands Qt's own buffer to the system first; fsync can only put on the disk what the
    // system already has.
    return file.flush() && ::fsync(file.handle()) == 0;
}

NameKind nameKind(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NameKind::Absent : NameKind::Other;
    if (S_ISLNK(info.st_mode)) return NameKind::Link;
    // A directory is Other here, as in the Windows half; userdata::ensurePrivateFolder relies on
    // it.
    return S_ISREG(info.st_mode) ? NameKind::Regular : NameKind::Other;
}

bool syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool replaceName(const QString& from, const QString& to) {
    // rename does not cross file systems, so `from` has to be made on the one that holds `to`.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

std::optional<FileIdentity> identityOf(const QFileDevice& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) return std::nullopt;
    // Inode numbers are unique only within one device, so both are compared. A deleted file's
    // number may be used again.
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

#endif
