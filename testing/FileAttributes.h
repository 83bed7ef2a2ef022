#pragma once

// The attributes of a file on Windows (read-only, hidden, archive, ...), for the tests.
#include "save/files/RegularFile.h"

#include <QString>
#include <windows.h>

inline DWORD attributesOf(const QString& path) {
    return ::GetFileAttributesW(systemName(path).c_str());
}

inline bool setAttributes(const QString& path, DWORD attributes) {
    return ::SetFileAttributesW(systemName(path).c_str(), attributes) != 0;
}
