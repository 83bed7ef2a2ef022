#pragma once

#include <QStringList>
#include <QTextStream>

// The command line companion: `haventide-cli COMMAND [OPTIONS] ...`. Runs the command that
// `arguments` name (the program's name first, as QCoreApplication::arguments() gives them)
// and returns the exit status: 0, 1 where the command reports a difference or a finding, and
// 2 for bad input or a file that cannot be read or written, with one line on `err`.
int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
