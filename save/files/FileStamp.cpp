#include "save/files/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// The coarsest clock of a file system that a save may lie on (FAT counts two seconds), with
// a second for clocks that disagree.
constexpr qint64 CoarsestTick = 3000;

} // namespace

FileStamp FileStamp::of(const QFileDevice& file) {
    FileStamp s;
    s.identity = identityOf(file);
    s.size = file.size();
    s.modified = file.fileTime(QFileDevice::FileModificationTime);
    s.coarse =
        !s.modified.isValid() || s.modified.msecsTo(QDateTime::currentDateTimeUtc()) < CoarsestTick;
    return s;
}

QByteArray FileStamp::hashOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

namespace {

// What the size, the identity and the time tell of `now` against `then`; nothing where only
// the bytes can tell.
std::optional<bool> toldWithoutBytes(const FileStamp& now, const FileStamp& then) {
    if (now.size != then.size) return false;
    if (then.identity && now.identity != then.identity) return false; // another file now
    if (!then.coarse && now.modified == then.modified) return true;
    return std::nullopt;
}

} // namespace

bool sameFile(const FileStamp& now, const FileStamp& then) {
    if (const std::optional<bool> told = toldWithoutBytes(now, then)) return *told;
    return then.hash && now.hash && *now.hash == *then.hash;
}

bool stillAsStamped(QFile& file, const FileStamp& stamp) {
    FileStamp now = FileStamp::of(file);
    if (const std::optional<bool> told = toldWithoutBytes(now, stamp)) return *told;
    if (!stamp.hash) return false;
    const CappedRead read = readCapped(file, stamp.size);
    if (read.status != CappedRead::Status::Read) return false;
    now.hash = FileStamp::hashOf(read.bytes);
    return sameFile(now, stamp);
}

CappedRead readCapped(QIODevice& file, qint64 most) {
    // Into a buffer one byte larger than the file, growing it if the file grew since its size
    // was taken, up to one byte over `most`, so that a file that became too long is caught.
    const qint64 expected = std::min(std::max<qint64>(file.size() - file.pos(), 0), most);
    QByteArray fresh(expected + 1, Qt::Uninitialized);
    qint64 count = 0;
    for (;;) {
        const qint64 got = file.read(fresh.data() + count, fresh.size() - count);
        if (got < 0) return {CappedRead::Status::Failed, {}, file.errorString()};
        if (got == 0) break;
        count += got;
        if (count > most) return {CappedRead::Status::TooLong, {}, {}};
        if (count == fresh.size()) fresh.resize(std::min<qint64>(2 * fresh.size(), most + 1));
    }
    fresh.truncate(count);
    return {CappedRead::Status::Read, std::move(fresh), {}};
}
