#pragma once

#include "save/EditGroup.h"
#include "save/Journal.h"
#include "save/SaveImage.h"
#include "save/StepStores.h"
#include "save/files/FileStamp.h"
#include "save/history/Replay.h"
#include "save/index/SectionIndex.h"
#include "save/versions/VersionStore.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

// The one save the editor has open: its bytes, the index of its sections and records, what
// the file was when it was loaded or last saved, and the history of the edits since the load.
// Loading, every change of a byte and saving go through it: the window, the command line, the
// fuzzers and the benchmarks use it alike. A change is an edit group; the document stores it
// through the catalogue fields' write operations, records it as one step, and tells what it
// changed with changed().
class SaveDocument : public QObject {
    Q_OBJECT
public:
    using Picker = TSectionIndex::Picker;
    using RecordKind = fields::RecordKind;

    explicit SaveDocument(QObject* parent = nullptr) : QObject(parent) {}

    // Reads the file whole and runs the five scans; a failed load leaves everything as it was.
    // A successful one starts a new history, and the first save after it keeps a backup.
    // With Access::ReadOnly the file need not be writable; such a document is not saved.
    // With NoSection::Refuse a file in which none of the sections of a save is found is not
    // loaded (CannotOpen, OpenProblem::NoSection): the open save, its picks and its history
    // stay as they were. The window refuses such a file; the command line looks at any file.
    enum class NoSection { Load, Refuse };
    TSaveImage::LoadResult load(const QString& path,
                                TSaveImage::Access access = TSaveImage::Access::ReadWrite,
                                NoSection noSection = NoSection::Load);
    bool isLoaded() const { return !image_.sourcePath().isEmpty(); }
    // What the real file holds now against what the document loaded or last saved: the same
    // bytes (a write of the editor's own is no change), another save, a file without any
    // section of a save, or nothing readable (gone, no regular file, too large).
    enum class OnDisk { AsKnown, Changed, NoSave, Unreadable };
    OnDisk onDisk() const;
    // The name it was loaded by, and the real file every write goes to.
    const QString& path() const { return image_.sourcePath(); }
    const QString& filePath() const { return image_.filePath(); }
    bool isReadOnly() const { return image_.isReadOnly(); }
    // What the file was when it was loaded or last saved; its hash once the first step is made.
    const FileStamp& stamp() const { return stamp_; }
    const TSaveImage& image() const { return image_; }
    const TSectionIndex& index() const { return index_; }

    // Makes entry `entry` the picker's current record; false (nothing changed) if unlisted.
    bool choose(Picker picker, int entry) { return index_.choose(picker, entry); }
    std::optional<int> currentEntry(Picker picker) const { return index_.currentEntry(picker); }
    // The record of a picker entry (players: 0 to 3), if it lies in the file; for reading.
    std::optional<const TSaveRecord> record(RecordKind kind, int entry) const;
    std::optional<const TSaveRecord> current(Picker picker) const;
    // How the user knows the record: a picker's label, a player's name.
    QString label(RecordKind kind, int entry) const;
    // The number of records of `kind`: a picker's entries, or 4 players if all are there.
    int entryCount(RecordKind kind) const;

    // The layout of each kind's list as the check at the last scan found it
    // (save/index/LayoutCheck.h).
    const listlayout::Report& layout() const { return index_.layout(); }
    // A kind whose list is not the one the format describes is shown, never written: every
    // group that stores into it is refused, unless its lock was lifted for this load.
    bool isLocked(RecordKind kind) const;
    // Why the kind is locked, in the words the refusals and the pages use; empty if it is not.
    QString lockedWhy(RecordKind kind) const;
    // Lifts the lock of `kind`, or of every kind, until the next load (the page's Edit anyway,
    // the command line's --trust-layout). A reload keeps it for a kind whose list is found
    // again as it was.
    void trustLayout(RecordKind kind);
    void trustLayout();
    // Why `version` (another version of this save, as takeVersion() makes it) may not be put
    // over the save: its bytes differ from the save's within the list of a kind that is locked
    // here or whose layout is not recognised in the version, unless that kind is trusted.
    std::optional<QString> replacementRefusal(const SaveDocument& version) const;

