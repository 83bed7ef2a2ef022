#pragma once

#include <QFile>
#include <QString>
#include <optional>

// Why a file could not be taken: what a refusal tells the user.
enum class OpenProblem { None, Missing, NotReadable, NotWritable, NotRegular, TooLarge };

// Opens `path` as `file` if it names a regular file. The check is made on the opened file, so
// nothing can be swapped in between; a directory, a fifo or a device is refused. The open does
// not wait, as it would for a fifo without a writer. `mode` is ReadOnly or ReadWrite; a file
// that does not exist is never created. Gives OpenProblem::None when the file is open.
OpenProblem openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

// Renames the closed or open file `from` to `to` in one step, replacing whatever has that name,
// a file or a symbolic link; a link is replaced, not followed. The written bytes are on the
// disk first. False if the system refuses (`to` is a directory, the folder cannot be written).
bool replaceName(QFileDevice& from, const QString& to);

// Which file an opened file is, whatever its name: a file renamed over another is another.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const QFileDevice& file);

// The owner and group of a file.
struct FileOwner {
    uint uid = 0, gid = 0;
};

// Of the opened file, taken on its descriptor; nothing if the system cannot tell.
std::optional<FileOwner> ownerOf(const QFileDevice& file);
// Of the file at `path`, following links; nothing if there is none.
std::optional<FileOwner> ownerOf(const QString& path);

// Gives the opened file this owner and group as far as the running user may: root gives any;
// another user keeps the owner (its own) and gives a group it belongs to. False if neither
// could be given; the file then stays the running user's.
bool giveOwner(const QFileDevice& file, FileOwner owner);
