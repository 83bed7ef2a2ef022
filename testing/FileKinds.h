#pragma once

// Files that are no regular file, for the tests, on each system.
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN

// Windows has no fifo in a folder: a case that needs one is left out there.
#define HAVENTIDE_MAKE_FIFO(path) QSKIP("Windows has no fifo in a folder")

// A device that a name in a folder of files may stand for.
inline QString deviceFile() {
    return QStringLiteral("NUL");
}

#else

#include <sys/stat.h>

#define HAVENTIDE_MAKE_FIFO(path) QCOMPARE(::mkfifo(qPrintable(path), 0666), 0)

// Reads without end.
inline QString deviceFile() {
    return QStringLiteral("/dev/zero");
}

#endif
