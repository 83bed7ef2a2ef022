#pragma once

#include <QFileDevice>
#include <QString>
#include <optional>

// What a file that replaces a save or GAME.DAT keeps of the old one besides its bytes, with a
// POSIX and a Windows half: on POSIX systems its permission bits, owner and group, on Windows
// its attributes (hidden, system, archive, not indexed).
struct FileTraits {
#ifdef Q_OS_WIN
    quint32 attributes = 0;
#else
    uint uid = 0, gid = 0;
    uint mode = 0600; // the permissions of owner, group and others
#endif
};

// Of the opened file, taken on its handle; nothing if the system cannot tell.
std::optional<FileTraits> traitsOf(const QFileDevice& file);
// Of the file at `path`, following links; nothing if there is none.
std::optional<FileTraits> traitsOf(const QString& path);

// Gives the opened file these traits as far as the running user may. On POSIX systems root
// gives any owner and group; another user keeps the owner (its own) and gives a group it
// belongs to. False if the permission bits (on Windows the attributes) could not be given.
bool giveTraits(const QFileDevice& file, FileTraits traits);
