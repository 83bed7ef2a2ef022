/*
 * Turns a plan of assignments into a written save, or into an account of why nothing was written.
 * open() or openUnlocked() loads the document first; after openUnlocked(), lock() is to be called
 * before the write. write() checks the plan, stores it in the document, saves and hands over to
 * tell() for the report. The steps share document_ and lock_, which stays empty in a dry run and
 * is otherwise passed on to the save.
 */
#include "cli/SaveWriter.h"

#include "cli/Assignments.h"
#include "cli/Changes.h"
#include "save/diff/Printable.h"
#include "save/files/RealFile.h"

#include <algorithm>

namespace {

QString changedWhileEdited(const QString& path) {
    return printable::escaped(path) + " changed while it was being edited";
}

// What a save that did not get through did and did not do: where SAVE.bak was written, it says
// so.
QString whyNotSaved(const SaveDocument& document, const QString& path) {
    const TSaveImage::SaveOutcome& outcome = document.lastSave();
    const QString backup = printable::argument(TSaveImage::backupPath(document.filePath()));
    QString what;
    switch (outcome.status) {
    case SaveDocument::SaveStatus::ChangedOnDisk:
        what = changedWhileEdited(path);
        break;
    case SaveDocument::SaveStatus::BackupFailed:
        what = "cannot write the backup " + backup;
        break;
    // These outcomes are told with outcome.why; one that falls to the default is told by the path
    // alone.
    case SaveDocument::SaveStatus::Locked:
    case SaveDocument::SaveStatus::CannotOpen:
    case SaveDocument::SaveStatus::VersionFailed:
        what = "cannot save " + printable::argument(path) + ": " + printable::escaped(outcome.why);
        break;
    default:
        what = "cannot save " + printable::argument(path);
        break;
    }
    return what + "; " + TSaveImage::whatWasLeft(outcome, backup);
}

} // namespace

// The context is held by reference and must outlive the writer.
SaveWriter::SaveWriter(CommandContext& c) : c_(c) {
    document_.keepVersionsAs(versions::By::CommandLine);
}

// The lock is tried before the read, so that another lock holder's write cannot fall between this
// read and the save.
bool SaveWriter::open(const QString& path, int* status) {
    path_ = path;
    const RealFile real = realFile(path);
    // A dry run, or a path that does not resolve, leaves lock_ empty, and the lock checks below
    // are skipped.
    if (real.problem == OpenProblem::None && !isDryRun()) lock_.emplace(real.path);
    // A file or folder that cannot be written is told as the open tells it.
    const bool locked = lock_ && lock_->acquire();
    if (!openDocument(path, status)) return false;
    if (lock_ && !locked) {
        *status = c_.fail("cannot change " + printable::argument(path) + ": " +
                          printable::escaped(lock_->why()) + "; nothing written");
        return false;
    }
    // If the path came to name another file after it was resolved for the lock, the lock is held
    // on the wrong one.
    if (lock_ && document_.filePath() != real.path) {
        *status = c_.fail(changedWhileEdited(path) + "; nothing written");
        return false;
    }
    return true;
}

bool SaveWriter::openUnlocked(const QString& path, int* status) {
    path_ = path;
    return openDocument(path, status);
}

bool SaveWriter::openDocument(const QString& path, int* status) {
    if (!c_.open(document_, path, status, TSaveImage::Access::ReadWrite)) return false;
    if (c_.parser.isSet(trustLayout)) document_.trustLayout();
    return true;
}

// Does not read the save again: a write made since openUnlocked() is left for save() to find,
// through IfChanged::Refuse.
bool SaveWriter::lock(int* status) {
    if (isDryRun() || lock_) return true;
    lock_.emplace(document_.filePath());
    if (!lock_->acquire()) {
        *status = c_.fail("cannot change " + printable::argument(path_) + ": " +
                          printable::escaped(lock_->why()) + "; nothing written");
        return false;
    }
    // The name that now stands for another file: the save read is not the one to write over.
    if (realFile(path_).path != document_.filePath()) {
        *status = c_.fail(changedWhileEdited(path_) + "; nothing written");
        return false;
    }
    return true;
}

int SaveWriter::write(const batch::Plan& plan) {
    if (!plan.ok()) {
        // Of three lines, the first two are told as they are and the third ends in "; nothing
        // written". A plan that is not ok must give at least one line, as last() needs it.
        const QStringList lines = problemLines(plan);
        for (const QString& line : lines.mid(0, lines.size() - 1))
            c_.fail(line);
        c_.fail(lines.last() + "; nothing written");
        if (std::any_of(std::begin(fields::RecordKinds), std::end(fields::RecordKinds),
                        [&](fields::RecordKind kind) { return document_.isLocked(kind); }))
            c_.err << "haventide-cli: --trust-layout stores into such a list all the same, at the "
                      "risk of writing into the wrong places\n";
        return CommandContext::Trouble;
    }
    // Told as they are stored; refused with --strict.
    for (const batch::Adjusted& a : plan.adjusted)
        c_.err << "haventide-cli: " << a.text() << '\n';
    if (c_.parser.isSet(strict) && !plan.adjusted.isEmpty())
        return c_.fail(QStringLiteral("%1 value(s) would be stored changed; nothing written")
                           .arg(plan.adjusted.size()));
    // A plan that changes no byte writes nothing: no save, no backup, no version.
    if (plan.preview.changes.isEmpty()) return tell(plan);
    // Done in a dry run too, because tell() takes the changes from the document. Up to here only
    // the copy in memory differs.
    if (!batch::store(document_, plan))
        return c_.fail("the assignments cannot be stored; nothing written");
    if (isDryRun()) return tell(plan);
    if (c_.beforeWriting) c_.beforeWriting();
    const auto backup = c_.parser.isSet(noBackup) ? SaveDocument::BackupPolicy::Never
                                                  : SaveDocument::BackupPolicy::WhenDue;
    const SaveDocument::SaveStatus saved =
        document_.save(SaveDocument::IfChanged::Refuse, backup, lock_ ? &*lock_ : nullptr);
    if (saved == SaveDocument::SaveStatus::Saved) { // the changes are told once they are written
        c_.saved = true;
        return tell(plan);
    }
    return c_.fail(whyNotSaved(document_, path_));
}

// The JSON has the same form for a dry run as for a real one; only the text output adds "would
// change".
int SaveWriter::tell(const batch::Plan& plan) {
    if (c_.parser.isSet(c_.json)) {
        QJsonObject told = changesJson(document_);
        told.insert("summary", plan.summary());
        c_.writeJson(told);
    } else if (plan.preview.changes.isEmpty()) {
        c_.out << "nothing changes\n";
    } else {
        printChanges(document_, c_.out);
        if (isDryRun()) c_.out << "would change " << plan.summary() << '\n';
    }
    return 0;
}
