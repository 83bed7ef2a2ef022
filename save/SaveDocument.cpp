#include "save/SaveDocument.h"

#include "save/files/RegularFile.h"
#include "save/index/Records.h"
#include "save/records/Player.h"

#include <QCoreApplication>
#include <QFile>

using fields::RecordKind;

namespace {

const listlayout::KindLayout& layoutOf(const SaveDocument& d, RecordKind kind) {
    return d.layout().of(listlayout::Kind(static_cast<int>(kind)));
}

// The bytes of `a` and `b` differ from `from` to `to`, also where only one of them has bytes.
bool differ(QByteArrayView a, QByteArrayView b, qint64 from, qint64 to) {
    if (to <= from) return false;
    if (to > a.size() || to > b.size()) return true;
    return a.sliced(from, to - from) != b.sliced(from, to - from);
}

} // namespace

// The records that a step stored into, in the order of their first store, with the keys of
// the fields stored: what the change notices tell. A batch stores into thousands of records.
class SaveDocument::StoredRecords {
public:
    explicit StoredRecords(qsizetype stores) { places_.reserve(stores); }
    void add(RecordKind kind, int entry, const fields::Field* field) {
        if (records_.isEmpty() || records_.last().kind != kind || records_.last().entry != entry) {
            const quint64 key = (quint64(kind) << 32) | quint32(entry);
            const auto known = places_.constFind(key);
            if (known != places_.cend()) {
                records_[*known].keys.append(field->key);
                return;
            }
            places_.insert(key, records_.size());
            // The one key of most records shares the list of its field: no list is made.
            records_.append({kind, entry, oneKey(field)});
            return;
        }
        records_.last().keys.append(field->key);
    }
    template <typename Tell> void tell(Tell tellOne) const {
        for (const Record& r : records_)
            tellOne(r.kind, r.entry, r.keys);
    }

private:
    const QStringList& oneKey(const fields::Field* field) {
        if (field != lastField_) {
            lastField_ = field;
            lastKey_ = QStringList{field->key};
        }
        return lastKey_;
    }

    struct Record {
        RecordKind kind;
        int entry;
        QStringList keys;
    };
    QList<Record> records_;
    QHash<quint64, qsizetype> places_; // of each record in records_, by kind and entry
    const fields::Field* lastField_ = nullptr;
    QStringList lastKey_;
};

TSaveImage::LoadResult SaveDocument::load(const QString& path, TSaveImage::Access access,
                                          NoSection noSection) {
    emit aboutToLoad();
    TSaveImage previous = image_; // its bytes shared, not copied: a load replaces them whole
    const Picks picked = picks();
    TSaveImage::LoadResult result = image_.load(path, access);
    if (result.status != TSaveImage::LoadStatus::Loaded) return result;
    index_.scanAll();
    if (noSection == NoSection::Refuse && index_.foundNoSection()) {
        putBack(std::move(previous), picked);
        return {TSaveImage::LoadStatus::CannotOpen, {}, {}, OpenProblem::NoSection};
    }
    stamp_ = result.stamp;
    journal_.clear();
    position_ = cleanPosition_ = 0;
    mergeOpen_ = false;
    backupDue_ = asLoadedDue_ = true;
    trusted_ = {};
    emit loaded();
    emit historyChanged();
    emit modifiedChanged(false);
    emit layoutLockChanged();
    return result;
}

SaveDocument::Picks SaveDocument::picks() const {
    Picks picked;
    for (int p = 0; p < int(picked.size()); ++p)
        picked[p] = index_.currentEntry(Picker(p));
    return picked;
}

void SaveDocument::putBack(TSaveImage previous, const Picks& picked) {
    image_ = std::move(previous);
    index_.scanAll();
    for (int p = 0; p < int(picked.size()); ++p)
        if (picked[p]) index_.choose(Picker(p), *picked[p]);
}

