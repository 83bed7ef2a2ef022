#include "save/WriteLock.h"

#include "save/RegularFile.h"

#include <QFileInfo>
#include <QLockFile>

namespace {

// A lock file holds a process number, a program and a host name: a few dozen bytes.
constexpr qint64 LargestLockFile = 4096;

} // namespace

WriteLock::WriteLock(const QString& realPath)
    : realPath_(realPath), lockPath_(realPath + QStringLiteral(".lock")) {}

WriteLock::~WriteLock() = default;

bool WriteLock::isHeld() const {
    return lock_ && lock_->isLocked();
}

bool WriteLock::acquire(int patience) {
    if (isHeld()) return true;
    // QLockFile reads a lock it finds to see whether its writer still runs: a link, a fifo or a
    // device there would take it elsewhere or make it wait for ever.
    const NameKind kind = nameKind(lockPath_);
    if (kind == NameKind::Link || kind == NameKind::Other ||
        (kind == NameKind::Regular && QFileInfo(lockPath_).size() > LargestLockFile)) {
        why_ = QStringLiteral("%1 is in the way of the lock: it is no lock file").arg(lockPath_);
        return false;
    }
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0); // stale only when its writer no longer runs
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
