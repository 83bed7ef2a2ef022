/*
 * Runs an editor process through a number of steps and kills it once its unsaved work is kept, as
 * a crash would end it. The child's line of output tells that the steps are made; the kept work,
 * polled from this process, tells that they were written, and only then comes the kill. An empty
 * result means success, other text names the stage that failed.
 */
#include "testing/KilledEditor.h"

#include "save/unsaved/UnsavedWork.h"
#include "testing/ChildLimit.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

// No kept work counts as position 0, so a wait for 0 steps ends at once.
int keptPosition(const QString& savePath) {
    const unsaved::Pending p = unsaved::pending(savePath);
    return p.work ? p.work->position : 0;
}

} // namespace

QString editAndKill(const QString& program, const QString& savePath, int steps,
                    const QProcessEnvironment& environment) {
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(program, {savePath, QString::number(steps)});
    if (!editor.waitForStarted(ChildLimitMs)) return QStringLiteral("the editor did not start");
    for (QDeadlineTimer limit(ChildLimitMs); !editor.canReadLine();) {
        if (limit.hasExpired()) {
            finishWithin(editor, 0);
            return QStringLiteral("the editor did not tell its steps within the limit");
        }
        if (!editor.waitForReadyRead(int(limit.remainingTime())) &&
            editor.state() == QProcess::NotRunning)
            return QStringLiteral("the editor ended: ") + editor.readAllStandardError();
    }
    const QByteArray told = editor.readLine().trimmed();
    if (told != "edited " + QByteArray::number(steps))
        return QStringLiteral("the editor told: ") + QString::fromUtf8(told);
    // A generous limit: the write is due within half a second of the last step.
    for (QDeadlineTimer limit(ChildLimitMs); keptPosition(savePath) != steps;) {
        if (limit.hasExpired()) return QStringLiteral("the editor's steps were not kept");
        QThread::msleep(10);
    }
    if (::kill(pid_t(editor.processId()), SIGKILL) != 0)
        return QStringLiteral("the editor could not be killed");
    // An editor that ended by itself also finishes in time; only CrashExit tells that the signal
    // ended it.
    if (!finishWithin(editor) || editor.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("the editor did not die of the kill");
    return {};
}