SaveDocument::OnDisk SaveDocument::onDisk() const {
    if (!isLoaded()) return OnDisk::AsKnown;
    QFile file;
    if (openRegularFile(file, image_.filePath(), QIODevice::ReadOnly) != OpenProblem::None)
        return OnDisk::Unreadable;
    if (stillAsStamped(file, stamp_)) return OnDisk::AsKnown;
    TSaveImage now;
    if (now.load(image_.filePath(), TSaveImage::Access::ReadOnly).status !=
        TSaveImage::LoadStatus::Loaded)
        return OnDisk::Unreadable;
    TSectionIndex sections(now);
    sections.scanAll();
    return sections.foundNoSection() ? OnDisk::NoSave : OnDisk::Changed;
}

std::optional<TSaveRecord> SaveDocument::writable(RecordKind kind, int entry) {
    if (const std::optional<Picker> picker = fields::pickerOf(kind))
        return entryRecord(image_, index_, *picker, entry);
    return playerRecord(image_, index_, entry);
}

std::optional<const TSaveRecord> SaveDocument::record(RecordKind kind, int entry) const {
    // The record only reads: the image is the document's, which alone writes it.
    if (std::optional<TSaveRecord> r = const_cast<SaveDocument*>(this)->writable(kind, entry))
        return *r;
    return std::nullopt;
}

std::optional<const TSaveRecord> SaveDocument::current(Picker picker) const {
    // As record(): for reading only.
    return currentRecord(const_cast<TSaveImage&>(image_), index_, picker);
}

QString SaveDocument::label(RecordKind kind, int entry) const {
    if (const std::optional<Picker> picker = fields::pickerOf(kind))
        return index_.labels(*picker).value(entry);
    const std::optional<const TSaveRecord> r = record(kind, entry);
    return r ? player::name(*r) : QString();
}

int SaveDocument::entryCount(RecordKind kind) const {
    if (const std::optional<Picker> picker = fields::pickerOf(kind))
        return int(index_.labels(*picker).size());
    return index_.playerRecord(0) ? player::Count : 0;
}

bool SaveDocument::isLocked(RecordKind kind) const {
    return !layoutOf(*this, kind).recognised() && !trusted_[size_t(kind)];
}

QString SaveDocument::lockedWhy(RecordKind kind) const {
    if (!isLocked(kind)) return {};
    return QCoreApplication::translate(
               "SaveDocument", "%1s are shown, never written, as their list is not the one the "
                               "save format describes (%2)")
        .arg(fields::kindName(kind), layoutOf(*this, kind).why);
}

void SaveDocument::trustLayout(RecordKind kind) {
    if (trusted_[size_t(kind)]) return;
    trusted_[size_t(kind)] = true;
    emit layoutLockChanged();
}

void SaveDocument::trustLayout() {
    for (const RecordKind kind : fields::RecordKinds)
        trustLayout(kind);
}

std::optional<QString> SaveDocument::replacementRefusal(const SaveDocument& version) const {
    const QByteArrayView now(image_.bytes()), then(version.image_.bytes());
    for (const RecordKind kind : fields::RecordKinds) {
        const listlayout::KindLayout &here = layoutOf(*this, kind),
                                     &there = layoutOf(version, kind);
        if (trusted_[size_t(kind)] || (here.recognised() && there.recognised())) continue;
        if (!differ(now, then, here.spanFrom, here.spanTo) &&
            !differ(now, then, there.spanFrom, there.spanTo))
            continue;
        const listlayout::KindLayout& odd = here.recognised() ? there : here;
        return QCoreApplication::translate(
                   "SaveDocument",
                   "the version differs from the save in its %1s, and %1s are shown, never "
                   "written, as %2 list is not the one the save format describes (%3)")
            .arg(fields::kindName(kind),
                 here.recognised() ? QCoreApplication::translate("SaveDocument", "the version's")
                                   : QCoreApplication::translate("SaveDocument", "the save's"),
                 odd.why);
    }
    return std::nullopt;
}

