#pragma once

#include "save/StepStores.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

// The unsaved work of a save, kept in the user's data folder while the document differs from
// the file, so that a closed window, an Exit or a crash loses nothing: the save's real path,
// what the file was when it was loaded, and the steps from that file to the edits as the
// player left them, as field stores that can be carried onto the file as it is at the next
// load. One file per save, written by appending one record per step.
struct UnsavedWork {
    QString savePath;
    qint64 fileSize = -1; // of the save when it was loaded or last saved
    QDateTime fileModified;
    QByteArray fileHash;     // of its bytes then, if taken
    QDateTime when;          // of the last record kept
    QList<StepStores> steps; // those after `position` were undone
    int position = 0;

    // The steps up to the current one: what a restore carries onto the file.
    QList<StepStores> current() const { return steps.mid(0, position); }
};

namespace unsaved {

// $XDG_DATA_HOME/haventide/unsaved (~/.local/share/haventide/unsaved), on Windows
// %LOCALAPPDATA%\haventide\unsaved.
QString folder();
// The file in folder() for the save whose real file is `realSavePath`: a hash of the path, and
// the save's file name to be read by a person.
QString fileFor(const QString& realSavePath);

// What is kept for the save named `savePath` (followed to its real file), if anything; where a
// file is there but is not trusted (damaged, foreign, kept for another save), `ignored` says
// why and no work is given.
struct Pending {
    std::optional<UnsavedWork> work;
    QString ignored;
};
Pending pending(const QString& savePath);
// Drops what is kept for the save named `savePath`.
void discard(const QString& savePath);

// The file's bytes read back: a damaged or foreign file gives no work and the reason; a last
// record cut short (a kill during its write) is left out, the records before it kept.
struct Reading {
    std::optional<UnsavedWork> work;
    QString problem;
};
Reading readWork(const QByteArray& bytes);

// The writer of one save's file: started (or compacted) whole through AtomicWrite, then
// appended to, record by record, through a file opened with links refused.
class Store {
public:
    explicit Store(QString realSavePath);
    bool isOpen() const { return file_.isOpen(); }
    qint64 size() const { return size_; }

    // Writes the file anew: the header of `work`, its steps and its position.
    bool rewrite(const UnsavedWork& work);
    // Appends step `index` (the steps from it on are dropped; the position goes after it).
    bool appendStep(int index, const StepStores& step);
    bool appendPosition(int position);
    // The file goes; the store is closed until the next rewrite.
    void remove();

private:
    // The step's record after the records of the words it is the first to use.
    QByteArray stepRecord(int index, const StepStores& step);
    quint32 word(const QString& text, QByteArray& out);
    void forgetWords();
    const QString& path(); // of the file, found when first needed
    bool append(const QByteArray& records);

    QString savePath_, path_; // path_ once found
    QFile file_;
    qint64 size_ = 0;
    QHash<QString, quint32> words_; // the texts defined in the file, by their number
    std::array<std::pair<QString, quint32>, 4> recentWords_; // the last looked up, held
    size_t nextRecent_ = 0;
};

} // namespace unsaved
