#pragma once

#include "save/files/RegularFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <optional>

// What a save file was when the editor read or wrote it: which file it was, its size and
// modification time, and the hash of its bytes. Another program's write shows in the size or
// the time, a file put in its place in its identity; where the time is too close to the moment
// of the stamp to tell (a file system counts whole seconds, or two), only the bytes tell.
struct FileStamp {
    std::optional<FileIdentity> identity; // none where the system cannot tell
    qint64 size = -1;
    QDateTime modified;
    bool coarse = true;
    std::optional<QByteArray> hash; // taken when first needed, from bytes that equal the file's

    // Size and time of an opened file, as of now.
    static FileStamp of(const QFileDevice& file);
    static QByteArray hashOf(QByteArrayView bytes);
};

// Whether `now`, a stamp of the file with the hash of its bytes, shows the file as `then` was
// stamped: the hashes are compared only where size, identity and time cannot tell.
bool sameFile(const FileStamp& now, const FileStamp& then);
// Whether the opened file still holds what `stamp` says; it reads the file only when size and
// time cannot tell. A file that cannot be read counts as changed.
bool stillAsStamped(QFile& file, const FileStamp& stamp);

// Reads `file` from where it stands to its end, at most `most` bytes: the one reader of saves.
struct CappedRead {
    enum class Status { Read, TooLong, Failed } status;
    QByteArray bytes;
    QString error; // for Failed: what the system said
};
CappedRead readCapped(QIODevice& file, qint64 most);
