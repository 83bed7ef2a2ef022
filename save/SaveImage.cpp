/*
 * Holds the bytes of one save in memory and carries them between the disk and the editor. load()
 * resolves the name to a real file, reads that file whole up to a size limit, and returns a stamp
 * taken before the read. save() passes the image to writeOver(), which under a write lock reads
 * the file again, compares it with the stamp the caller expects, keeps a version and a backup
 * where asked, and only then replaces the file. The outcome carries a new stamp to expect at the
 * next save. Between load and save, bytes are read and changed in memory alone, through
 * bounds-checked accessors.
 */
#include "save/SaveImage.h"

#include "save/files/AtomicWrite.h"
#include "save/files/FileStamp.h"
#include "save/files/FileTraits.h"
#include "save/files/RealFile.h"
#include "save/files/RegularFile.h"
#include "save/files/WriteLock.h"

#include <QFile>

namespace {

// Starts with no backup and an empty stamp. The successful path begins with it too and fills in
// both as its steps succeed.
TSaveImage::SaveOutcome ended(TSaveImage::SaveStatus status, QString why = {}) {
    return {status, false, std::move(why), {}};
}

// The file on disk as one save found it under the lock: its traits, and its bytes with their
// stamp, which the check right before the rename compares.
struct OnDisk {
    std::optional<FileTraits> traits;
    CappedRead read;
    FileStamp stamp;
};

// The hash is set only when the file was read whole, so a caller must check the read status before
// using it.
OnDisk readOnDisk(QFile& file) {
    // Stamped before the read: a write by another program during the read shows as a change.
    const FileStamp stamp = FileStamp::of(file);
    OnDisk found{traitsOf(file), readCapped(file, TSaveImage::Capacity), stamp};
    if (found.read.status == CappedRead::Status::Read)
        found.stamp.hash = FileStamp::hashOf(found.read.bytes);
    return found;
}

// Opens the path anew instead of using an earlier handle, so a file that has since taken over the
// name is the one compared. A file that no longer opens counts as changed.
bool stillOnDisk(const QString& path, const FileStamp& stamp) {
    QFile file;
    return openRegularFile(file, path, QIODevice::ReadOnly) == OpenProblem::None &&
           stillAsStamped(file, stamp);
}

} // namespace

QString TSaveImage::whyNot(OpenProblem problem) {
    switch (problem) {
    case OpenProblem::None:
        break;
    case OpenProblem::Missing:
        return QStringLiteral("there is no such file");
    case OpenProblem::NotReadable:
        return QStringLiteral("it is not readable");
    case OpenProblem::NotWritable:
        return QStringLiteral("it is not writable");
    case OpenProblem::NotRegular:
        return QStringLiteral("it is no regular file");
    case OpenProblem::TooLarge:
        // The L in %L1 writes the number with the locale's digit grouping.
        return QStringLiteral("it is larger than %L1 bytes").arg(Capacity);
    case OpenProblem::NotExactName:
        return QStringLiteral("its name is not exactly the system's (bytes that are not UTF-8, or "
                              "characters the system refuses) and could name another file");
    case OpenProblem::NoSection:
        return QStringLiteral("it is no HAVENTIDE save: none of the sections of a save (KONTOR, "
                              "STADT, SHIP, PLAYER, WERFT, MILITAR) is in it");
    }
    return QStringLiteral("it cannot be opened");
}

// A save can fail after its backup was written, so a failed status alone does not mean that the
// disk is untouched.
QString TSaveImage::whatWasLeft(const SaveOutcome& outcome, const QString& backup) {
    if (!outcome.backupWritten) return QStringLiteral("nothing written");
    return QStringLiteral("the save was not written; %1 now holds the file as it is").arg(backup);
}

