#include "testing/KilledEditor.h"

#include "save/unsaved/UnsavedWork.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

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
    if (!editor.waitForStarted()) return QStringLiteral("the editor did not start");
    while (!editor.canReadLine())
        if (!editor.waitForReadyRead(-1))
            return QStringLiteral("the editor ended: ") + editor.readAllStandardError();
    const QByteArray told = editor.readLine().trimmed();
    if (told != "edited " + QByteArray::number(steps))
        return QStringLiteral("the editor told: ") + QString::fromUtf8(told);
    // A generous limit: the write is due within half a second of the last step.
    for (QDeadlineTimer limit(60'000); keptPosition(savePath) != steps;) {
        if (limit.hasExpired()) return QStringLiteral("the editor's steps were not kept");
        QThread::msleep(10);
    }
    if (::kill(pid_t(editor.processId()), SIGKILL) != 0)
        return QStringLiteral("the editor could not be killed");
    if (!editor.waitForFinished(-1) || editor.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("the editor did not die of the kill");
    return {};
}
