/*
 * Reads the traits of a file by its open handle or by its path, and gives them to another open
 * file, with one half for Windows and one for POSIX systems. Traits must be read from the old file
 * before a rename puts the new one in its place.
 */
#include "save/files/FileTraits.h"

#ifdef Q_OS_WIN

#include "save/files/RegularFile.h"

#include <windows.h>

namespace {

// The attributes a replacing file takes over. A write-protected file is never replaced: it
// cannot be opened for writing.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

std::optional<FileTraits> traitsOf(const QFileDevice& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(systemHandleOf(file), &info)) return std::nullopt;
    return FileTraits{info.dwFileAttributes & KeptAttributes};
}

std::optional<FileTraits> traitsOf(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const DWORD attributes = ::GetFileAttributesW(systemName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return FileTraits{attributes & KeptAttributes};
}

bool giveTraits(const QFileDevice& file, FileTraits traits) {
    FILE_BASIC_INFO info{}; // times of 0 stay as they are
    // An attribute value of 0 would leave the file's attributes as they are, so a file with none
    // to keep is given NORMAL, which clears them.
    info.FileAttributes = traits.attributes ? traits.attributes : FILE_ATTRIBUTE_NORMAL;
    const HANDLE handle = systemHandleOf(file);
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

#else

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileTraits traitsIn(const struct stat& info) {
    // The mask leaves out the set-user-ID, set-group-ID and sticky bits: 04755 is kept as 0755.
    return FileTraits{info.st_uid, info.st_gid, uint(info.st_mode & 0777)};
}

} // namespace

std::optional<FileTraits> traitsOf(const QFileDevice& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) return std::nullopt;
    return traitsIn(info);
}

std::optional<FileTraits> traitsOf(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return traitsIn(info);
}

bool giveTraits(const QFileDevice& file, FileTraits traits) {
    // The owner first: a change of owner may clear permission bits.
    const int fd = file.handle();
    // A refused owner makes the whole call fail, group included, so the group is tried again
    // alone; an owner of -1 means no change. Neither result counts, as the return value tells only
    // of the mode.
    if (::fchown(fd, traits.uid, traits.gid) != 0) ::fchown(fd, uid_t(-1), traits.gid);
    return ::fchmod(fd, traits.mode) == 0;
}

#endif
