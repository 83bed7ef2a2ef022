#pragma once

#include <QStringList>
#include <QTextStream>

// The words the shell's completion of haventide-cli offers, taken from the program so that
// they are always the installed program's: `haventide-cli --complete WHAT` (left out of
// --help) prints them one a line.
//   commands             the commands
//   options [COMMAND]    the options that the program's or the command's --help lists
//   arguments COMMAND    the names of the command's arguments as its usage line gives them;
//                        the last ends in "..." where it may be given more than once
//   kinds                the record kinds, as --kind and assignments name them
//   keys KIND            the field keys of the kind's catalogue
//   labels KIND SAVE     the entries of the kind in the save, as an assignment's selector names
//                        them by label (ship[Graue Gans], ship["7"]): the labels one record
//                        alone has
//   values KIND KEY      the values the field takes by name: its code table's names, true and
//                        false, or max and min
// Gives 0, or 2 with one line on `err` for what it does not know.
inline constexpr QLatin1StringView CompleteOption("--complete");
int printCompletion(const QStringList& what, QTextStream& out, QTextStream& err);
