#include "testing/ChildLimit.h"

#include <QProcess>

bool finishWithin(QProcess& process, int limitMs) {
    if (process.state() == QProcess::NotRunning || process.waitForFinished(limitMs)) return true;
    process.kill();
    // A killed process ends at once; the wait only reaps it.
    process.waitForFinished(ChildLimitMs);
    return false;
}