std::optional<QString> SaveDocument::refusal(const EditGroup& group) const {
    if (!group.stores.isEmpty() && isLocked(group.kind)) return lockedWhy(group.kind);
    for (const FieldStore& s : group.stores) {
        if (!s.field->locked) continue;
        const std::optional<const TSaveRecord> r = record(group.kind, s.entry);
        if (r && s.field->locked(*r))
            return QStringLiteral("%1 %2 \"%3\" %4")
                .arg(fields::kindName(group.kind))
                .arg(s.entry + 1)
                .arg(label(group.kind, s.entry), QString::fromUtf8(s.field->lockedWhy));
    }
    return std::nullopt;
}

bool SaveDocument::apply(const EditGroup& group) {
    return apply({group}, group.description, group.mergeKey);
}

bool SaveDocument::apply(const QList<EditGroup>& groups, const QString& description,
                         quint32 mergeKey) {
    for (const EditGroup& g : groups)
        if (refusal(g)) return false;
    rememberFileHash();
    Journal::Step step{description, mergeKey, {}};
    qsizetype stores = 0;
    for (const EditGroup& g : groups)
        stores += g.stores.size();
    StoredRecords stored(stores);
    for (const EditGroup& g : groups)
        storeGroup(g, step, stored);
    if (groups.size() > 1) step = merged({}, step); // a field stored twice is one change
    if (!step.changes.isEmpty()) addStep(step, mergeKey);
    stored.tell([&](RecordKind kind, int entry, const QStringList& keys) {
        emit changed(kind, entry, keys);
    });
    return true;
}

void SaveDocument::storeGroup(const EditGroup& group, Journal::Step& step, StoredRecords& stored) {
    step.changes.reserve(step.changes.size() + group.stores.size());
    for (const FieldStore& s : group.stores) {
        std::optional<TSaveRecord> r = writable(group.kind, s.entry);
        if (!r) continue;
        const fields::Field& f = *s.field;
        std::array<char, 8> before{};
        const QByteArrayView was = r->bytes(f.offset, f.width);
        std::copy(was.begin(), was.end(), before.begin());
        const qint32 shownBefore = f.shown(*r);
        f.store(*r, s.value);
        // Taken anew: a store may have moved the image's bytes (a copy of them was shared).
        const QByteArrayView now = r->bytes(f.offset, f.width);
        if (!std::equal(now.begin(), now.end(), before.begin()))
            step.changes.append({group.kind, s.entry, &f, r->base() + f.offset,
                                 QByteArray(before.data(), now.size()), now.toByteArray(),
                                 shownBefore, f.shown(*r)});
        stored.add(group.kind, s.entry, &f);
    }
}

void SaveDocument::addStep(const Journal::Step& step, quint32 mergeKey) {
    const bool merge = mergeKey != 0 && mergeOpen_ && position_ == journal_.count() &&
                       position_ > 0 && journal_.mergeKey(position_ - 1) == mergeKey;
    if (merge) {
        const Journal::Step both = merged(journal_.step(position_ - 1), step);
        if (both.changes.isEmpty()) { // the bar is back where it started
            journal_.truncate(position_ - 1);
            mergeOpen_ = false;
            setPosition(position_ - 1);
            return;
        }
        journal_.replaceLast(both); // with its description: the one of the last position
        emit historyChanged();
        return;
    }
    journal_.truncate(position_);
    if (cleanPosition_ > position_) cleanPosition_ = -1; // the file's bytes cannot come back
    journal_.append(step);
    mergeOpen_ = mergeKey != 0;
    setPosition(position_ + 1);
}

void SaveDocument::setPosition(int position) {
    const bool wasModified = isModified();
    position_ = position;
    emit historyChanged();
    if (isModified() != wasModified) emit modifiedChanged(isModified());
}

bool SaveDocument::undo() {
    if (!canUndo()) return false;
    rememberFileHash();
    mergeOpen_ = false;
    const Journal::Step step = journal_.step(position_ - 1);
    setPosition(position_ - 1);
    restore(step, false);
    return true;
}

bool SaveDocument::redo() {
    if (!canRedo()) return false;
    rememberFileHash();
    mergeOpen_ = false;
    const Journal::Step step = journal_.step(position_);
    setPosition(position_ + 1);
    restore(step, true);
    return true;
}

