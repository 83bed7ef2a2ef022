#pragma once

// The built editor started as a program, offscreen, for what only a whole run shows: its
// exit status and what it prints. The test target defines HAVENTIDE_EDITOR, the path of the
// built haventide-editor.
#include "testing/ChildLimit.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#ifndef HAVENTIDE_EDITOR
#error "HAVENTIDE_EDITOR names the built editor"
#endif

struct EditorRun {
    int status = -1; // -1: did not end by itself within the time given
    QByteArray out, err;
};

// Runs `program` in `folder` with `arguments` and `env`; a run that does not end by itself
// within `limitMs` (or ends by a signal, a core dump) is stopped and has status -1.
inline EditorRun runProgram(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& env, const QString& folder,
                            int limitMs = ChildLimitMs) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    EditorRun run;
    if (finishWithin(process, limitMs) && process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs `program` (the built editor by default) in `folder` with `arguments`, offscreen. With
// `smokeTest` the editor prints its HELP page and ends once it has started; a message box at
// start waits for a user, so the run does not end and is stopped after `limitMs`. The
// application data folders are empty ones, so that no installed help text is found there.
inline EditorRun runEditor(const QStringList& arguments, const QString& folder,
                           bool smokeTest = false, const QString& program = HAVENTIDE_EDITOR,
                           int limitMs = ChildLimitMs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", folder + "/.no-data-home");
    env.insert("XDG_DATA_DIRS", folder + "/.no-data-dirs");
    if (smokeTest) env.insert("HAVENTIDE_EDITOR_SMOKE_TEST", "1");
    return runProgram(program, arguments, env, folder, limitMs);
}