    // Why the group may not be stored (a natives' castle's garrison, a locked kind), or nothing.
    std::optional<QString> refusal(const EditGroup& group) const;
    // Stores the group, unless refused, and records the fields it changed as one step of the
    // history (none if it changed no byte). Emits changed() for every record it stored into.
    bool apply(const EditGroup& group);
    // Stores the groups in their order as one step with this description, unless any of them
    // is refused (then nothing is stored): a batch of many records, of any kinds. A field
    // stored by several groups is one change of the step, from its first bytes to its last.
    bool apply(const QList<EditGroup>& groups, const QString& description, quint32 mergeKey = 0);
    // Makes this document a scratch copy of `other` as it is now: its bytes, shared until the
    // first store, its records as scanned and its picks, with no file and no history. What
    // edits would do, for a preview; never saved.
    void takeScratchOf(const SaveDocument& other);

    // The history: the steps up to the current one can be undone, the ones after it redone.
    const Journal& journal() const { return journal_; }
    int position() const { return position_; }
    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < journal_.count(); }
    bool undo(); // puts back the bytes of the step before the current position
    bool redo();
    // The image differs from the file as it was loaded or last saved.
    bool isModified() const { return position_ != cleanPosition_; }
    // The position whose bytes the file on disk holds; -1 where those steps are gone.
    int cleanPosition() const { return cleanPosition_; }
    // The image made `bytes` whole (a version of this save, as the store of versions keeps
    // it) as one step of the history with this description, and the records scanned anew,
    // the chosen ones kept where their labels still stand. False where nothing would change
    // or the save may only be read, and where replacementRefusal() refuses the bytes.
    bool replaceImage(const QByteArray& bytes, const QString& description);

    // Makes this document `other` as its file was loaded: its bytes with every step up to its
    // current one undone, scanned afresh, with no history. For reading alone: never saved.
    void takeAsLoaded(const SaveDocument& other);
    // Makes this document `bytes` (a kept version of `other`'s save) under `other`'s path,
    // scanned afresh, with no history. For reading alone: never saved.
    void takeVersion(const SaveDocument& other, const QByteArray& bytes);

    // Edits carried onto another version of the same save (save/history/Replay.h): each store
    // of `steps` goes to the record of its kind whose label it names (at its entry where the
    // labels agree, else the one entry with that label) and is stored as an edit is, through
    // the catalogue field's write operation and the document's refusals; each step becomes
    // one step of the history after the current position (a step whose stores all changed no
    // byte makes none), so that each can be undone. A field whose value differs from the one
    // the player's first store of it started from (and from the player's) was changed by the
    // other program too: a conflict, in which the player's value wins unless `choices` keep
    // the file's. Stores that cannot be carried are skipped; the report lists them and the
    // conflicts with both values.
    ReplayReport replay(const QList<StepStores>& steps, const ReplayChoices& choices = {});
    // What replay() would carry, skip and find in conflict, the document left as it is.
    ReplayReport previewReplay(const QList<StepStores>& steps,
                               const ReplayChoices& choices = {}) const;
    // Loads the save anew from its name, as load() does with the document's access and
    // NoSection::Refuse (the file rewritten by another program: a new history, the backup due
    // again, the new file's stamp), chooses in each picker the record of the same label as
    // before, and replays `steps` onto it: the document is then modified against the new file
    // by the steps carried. A failed load leaves the document as it was and replays nothing.
    // The steps are usually the document's own up to its position, taken before:
    // history::stepStoresUpToPosition.
    struct Reloaded {
        TSaveImage::LoadResult load;
        ReplayReport report;
    };
    Reloaded reload(const QList<StepStores>& steps, const ReplayChoices& choices = {});

    enum class IfChanged { Refuse, Overwrite };
    using SaveStatus = TSaveImage::SaveStatus;
    enum class BackupPolicy { WhenDue, Never };
    // Writes the image over the file, holding the file's WriteLock (`held`, or one taken for
    // the save). With IfChanged::Refuse a file that changed since it was loaded or last saved
    // is left alone. The first save after a load first keeps the file as it is on disk then as
    // SAVE.bak, unless the policy says never. lastSave() tells the reason of a refusal and
    // whether SAVE.bak was written.
    SaveStatus save(IfChanged ifChanged = IfChanged::Refuse,
                    BackupPolicy policy = BackupPolicy::WhenDue, const WriteLock* held = nullptr);
    // Every save first keeps the file as it is on disk as a version (save/versions/), unless
    // the store holds those bytes already; the first save after a load keeps the file as it was
    // loaded too, where it differs. A version that cannot be kept stops the save
    // (VersionFailed). The versions are told as kept before a write of `by`.
    const TSaveImage::SaveOutcome& lastSave() const { return lastSave_; }
    bool backupDue() const { return backupDue_; }
    void keepVersionsAs(versions::By by) { versionsBy_ = by; }
    // The bytes of the file as it was loaded: made afresh from the bytes the history's steps put
    // back, as takeAsLoaded() makes them.
    QByteArray bytesAsLoaded() const;

