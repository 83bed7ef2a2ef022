#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One writer at a time over a file the user owns (a save, GAME.DAT): a lock file NAME.lock
// beside the real file, held for the whole check, backup, write and rename. Every writer of
// this program takes it, the window's Save and the command line alike. A lock left by a killed
// process is taken over; one that a running writer holds is waited for a few seconds.
class WriteLock {
public:
    static constexpr int Patience = 5000; // ms

    // `realPath`: the real file's path (RealFile), so that every name of the file takes one lock.
    explicit WriteLock(const QString& realPath);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // Takes the lock, waiting at most `patience` ms; false with why() set if it is not taken.
    bool acquire(int patience = Patience);
    bool isHeld() const;
    // Why the lock was not taken, for the user: another writer, a folder that cannot be
    // written, a lock name that is no plain lock file.
    const QString& why() const { return why_; }
    const QString& lockPath() const { return lockPath_; }

private:
    QString realPath_, lockPath_, why_;
    std::unique_ptr<QLockFile> lock_;
};
