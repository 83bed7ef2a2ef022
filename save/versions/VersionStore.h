#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Every version of a save (or of GAME.DAT) kept, in the user's data folder:
// $XDG_DATA_HOME/haventide/versions/ (~/.local/share/haventide/versions/, on Windows
// %LOCALAPPDATA%\haventide\versions\), one folder per file, named by a hash of its real path and
// its file name, never in the game's folder. A version is a plain copy of the file's bytes, so
// that it can be copied back by hand; its file name tells its place, when it was kept, by whom
// and the hash of its bytes:
//   000007-20261217T101500123Z-editor-<64 hex digits of the hash>.gam
// Folders 0700, files 0600, written whole through the one atomic writer (a link at a name is
// replaced, never followed). A name in the folder that is no such version, a link, or a file
// whose bytes are not those it was kept with is ignored and told, never read back.
namespace versions {

// The program whose write the version was kept before: the window (its Save, the Levels page's
// Save Game.Dat), the command line (set), or a restore of another version. A version kept as
// the program first read the file is `asRead`.
enum class By { Editor, CommandLine, Restore };
QString byName(By by); // "editor", "command line", "restore"

struct Version {
    int number = 0; // from 1, oldest first; stable while the versions before it stay
    QString path;   // the plain copy
    QDateTime kept; // UTC
    qint64 size = 0;
    QByteArray hash; // FileStamp::hashOf of its bytes
    By by = By::Editor;
    bool asRead = false;
};

// A name in a file's folder that is not used, and why.
struct Ignored {
    QString path;
    QString why;
};

struct Listing {
    QList<Version> versions; // oldest first
    QList<Ignored> ignored;
};

// How many versions are kept: the oldest always, then the newest `newest`, and of these the
// older ones go first where the file's folder would be `mostBytes` or larger. From the one
// settings file: versions/newest (30) and versions/mostMiB (200).
struct Limits {
    int newest = 30;
    qint64 mostBytes = 200LL * 1024 * 1024;
    static Limits fromSettings();
};

// $XDG_DATA_HOME/haventide/versions.
QString root();

// The versions of one file, by its real path (RealFile).
class VersionStore {
public:
    explicit VersionStore(const QString& realPath);
    const QString& folder() const { return folder_; }

    // The versions by their names and sizes, oldest first, and the names that are not used.
    // Reads no version's bytes.
    Listing list() const;

    // Keeps `bytes` as the newest version unless the folder holds these bytes already (a
    // version is kept once: found by the hash in its name, then compared byte for byte), then
    // drops what the limits no longer keep. `hash` is FileStamp::hashOf(bytes), if the caller
    // has it. Failed: the folder or the version could not be written; nothing is then in the
    // folder that was not before.
    enum class Kept { Written, AlreadyKept, Failed };
    Kept keep(QByteArrayView bytes, By by, bool asRead = false, QByteArray hash = {},
              const Limits& limits = Limits::fromSettings()) const;

    // The bytes of a version, checked against its size and hash; a version that is a link, no
    // regular file or whose bytes are not those it was kept with is refused with the reason.
    struct Read {
        std::optional<QByteArray> bytes;
        QString refused;
    };
    Read read(const Version& version) const;
    // Version `number` of list(), read; a number that lists none is refused.
    Read read(int number) const;

    // Why keep() failed, for the messages: the folder that could not be written.
    QString whyNotKept() const;

private:
    QString folder_, suffix_;
};

} // namespace versions
