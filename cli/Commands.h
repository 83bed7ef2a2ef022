#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>

// The command line companion: `haventide-cli COMMAND [OPTIONS] ...`. Runs the command that
// `arguments` name (the program's name first, as QCoreApplication::arguments() gives them)
// and returns the exit status: 0, 1 where the command reports a difference or a finding, and
// 2 for bad input or a file that cannot be read or written, with one line on `err`.
// `beforeWriting`, if given, runs where set has read and changed the save and is about to write
// it: there another program's write is what set must not overwrite.
int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
               const std::function<void()>& beforeWriting = {});

// The names of the commands, in the order of the overview.
QStringList commandNames();
