#include "save/files/WriteLock.h"

#include "save/files/RegularFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace {

// A lock file holds a process number, a program and a host name: a few dozen bytes.
constexpr qint64 LargestLockFile = 4096;
// A writer holds the lock for a moment: one that has held it this long hangs. A lock whose
// writer was killed is taken over at once where it says who it was; an empty one, whose writer
// was killed between making it and writing it, after a few seconds.
constexpr int HungWriter = 60'000; // ms
constexpr qint64 EmptyLockAge = 3; // s

bool isEmptyAndOld(const QString& path) {
    const QFileInfo info(path);
    return info.size() == 0 &&
           info.lastModified().secsTo(QDateTime::currentDateTime()) >= EmptyLockAge;
}

} // namespace

WriteLock::WriteLock(const QString& realPath)
    : realPath_(realPath), lockPath_(realPath + QStringLiteral(".lock")) {}

WriteLock::~WriteLock() = default;

bool WriteLock::isHeld() const {
    return lock_ && lock_->isLocked();
}

bool WriteLock::acquire(int patience) {
    if (isHeld()) return true;
    // QLockFile reads a lock it finds to see whether its writer still runs, and takes over one
    // whose writer does not under a second lock, NAME.lock.rmlock: a link, a fifo or a device
    // at either name would take it elsewhere or make it wait for ever.
    for (const QString& name : {lockPath_, lockPath_ + QStringLiteral(".rmlock")}) {
        const NameKind kind = nameKind(name);
        if (kind == NameKind::Link || kind == NameKind::Other ||
            (kind == NameKind::Regular && QFileInfo(name).size() > LargestLockFile)) {
            why_ = QStringLiteral("%1 is in the way of the lock: it is no lock file").arg(name);
            return false;
        }
        if (kind == NameKind::Regular && isEmptyAndOld(name)) QLockFile(name).removeStaleLockFile();
    }
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(HungWriter);
    if (lock_->tryLock(patience)) return true;
    switch (lock_->error()) {
    case QLockFile::LockFailedError:
        why_ = QStringLiteral("another program is writing %1 (it holds %2)")
                   .arg(QFileInfo(realPath_).fileName(), lockPath_);
        break;
    case QLockFile::PermissionError:
        why_ = QStringLiteral("its folder is not writable, and a save is written beside the old "
                              "file and renamed");
        break;
    default:
        why_ = QStringLiteral("the lock %1 cannot be made").arg(lockPath_);
        break;
    }
    lock_.reset();
    return false;
}
