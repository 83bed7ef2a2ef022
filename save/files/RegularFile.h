#pragma once

#include <QFile>
#include <QString>
#include <optional>
#include <string>

// The system's calls for save files, with a POSIX and a Windows half.

// Why a file could not be taken: what a refusal tells the user.
// NotExactName: the name is not exactly the one the system has (bytes that are not valid
// UTF-8 read like another file's name), so it could name another file.
enum class OpenProblem {
    None,
    Missing,
    NotReadable,
    NotWritable,
    NotRegular,
    TooLarge,
    NotExactName,
    NoSection // read, but none of the sections of a save is in it (SaveDocument::load)
};

// Whether a name that is a symbolic link is followed to its target or refused as no regular file.
enum class Links { Follow, Refuse };

// Opens `path` as `file` if it names a regular file. The check is made on the opened file, so
// nothing can be swapped in between; a directory, a fifo, a pipe or a device is refused. The
// open does not wait, as it would for a fifo without a writer. `mode` is ReadOnly or
// ReadWrite; a file that does not exist is never created. On Windows the file stays open to
// other programs for reading, writing and renaming. Gives OpenProblem::None when it is open.
OpenProblem openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode,
                            Links links = Links::Follow);

// What the name `path` itself is, without following a link.
enum class NameKind { Absent, Regular, Link, Other };
NameKind nameKind(const QString& path);

// Puts the folder's entries (a rename just made in it) on the disk. False if the system
// cannot; on Windows the rename itself is written through.
bool syncFolder(const QString& folder);

// Puts what was written to the open `file` on the disk. False if the system cannot.
bool syncToDisk(QFileDevice& file);

// Renames the closed file `from` to `to` in one step, replacing whatever has that name, a file
// or a symbolic link; a link is replaced, not followed. False if the system refuses (`to` is a
// directory, the folder cannot be written, on Windows `to` is open in a program that does not
// let others rename it).
bool replaceName(const QString& from, const QString& to);

// Which file an opened file is, whatever its name: a file renamed over another is another.
struct FileIdentity {
    quint64 device = 0, inode = 0; // on Windows the volume's serial number and the file index
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const QFileDevice& file);

#ifdef Q_OS_WIN
// For the other Windows halves of the system's file calls: the system's handle (a HANDLE) of
// an open file, and a path as the system's wide calls take it.
void* systemHandleOf(const QFileDevice& file);
std::wstring systemName(const QString& path);
#endif
