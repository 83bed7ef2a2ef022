#pragma once

#include <QString>
#include <QStringView>

// Text that a save or a user gave, made safe to print on a terminal: a name may hold any byte,
// and an escape character in a ship's name must not reach the terminal as a command. JSON
// output keeps the text exact; only the text output goes through these.
namespace printable {

// Control characters (C0, DEL and C1) as \xHH, and the backslash that would make that
// ambiguous as \\; every other character as it is.
QString escaped(QStringView text);

// In double quotes, escaped, a double quote inside as \": a name as the text output shows it.
QString quoted(QStringView text);

// An argument quoted in a message: escaped, cut to a readable length with "…" where it is
// longer, in single quotes.
QString argument(QStringView text);

} // namespace printable
