#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

// Records given as JSON on the command line (cli/JsonAssignments.h): `apply` stores those of
// a file or of standard input into a save as set stores its assignments; `edit` opens the
// save's dump in the user's text editor and applies what was changed in it.
int applyCommand(const QStringList& arguments, CommandContext& c);
int editCommand(const QStringList& arguments, CommandContext& c);