TSaveImage::LoadResult TSaveImage::load(const QString& path, Access access) {
    const RealFile real = realFile(path);
    if (real.problem != OpenProblem::None) return {LoadStatus::CannotOpen, {}, {}, real.problem};
    QFile file;
    // Loading only reads, but asking for write access here makes a file that cannot be written
    // fail at load, not after the user has made edits.
    const OpenProblem problem = openRegularFile(
        file, real.path, access == Access::ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    const LoadResult tooLarge{LoadStatus::CannotOpen, {}, {}, OpenProblem::TooLarge};
    if (problem != OpenProblem::None) return {LoadStatus::CannotOpen, {}, {}, problem};
    if (file.size() > Capacity) return tooLarge;
    // Taken before the read: a write by another program during the read shows as a change.
    const FileStamp stamp = FileStamp::of(file);
    CappedRead read = readCapped(file, Capacity);
    if (read.status == CappedRead::Status::Failed) return {LoadStatus::ReadFailed, read.error, {}};
    if (read.status == CappedRead::Status::TooLong) return tooLarge; // it grew while it was read
    // Members change only from here on, after the last check that can fail, so a refused load
    // keeps the former image. A non-empty source path is what save() takes as loaded.
    bytes_ = std::move(read.bytes);
    sourcePath_ = path;
    filePath_ = real.path;
    access_ = access;
    return {LoadStatus::Loaded, {}, stamp};
}

TSaveImage::SaveOutcome TSaveImage::save(Backup backup, const FileStamp* expected,
                                         const WriteLock* held,
                                         const KeepVersion& keepVersion) const {
    if (sourcePath_.isEmpty()) return ended(SaveStatus::NothingLoaded);
    if (isReadOnly())
        return ended(
            SaveStatus::ReadOnly,
            QStringLiteral("it was loaded read-only: %1").arg(whyNot(OpenProblem::NotWritable)));
    return writeOver(filePath_, bytes_, backup, expected, held, keepVersion);
}

TSaveImage::SaveOutcome TSaveImage::writeOver(const QString& path, const QByteArray& bytes,
                                              Backup backup, const FileStamp* expected,
                                              const WriteLock* held,
                                              const KeepVersion& keepVersion) {
    WriteLock own(path);
    // A lock the caller already holds is used as it is; otherwise this call takes its own before
    // it looks at the file.
    if (!held || !held->isHeld()) {
        if (!own.acquire()) return ended(SaveStatus::Locked, own.why());
    }
    QFile file; // Save writes over the file it came from and never creates one.
    if (const OpenProblem p = openRegularFile(file, path, QIODevice::ReadWrite);
        p != OpenProblem::None)
        return ended(SaveStatus::CannotOpen, whyNot(p));
    const OnDisk found = readOnDisk(file);
    // Without an expected stamp the comparison is skipped and whatever the file holds now is
    // written over.
    if (expected && !sameFile(found.stamp, *expected)) return ended(SaveStatus::ChangedOnDisk);
    // A file grown beyond any save since the load cannot be kept whole.
    if (found.read.status != CappedRead::Status::Read)
        return ended(backup == Backup::Keep ? SaveStatus::BackupFailed : SaveStatus::WriteFailed);
    // Closed before the replacement, since Windows can refuse to rename over an open file.
    file.close();
    if (keepVersion)
        if (QString why = keepVersion(found.read.bytes, *found.stamp.hash); !why.isEmpty())
            return ended(SaveStatus::VersionFailed, std::move(why));
    SaveOutcome outcome = ended(SaveStatus::Saved);
    // The backup gets the bytes just read from disk, not the image about to be written.
    if (backup == Backup::Keep) {
        if (AtomicWrite{backupPath(path), found.read.bytes, found.traits, true, {}}.run() !=
            AtomicWrite::Outcome::Written)
            return ended(SaveStatus::BackupFailed);
        outcome.backupWritten = true;
    }
    const auto unchanged = [&] { return stillOnDisk(path, found.stamp); };
    switch (AtomicWrite{path, bytes, found.traits, false, unchanged}.run()) {
    case AtomicWrite::Outcome::Written:
        break;
    case AtomicWrite::Outcome::Stopped:
        // Set on the existing outcome, not through ended(), so that backupWritten survives for
        // whatWasLeft() to report.
        outcome.status = SaveStatus::ChangedOnDisk;
        return outcome;
    case AtomicWrite::Outcome::Failed:
        outcome.status = SaveStatus::WriteFailed;
        return outcome;
    }
    // Stamped before the lock goes, so that a later writer's file is never taken for this one.
    QFile written;
    if (openRegularFile(written, path, QIODevice::ReadOnly) == OpenProblem::None)
        outcome.written = FileStamp::of(written);
    else // the size and the bytes the editor wrote; only the bytes can tell a change
        outcome.written = {{}, bytes.size(), {}, true, {}};
    // Hashed from the bytes handed to the write; the file is not read back.
    outcome.written.hash = FileStamp::hashOf(bytes);
    return outcome;
}

// An offset outside the file stops a build with assertions; without them it reads as 0.
quint8 TSaveImage::readByte(qint32 offset) const {
    const bool ok = contains(offset, 1);
    Q_ASSERT_X(ok, "TSaveImage::readByte", "offset outside the file");
    return ok ? static_cast<quint8>(bytes_[offset]) : 0;
}

// Low byte first: 34 12 in the file gives 0x1234.
quint16 TSaveImage::readWord(qint32 offset) const {
    return readByte(offset) | (readByte(offset + 1) << 8);
}

qint32 TSaveImage::readInt32(qint32 offset) const {
    quint32 value = 0;
    // Goes from the highest byte down: 01 02 00 00 becomes 0, 0, 2, then 0x0201, which is 513.
    // Shifting unsigned keeps the sign bit out of the arithmetic, and FF FF FF FF ends as -1.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | readByte(offset + i);
    return static_cast<qint32>(value);
}

void TSaveImage::writeByte(qint32 offset, quint8 value) {
    const bool ok = contains(offset, 1);
    Q_ASSERT_X(ok, "TSaveImage::writeByte", "offset outside the file");
    // Indexing for writing detaches a shared QByteArray, so other holders of the same bytes keep
    // their old content.
    if (ok) bytes_[offset] = static_cast<char>(value);
}

std::optional<TSaveRecord> TSaveImage::record(qint32 offset, qint32 size) {
    // The whole range must lie in the file; a record cut off by its end is not given out in part.
    if (!contains(offset, size)) return std::nullopt;
    return TSaveRecord(*this, offset, size);
}
