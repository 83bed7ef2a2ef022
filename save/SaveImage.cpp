#include "save/SaveImage.h"

#include "save/FileStamp.h"
#include "save/FileTraits.h"
#include "save/RegularFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// Save files are opened for reading and writing, as the game's own files are opened: a
// missing or write-protected file, a directory, a fifo or a device is refused.
OpenProblem openExistingForReadWrite(QFile& file, const QString& path) {
    return openRegularFile(file, path, QIODevice::ReadWrite);
}

// The file as it was, kept under `path`: a new file beside it, readable by no one the save is
// not readable by (it starts as the running user's alone, and then takes the save's
// permissions, owner and group where the system allows), then renamed over whatever has the
// name. A link at `path` is replaced, so the backup cannot be sent into another file.
bool writeBackup(const QString& path, QByteArrayView bytes, std::optional<FileTraits> traits) {
    // A temporary file is closed for good only when it goes, and Windows renames no open file:
    // it goes before the rename.
    QString written;
    {
        QTemporaryFile out(path + QStringLiteral(".XXXXXX"));
        if (!out.open() || out.write(bytes.data(), bytes.size()) != bytes.size()) return false;
        if (!traits || !giveTraits(out, *traits) || !syncToDisk(out)) return false;
        out.setAutoRemove(false);
        written = out.fileName();
    }
    if (replaceName(written, path)) return true;
    QFile::remove(written);
    return false;
}

// Writes `bytes` to `path` through a temporary file beside it that replaces the old file only
// when it is complete. The new file would belong to the running user: it gets the old file's
// owner and group where the system allows (always when the editor runs as root).
bool writeWhole(const QString& path, QByteArrayView bytes, std::optional<FileTraits> traits) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes.data(), bytes.size()) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    if (traits) giveTraits(out, *traits);
    return out.commit();
}

} // namespace

TSaveImage::LoadResult TSaveImage::load(const QString& path, Access access) {
    QFile file;
    const OpenProblem problem = openRegularFile(
        file, path, access == Access::ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    const LoadResult tooLarge{LoadStatus::CannotOpen, {}, {}, OpenProblem::TooLarge};
    if (problem != OpenProblem::None) return {LoadStatus::CannotOpen, {}, {}, problem};
    if (file.size() > Capacity) return tooLarge;
    // Taken before the read: a write by another program during the read shows as a change.
    const FileStamp stamp = FileStamp::of(file);
    CappedRead read = readCapped(file, Capacity);
    if (read.status == CappedRead::Status::Failed) return {LoadStatus::ReadFailed, read.error, {}};
    if (read.status == CappedRead::Status::TooLong) return tooLarge; // it grew while it was read
    bytes_ = std::move(read.bytes);
    sourcePath_ = path;
    return {LoadStatus::Loaded, {}, stamp};
}

TSaveImage::SaveStatus TSaveImage::save(Backup backup) const {
    if (sourcePath_.isEmpty()) return SaveStatus::NothingLoaded;
    std::optional<FileTraits> traits;
    {
        // Save writes over the file it came from and never creates one.
        QFile test;
        if (openExistingForReadWrite(test, sourcePath_) != OpenProblem::None)
            return SaveStatus::CannotOpen;
        traits = traitsOf(test);
        if (backup == Backup::Keep) {
            // A file grown beyond any save since the load cannot be kept whole.
            const CappedRead read = readCapped(test, Capacity);
            if (read.status != CappedRead::Status::Read ||
                !writeBackup(backupPath(sourcePath_), read.bytes, traits))
                return SaveStatus::BackupFailed;
        }
    }
    return writeWhole(sourcePath_, bytes_, traits) ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

quint8 TSaveImage::readByte(qint32 offset) const {
    const bool ok = contains(offset, 1);
    Q_ASSERT_X(ok, "TSaveImage::readByte", "offset outside the file");
    return ok ? static_cast<quint8>(bytes_[offset]) : 0;
}

quint16 TSaveImage::readWord(qint32 offset) const {
    return readByte(offset) | (readByte(offset + 1) << 8);
}

qint32 TSaveImage::readInt32(qint32 offset) const {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | readByte(offset + i);
    return static_cast<qint32>(value);
}

void TSaveImage::writeByte(qint32 offset, quint8 value) {
    const bool ok = contains(offset, 1);
    Q_ASSERT_X(ok, "TSaveImage::writeByte", "offset outside the file");
    if (ok) bytes_[offset] = static_cast<char>(value);
}

std::optional<TSaveRecord> TSaveImage::record(qint32 offset, qint32 size) {
    if (!contains(offset, size)) return std::nullopt;
    return TSaveRecord(*this, offset, size);
}
