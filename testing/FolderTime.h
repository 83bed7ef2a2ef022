#pragma once

// Sets when a folder was last modified, for the tests, on each system: Qt sets a file's times
// only through the open file, and a folder cannot be opened as one.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "save/files/RegularFile.h"

#include <windows.h>

inline bool setModificationTime(const QString& folder, const QDateTime& time) {
    const HANDLE h = ::CreateFileW(systemName(folder).c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    constexpr qint64 EpochFrom1601 = 11'644'473'600'000; // ms from 1601 to 1970
    const quint64 ticks = quint64(time.toMSecsSinceEpoch() + EpochFrom1601) * 10'000; // of 100 ns
    const FILETIME modified{DWORD(ticks), DWORD(ticks >> 32)};
    const bool set = ::SetFileTime(h, nullptr, nullptr, &modified) != 0;
    ::CloseHandle(h);
    return set;
}

#else

#include <fcntl.h>
#include <sys/stat.h>

inline bool setModificationTime(const QString& folder, const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1'000'000}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0;
}

#endif