void SaveDocument::restore(const Journal::Step& step, bool after) {
    if (step.changes.size() == 1 && !step.changes.first().field) {
        putImage(after ? step.changes.first().after : step.changes.first().before);
        emit imageReplaced();
        return;
    }
    StoredRecords stored(step.changes.size());
    const auto put = [&](const Journal::Change& c) {
        putBytes(c.offset, after ? c.after : c.before);
        stored.add(c.kind, c.entry, c.field);
    };
    // Undone last change first, so that a field changed twice gets its first bytes back.
    if (after)
        std::for_each(step.changes.begin(), step.changes.end(), put);
    else
        std::for_each(step.changes.rbegin(), step.changes.rend(), put);
    stored.tell([&](RecordKind kind, int entry, const QStringList& keys) {
        emit changed(kind, entry, keys);
    });
}

void SaveDocument::putBytes(qint32 offset, QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        image_.writeByte(offset + qint32(i), quint8(bytes[i]));
}

void SaveDocument::rememberFileHash() {
    // Before the first change since the load or the save the image still holds the file's bytes.
    if (!stamp_.hash && !isModified()) stamp_.hash = FileStamp::hashOf(image_.bytes());
}

SaveDocument::SaveStatus SaveDocument::save(IfChanged ifChanged, BackupPolicy policy,
                                            const WriteLock* held) {
    if (!isLoaded()) return SaveStatus::NothingLoaded;
    rememberFileHash();
    const bool backup = backupDue_ && policy == BackupPolicy::WhenDue;
    lastSave_ = image_.save(backup ? TSaveImage::Backup::Keep : TSaveImage::Backup::None,
                            ifChanged == IfChanged::Refuse ? &stamp_ : nullptr, held,
                            [this](const QByteArray& onDisk, const QByteArray& hash) {
                                return keepVersion(onDisk, hash);
                            });
    // A save that did not get through keeps the backup due: the one that does keeps what it
    // overwrites.
    if (lastSave_.status != SaveStatus::Saved) return lastSave_.status;
    if (lastSave_.backupWritten) backupDue_ = false;
    asLoadedDue_ = false;
    stamp_ = lastSave_.written;
    mergeOpen_ = false;
    const bool wasModified = isModified();
    cleanPosition_ = position_;
    if (wasModified) emit modifiedChanged(false);
    return SaveStatus::Saved;
}

QString SaveDocument::keepVersion(const QByteArray& onDisk, const QByteArray& hash) const {
    const versions::VersionStore store(image_.filePath());
    using Kept = versions::VersionStore::Kept;
    // The file as loaded first, where another program wrote it since (an overwrite asked for).
    const bool asLoaded = asLoadedDue_ && stamp_.hash && !stamp_.hash->isEmpty();
    if (asLoaded && *stamp_.hash != hash &&
        store.keep(bytesAsLoaded(), versionsBy_, true, *stamp_.hash) == Kept::Failed)
        return store.whyNotKept();
    if (store.keep(onDisk, versionsBy_, asLoaded && *stamp_.hash == hash, hash) == Kept::Failed)
        return store.whyNotKept();
    return {};
}

QByteArray SaveDocument::bytesAsLoaded() const {
    SaveDocument scratch;
    scratch.takeAsLoaded(*this);
    return scratch.image_.bytes();
}

void SaveDocument::takeAsLoaded(const SaveDocument& other) {
    image_ = other.image_; // shared until the first byte put back
    for (int i = other.position_ - 1; i >= 0; --i) {
        const Journal::Step step = other.journal_.step(i);
        for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c)
            if (c->field)
                putBytes(c->offset, c->before);
            else
                image_.replaceBytes(c->before);
    }
    readAloneFromImage();
}

void SaveDocument::takeVersion(const SaveDocument& other, const QByteArray& bytes) {
    image_ = other.image_;
    image_.replaceBytes(bytes);
    readAloneFromImage();
}

