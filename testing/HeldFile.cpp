/*
 * Starts a helper process and steers it through its standard streams: a word read back tells that
 * the file is held, and closing its input lets it go.
 */
#include "testing/HeldFile.h"

#include "testing/ChildLimit.h"

#ifndef HAVENTIDE_HOLD_FILE
#error "HAVENTIDE_HOLD_FILE names the built hold-file"
#endif

HeldFile::HeldFile(const QString& path, const QString& sharing) {
    holder_.start(QStringLiteral(HAVENTIDE_HOLD_FILE), {path, sharing});
    // It says "held" once the file is open; it holds it until its input ends.
    if (!holder_.waitForStarted(ChildLimitMs) || !holder_.waitForReadyRead(ChildLimitMs)) {
        problem_ = "hold-file did not start: " + holder_.errorString();
        return;
    }
    const QByteArray said = holder_.readAllStandardOutput().trimmed();
    held_ = said == "held";
    if (!held_) problem_ = "hold-file: " + QString::fromUtf8(said);
}

void HeldFile::release() {
    // Makes a second call harmless, as when the destructor follows an explicit release.
    if (holder_.state() == QProcess::NotRunning) return;
    holder_.closeWriteChannel();
    finishWithin(holder_);
    held_ = false;
}
