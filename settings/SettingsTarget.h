#pragma once

#include <QString>

// Which GAME.DAT the Levels page may write. Until the user has confirmed a name in the dialog,
// its name is only the default "game.dat": a stray Save must not replace that file in the
// working folder with whatever is typed. A file that is there but could not be taken in (too
// large, unreadable) is no target either: the next Save would replace it with the empty memo.
// A name that names no file stays the target, so that Save creates it.
class SettingsTarget {
public:
    // The user confirmed a name in the dialog.
    void confirmed() { confirmed_ = true; }
    // Reading the confirmed file failed; `exists` tells whether there is a file of that name.
    void readFailed(bool exists) {
        if (exists) confirmed_ = false;
    }
    // Whether Save may write the dialog's name `name`.
    bool mayWrite(const QString& name) const { return confirmed_ && !name.isEmpty(); }

private:
    bool confirmed_ = false;
};
