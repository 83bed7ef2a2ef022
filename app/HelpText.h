#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The help text of the HELP page: the text file `readme`, looked up in the working folder
// first, as always, and then where an installed editor keeps it.
namespace helptext {

// The largest help text read, 1 MiB: a help text holds a few kilobytes, and a larger file
// named readme is something else.
inline constexpr qint64 MaxSize = 1024 * 1024;

// The folders that may hold `readme`, in the order they are tried: the working folder, the
// executable's folder, the application's data folders (~/.local/share/haventide-editor,
// /usr/share/haventide-editor, ...) and the data folder of the tree the editor is installed
// in (bin/../share/haventide-editor).
QStringList folders();

// The path of `readme` in the first of `folders` that holds an entry of that name; empty if
// none does. An entry that is no readable help text is not passed over: read() refuses it.
QString locate(const QStringList& folders);

// The lines of the file as single-byte Windows-1252 text, joined by '\n', with no break after
// the last line. Nothing for an empty path, a file that is no regular file (a fifo is opened
// without waiting for a writer), a file larger than MaxSize, or one that cannot be read.
std::optional<QString> read(const QString& path);

} // namespace helptext
