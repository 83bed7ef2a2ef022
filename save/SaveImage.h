#pragma once

#include "save/FileStamp.h"
#include "save/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <optional>

class TSaveRecord;

// The whole save file held in memory as plain bytes. Every byte that no editor changes goes
// back to the file exactly as it was read. Only offsets 0 to length() - 1 exist: reads outside
// give 0 and writes outside are dropped (and assert in debug builds); the editors reach the
// bytes through TSaveRecord, which cannot be made for a record that does not lie in the file.
class TSaveImage {
public:
    static constexpr qint32 Capacity = 2'000'004;

    enum class LoadStatus { Loaded, CannotOpen, ReadFailed };
    struct LoadResult {
        LoadStatus status;
        QString readError;                       // for ReadFailed: what the system said
        FileStamp stamp;                         // for Loaded: the file as it was read
        OpenProblem problem = OpenProblem::None; // for CannotOpen: why
    };
    // Saves are opened for reading and writing, as the game opens them; a file that is only to
    // be read can be opened for reading alone.
    enum class Access { ReadWrite, ReadOnly };
    enum class SaveStatus { Saved, NothingLoaded, CannotOpen, BackupFailed, WriteFailed };
    enum class Backup { None, Keep };

    // Reads the file whole. The image changes only on success: a file that cannot be opened
    // for reading and writing (or with Access::ReadOnly for reading), is no regular file, is
    // longer than Capacity, also by growing while it is read, or fails part-way leaves bytes,
    // length and source path as they were.
    LoadResult load(const QString& path, Access access = Access::ReadWrite);

    // Writes the image over its source file. The file must still exist and be writable; the
    // new content goes to a temporary file beside it that replaces the old one only when it
    // is complete, so a failure at any point leaves the old file whole; the folder must be
    // writable for that. The new file keeps the old one's permissions, and its owner and group
    // where the running user may give them. With Backup::Keep the file as it is on disk is
    // first kept as backupPath(): a new file with the save's permissions, owner and group that
    // replaces whatever has that name, an older backup or a symbolic link, which is replaced
    // rather than followed. A backup that cannot be written stops the save before the file is
    // touched.
    SaveStatus save(Backup backup = Backup::None) const;
    static QString backupPath(const QString& path) { return path + QStringLiteral(".bak"); }

    qint32 length() const { return static_cast<qint32>(bytes_.size()); }
    const QString& sourcePath() const { return sourcePath_; }
    const QByteArray& bytes() const { return bytes_; }
    bool contains(qint64 offset, qint64 size) const {
        return offset >= 0 && size >= 0 && offset + size <= length();
    }

    quint8 readByte(qint32 offset) const;
    quint16 readWord(qint32 offset) const; // 16 bits, little-endian
    qint32 readInt32(qint32 offset) const; // 32 bits, little-endian, two's complement
    void writeByte(qint32 offset, quint8 value);

    // The record of `size` bytes at `offset`, if it lies wholly inside the file.
    std::optional<TSaveRecord> record(qint32 offset, qint32 size);

private:
    QByteArray bytes_;
    QString sourcePath_;
};

#include "save/SaveRecord.h"
