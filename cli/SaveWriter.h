#pragma once

#include "cli/CommandContext.h"
#include "save/SaveDocument.h"
#include "save/batch/Batch.h"
#include "save/files/WriteLock.h"

#include <QCommandLineOption>
#include <QString>
#include <optional>

// What the commands that change a save (set, apply, edit) share: their options, the save read
// to be written with its lock held, and the one way a plan of assignments is checked, stored
// as one step, written (SAVE.bak, the versions kept, a save that another program wrote since
// the read left alone) and told.
class SaveWriter {
public:
    explicit SaveWriter(CommandContext& c);

    // The options every such command takes; --allow-none is set's alone.
    const QCommandLineOption dryRun{"dry-run", "Tell the changes and write nothing."};
    const QCommandLineOption noBackup{"no-backup", "Do not keep the file as it was as SAVE.bak."};
    const QCommandLineOption strict{
        "strict", "Refuse a value that the page would store changed (Holz=999 stored as 255)."};
    // A kind whose list is not the one the save format describes is refused (info tells the
    // layout); this run writes into it all the same.
    const QCommandLineOption trustLayout{
        "trust-layout", "Store also into a kind whose list is not the one the save format "
                        "describes (see info), for this run: at the risk of writing into the "
                        "wrong places."};

    // Reads the save to be written, holding its lock from now to the write (unless a dry run):
    // a second writer waits, then reads what this one wrote. False with `status` set.
    bool open(const QString& path, int* status);
    // Reads it without the lock, for a command that reads long before it writes (edit), which
    // takes the lock with lock() then: the write leaves a save that changed since the read.
    bool openUnlocked(const QString& path, int* status);
    bool lock(int* status);

    SaveDocument& document() { return document_; }
    bool isDryRun() const { return c_.parser.isSet(dryRun); }

    // Stores the plan into the document as one step and writes it, or with --dry-run not, and
    // tells the changes (--json: {"changes": [...], "summary": ...}); where nothing changes, the
    // save is not written and "nothing changes" is told. A plan with problems, with values
    // stored changed under --strict, or a save that fails writes nothing and is told. Gives the
    // exit status.
    int write(const batch::Plan& plan);

private:
    int tell(const batch::Plan& plan);
    // Loads the save for writing, its layout trusted with --trust-layout.
    bool openDocument(const QString& path, int* status);

    CommandContext& c_;
    QString path_;
    SaveDocument document_;
    std::optional<WriteLock> lock_;
};
