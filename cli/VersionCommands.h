#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

// The kept versions of a save or of GAME.DAT on the command line (save/versions/): `versions`
// lists them, `restore` writes one of them back, and `diff` takes one as either side, SAVE@N.
int versionsCommand(const QStringList& arguments, CommandContext& c);
int restoreCommand(const QStringList& arguments, CommandContext& c);

// The file a side of diff names: a file, or SAVE@N for version N of SAVE (a file of that very
// name wins). Opens it into `save`; for a version of a file that is no save, gives its text
// in `text` instead (GAME.DAT, compared by lines). False with `status` set where it cannot.
bool openSide(CommandContext& c, const QString& side, SaveDocument& save,
              std::optional<QString>& text, int* status);
// What differs between two texts of GAME.DAT, told by lines; the exit status of diff.
int diffTexts(CommandContext& c, const QString& before, const QString& after);

// The numbers of the versions kept of `path`, for the shell's completion.
QStringList versionNumbers(const QString& path);
