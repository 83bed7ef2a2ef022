#pragma once

#include "save/files/FileTraits.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// The one writer of the files the user owns: a save, its backup, GAME.DAT, the editor's
// settings. The bytes go to a temporary file beside `path`, NAME.tmp-XXXXXX, which gets the
// traits and is put on the disk; `beforeRename` may still stop the write; then it is renamed
// over `path`, replacing whatever has that name (a link is replaced, never followed), and the
// folder is put on the disk, so that a power cut cannot take the new name back. A failure at
// any point leaves the old file whole and no temporary file; the temporary files of `path`
// that writers killed before their rename left, older than a minute, go first. `path` is the real
// file's (RealFile): the temporary file lies in its folder.
struct AtomicWrite {
    QString path;
    QByteArrayView bytes;
    std::optional<FileTraits> traits;
    // A backup must not be more readable than its save: the write fails where the traits cannot
    // be given. A save keeps the old permissions as far as the system lets it.
    bool traitsRequired = false;
    std::function<bool()> beforeRename;

    enum class Outcome { Written, Failed, Stopped };
    Outcome run() const;
};
