#include "save/SaveImage.h"

#include "save/RegularFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Save files are opened for reading and writing, as the game's own files are opened: a
// missing or write-protected file, a directory, a fifo or a device is refused.
bool openExistingForReadWrite(QFile& file, const QString& path) {
    return openRegularFile(file, path, QIODevice::ReadWrite);
}

// Writes `bytes` to `path` through a temporary file beside it that replaces the old file only
// when it is complete. The new file would belong to the running user: it gets the old file's
// owner and group where the system allows (always when the editor runs as root).
bool writeWhole(const QString& path, QByteArrayView bytes, std::optional<FileOwner> owner) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes.data(), bytes.size()) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    if (owner) giveOwner(out, *owner);
    return out.commit();
}

} // namespace

TSaveImage::LoadResult TSaveImage::load(const QString& path) {
    QFile file;
    if (!openExistingForReadWrite(file, path)) return {LoadStatus::CannotOpen, {}};
    if (file.size() > Capacity) return {LoadStatus::CannotOpen, {}};

    // Read into a fresh buffer one byte larger than the file, growing it if the file grew
    // since its size was taken, up to one byte over the capacity, so that a file that became
    // too long is still caught. The image is replaced only on success.
    QByteArray fresh(file.size() + 1, Qt::Uninitialized);
    qint64 count = 0;
    for (;;) {
        const qint64 got = file.read(fresh.data() + count, fresh.size() - count);
        if (got < 0) return {LoadStatus::ReadFailed, file.errorString()};
        if (got == 0) break;
        count += got;
        if (count > Capacity) return {LoadStatus::CannotOpen, {}};
        if (count == fresh.size()) fresh.resize(std::min<qint64>(2 * fresh.size(), Capacity + 1));
    }

    fresh.truncate(count);
    bytes_ = std::move(fresh);
    sourcePath_ = path;
    return {LoadStatus::Loaded, {}};
}

TSaveImage::SaveStatus TSaveImage::save(Backup backup) const {
    if (sourcePath_.isEmpty()) return SaveStatus::NothingLoaded;
    QByteArray onDisk;
    std::optional<FileOwner> owner;
    {
        // Save writes over the file it came from and never creates one.
        QFile test;
        if (!openExistingForReadWrite(test, sourcePath_)) return SaveStatus::CannotOpen;
        owner = ownerOf(test);
        if (backup == Backup::Keep) {
            // A file grown beyond any save since the load cannot be kept whole.
            onDisk = test.read(qint64(Capacity) + 1);
            if (test.error() != QFileDevice::NoError || onDisk.size() > Capacity)
                return SaveStatus::BackupFailed;
        }
    }
    if (backup == Backup::Keep && !writeWhole(backupPath(sourcePath_), onDisk, owner))
        return SaveStatus::BackupFailed;
    return writeWhole(sourcePath_, bytes_, owner) ? SaveStatus::Saved : SaveStatus::WriteFailed;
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