signals:
    // A load is about to read a file: the save open until now is still the document's.
    void aboutToLoad();
    // A load replaced the save and started a new history: what was kept of the one before is
    // the old save's, not undone.
    void loaded();
    // The whole image was replaced (replaceImage(), or its Undo or Redo): every record may
    // be another.
    void imageReplaced();
    // A reload (reload()) loaded the same save again and carried the steps given onto it, or
    // none: the document's own work, not work of another time to be asked about.
    void reloaded();
    // The fields with these keys of one record were stored, by an edit, an undo or a redo.
    void changed(fields::RecordKind kind, int entry, const QStringList& keys);
    void modifiedChanged(bool modified);
    void historyChanged(); // a step was added, merged, dropped, undone or redone
    // A kind was locked or its lock lifted: after a load, a reload, a version put in, or
    // trustLayout().
    void layoutLockChanged();

private:
    // The current entries of the four pickers; the save that was open before a refused load
    // put back with them.
    using Picks = std::array<std::optional<int>, 4>;
    Picks picks() const;
    void putBack(TSaveImage previous, const Picks& picked);
    std::optional<TSaveRecord> writable(RecordKind kind, int entry);
    // The stamp's hash, taken from the image while the image still equals the file.
    void rememberFileHash();
    void addStep(const Journal::Step& step, quint32 mergeKey);
    class StoredRecords;
    // The group's stores, through the fields' write operations, with the changes they made.
    void storeGroup(const EditGroup& group, Journal::Step& step, StoredRecords& stored);
    void putBytes(qint32 offset, QByteArrayView bytes);
    // The image as it now stands scanned (unless its scans were taken), with no history, stamp
    // or backup: for reading alone.
    void readAloneFromImage(bool scan = true);
    // The image made `bytes`, scanned anew, the picks kept by their labels.
    void putImage(const QByteArray& bytes);
    // The current entries of the pickers with their labels, and those found again after the
    // records were scanned anew.
    using LabelledPicks =
        std::array<std::optional<std::pair<int, QString>>, std::size(fields::RecordKinds)>;
    LabelledPicks labelledPicks() const;
    void chooseAgain(const LabelledPicks& picked);
    // Writes the bytes of a step's changes, before or after, and tells the pages.
    void restore(const Journal::Step& step, bool after);
    void setPosition(int position);
    // Keeps the file's bytes on disk as a version before a save writes over them; the reason
    // where it cannot.
    QString keepVersion(const QByteArray& onDisk, const QByteArray& hash) const;

    TSaveImage image_;
    TSectionIndex index_{image_};
    std::array<bool, listlayout::KindCount> trusted_{}; // by RecordKind, until the next load
    FileStamp stamp_;
    Journal journal_;
    int position_ = 0;
    int cleanPosition_ = 0;  // -1: the steps that led to the file's bytes are gone
    bool mergeOpen_ = false; // the last step may take the next group of its key
    bool backupDue_ = false;
    bool asLoadedDue_ = false; // the file as loaded is not kept as a version yet
    versions::By versionsBy_ = versions::By::Editor;
    TSaveImage::SaveOutcome lastSave_{SaveStatus::NothingLoaded, false, {}, {}};
};
