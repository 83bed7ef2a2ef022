#pragma once

#include <QProcessEnvironment>
#include <QString>

// Runs `program` (tools/edit-and-die) on `savePath` for `steps` steps, waits until its own
// keeper has written them all to the unsaved work of the save (as this process's data folder
// finds it), then kills it with SIGKILL: an editor that dies with its edits unsaved. Returns
// what went wrong, or an empty text.
QString
editAndKill(const QString& program, const QString& savePath, int steps,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
