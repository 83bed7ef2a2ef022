#pragma once

#include "save/files/FileStamp.h"
#include "save/files/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class TSaveRecord;
class WriteLock;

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
    enum class Backup { None, Keep };

    // Reads the file whole, from its real file (RealFile: links resolved; a name that is not
    // exact or a stream such as /dev/stdin is refused). The image changes only on success: a
    // file that cannot be opened for reading and writing (or with Access::ReadOnly for
    // reading), is no regular file, is longer than Capacity, also by growing while it is read,
    // or fails part-way leaves bytes, length and paths as they were.
    LoadResult load(const QString& path, Access access = Access::ReadWrite);

    enum class SaveStatus {
        Saved,
        NothingLoaded,
        ReadOnly,      // loaded for reading alone
        CannotOpen,    // gone, no regular file, not writable
        Locked,        // another writer holds the lock, or it cannot be made
        ChangedOnDisk, // not the file `expected` tells, or it changed during the save
        BackupFailed,
        VersionFailed, // the file as it was could not be kept as a version: `why` tells where
        WriteFailed,
    };
    struct SaveOutcome {
        SaveStatus status;
        bool backupWritten = false; // SAVE.bak holds the file as it was on disk
        QString why;                // for ReadOnly, CannotOpen and Locked: the reason
        FileStamp written;          // for Saved: the new file, stamped under the lock
    };
    // Writes the image over its real file, holding its WriteLock (`held`, or one taken here)
    // for the whole check, backup, write and rename. The file must still exist and be
    // writable, and (where `expected` is given) still be the file that stamp tells.
    // With Backup::Keep the file as it is on disk is first kept as backupPath(), a new file
    // with the save's permissions, owner and group that replaces whatever has that name (a
    // link is replaced, not followed); a backup that cannot be written stops the save. The new
    // content goes through the one atomic writer; right before its rename the file is checked
    // once more against what this save read, and a change found then stops it
    // (ChangedOnDisk). The new file keeps the old one's permissions, and its owner and group
    // where the running user may give them.
    // `keepVersion`, if given, is handed the bytes on disk and their hash under the lock, before
    // the backup and the write: what it returns (a reason) stops the save as VersionFailed.
    using KeepVersion = std::function<QString(const QByteArray& bytes, const QByteArray& hash)>;
    SaveOutcome save(Backup backup = Backup::None, const FileStamp* expected = nullptr,
                     const WriteLock* held = nullptr, const KeepVersion& keepVersion = {}) const;
    // The same write of `bytes` over the real file `realPath`, as save() makes it: what a
    // restore of a kept version writes.
    static SaveOutcome writeOver(const QString& realPath, const QByteArray& bytes, Backup backup,
                                 const FileStamp* expected, const WriteLock* held,
                                 const KeepVersion& keepVersion);
    static QString backupPath(const QString& path) { return path + QStringLiteral(".bak"); }
    // Why a file could not be opened, as the messages say it.
    static QString whyNot(OpenProblem problem);
    // What a save that did not get through left, as the messages say it: "nothing written", or
    // where its backup (named `backup`) was written, that it now holds the file.
    static QString whatWasLeft(const SaveOutcome& outcome, const QString& backup);

    qint32 length() const { return static_cast<qint32>(bytes_.size()); }
    // The name the file was loaded by, and its real file, where every write goes.
    const QString& sourcePath() const { return sourcePath_; }
    const QString& filePath() const { return filePath_; }
    bool isReadOnly() const { return access_ == Access::ReadOnly; }
    const QByteArray& bytes() const { return bytes_; }
    bool contains(qint64 offset, qint64 size) const {
        return offset >= 0 && size >= 0 && offset + size <= length();
    }

    quint8 readByte(qint32 offset) const;
    quint16 readWord(qint32 offset) const; // 16 bits, little-endian
    qint32 readInt32(qint32 offset) const; // 32 bits, little-endian, two's complement
    void writeByte(qint32 offset, quint8 value);
    // All of the bytes in memory replaced (a version of the save restored, or that undone);
    // the file's path and access stay.
    void replaceBytes(const QByteArray& bytes) { bytes_ = bytes; }

    // The record of `size` bytes at `offset`, if it lies wholly inside the file.
    std::optional<TSaveRecord> record(qint32 offset, qint32 size);

private:
    QByteArray bytes_;
    QString sourcePath_, filePath_;
    Access access_ = Access::ReadWrite;
};

#include "save/index/SaveRecord.h"