void SaveDocument::readAloneFromImage(bool scan) {
    if (scan) index_.scanAll();
    stamp_ = {};
    journal_.clear();
    position_ = cleanPosition_ = 0;
    mergeOpen_ = backupDue_ = asLoadedDue_ = false;
}

ReplayReport SaveDocument::replay(const QList<StepStores>& steps, const ReplayChoices& choices) {
    return history::replayOnto(*this, steps, choices);
}

ReplayReport SaveDocument::previewReplay(const QList<StepStores>& steps,
                                         const ReplayChoices& choices) const {
    SaveDocument scratch;
    scratch.takeScratchOf(*this);
    return history::replayOnto(scratch, steps, choices);
}

void SaveDocument::takeScratchOf(const SaveDocument& other) {
    image_ = other.image_;
    index_.takeScans(other.index_);
    readAloneFromImage(false);
    trusted_ = other.trusted_;  // a plan refuses what the document would refuse
    stamp_.hash = QByteArray(); // it has no file: no hash of the file's bytes is taken
}

SaveDocument::Reloaded SaveDocument::reload(const QList<StepStores>& steps,
                                            const ReplayChoices& choices) {
    if (!isLoaded()) return {{TSaveImage::LoadStatus::CannotOpen, {}, {}, OpenProblem::None}, {}};
    const LabelledPicks picked = labelledPicks(); // to be found again in the new file
    const QString name = path(); // a copy: the load replaces the image that holds it
    // A lock lifted stays lifted for a list found again as it was: the same file, rewritten.
    std::array<std::optional<QString>, listlayout::KindCount> trusted;
    for (const RecordKind kind : fields::RecordKinds)
        if (trusted_[size_t(kind)]) trusted[size_t(kind)] = layoutOf(*this, kind).why;
    Reloaded r{load(name,
                    isReadOnly() ? TSaveImage::Access::ReadOnly : TSaveImage::Access::ReadWrite,
                    NoSection::Refuse),
               {}};
    r.report.stepsGiven = int(steps.size());
    if (r.load.status != TSaveImage::LoadStatus::Loaded) return r;
    for (const RecordKind kind : fields::RecordKinds)
        if (trusted[size_t(kind)] == layoutOf(*this, kind).why) trusted_[size_t(kind)] = true;
    emit layoutLockChanged();
    chooseAgain(picked);
    r.report = replay(steps, choices);
    emit reloaded();
    return r;
}

SaveDocument::LabelledPicks SaveDocument::labelledPicks() const {
    LabelledPicks picked;
    for (const RecordKind kind : fields::RecordKinds)
        if (const std::optional<Picker> picker = fields::pickerOf(kind))
            if (const std::optional<int> entry = index_.currentEntry(*picker))
                picked[size_t(kind)] = {*entry, label(kind, *entry)};
    return picked;
}

void SaveDocument::chooseAgain(const LabelledPicks& picked) {
    for (const RecordKind kind : fields::RecordKinds) {
        const auto& was = picked[size_t(kind)];
        if (!was) continue;
        if (const std::optional<int> entry =
                history::matchedEntry(*this, kind, was->first, was->second))
            index_.choose(*fields::pickerOf(kind), *entry);
    }
}

void SaveDocument::putImage(const QByteArray& bytes) {
    const LabelledPicks picked = labelledPicks();
    image_.replaceBytes(bytes);
    index_.scanAll();
    chooseAgain(picked);
    emit layoutLockChanged();
}

bool SaveDocument::replaceImage(const QByteArray& bytes, const QString& description) {
    if (!isLoaded() || isReadOnly() || bytes == image_.bytes()) return false;
    SaveDocument version;
    version.takeVersion(*this, bytes);
    if (replacementRefusal(version)) return false;
    rememberFileHash();
    const Journal::Change whole{RecordKind::Kontor, -1, nullptr, 0, image_.bytes(), bytes, 0, 0};
    putImage(bytes);
    addStep({description, 0, {whole}}, 0);
    emit imageReplaced();
    return true;
}
