#pragma once

#include "save/files/RegularFile.h"

#include <QString>

// The file a name stands for, taken once: every read, lock, backup, temporary file and write of
// a save or GAME.DAT goes to this path, beside the real file, not beside a link to it. A POSIX
// and a Windows half.

// Whether the system has exactly the name Qt gives: false where a character stands for bytes
// that are not valid UTF-8 (U+FFFD) and an entry of its folder reads the same with other bytes,
// or, on Windows, for a name the system cannot take (an unpaired surrogate, a wildcard).
bool isExactName(const QString& name);

struct RealFile {
    QString path; // links resolved, folders included; empty when refused
    OpenProblem problem = OpenProblem::None;
};
enum class IfMissing { Refuse, Allow };

// The real file of `name`, its links followed one by one. A link the system makes for an open
// stream (/dev/stdin, /proc/self/fd/0) names no file in a folder and is refused as no regular
// file. With IfMissing::Allow a name of no file gives the path where it would be made.
RealFile realFile(const QString& name, IfMissing ifMissing = IfMissing::Refuse);
