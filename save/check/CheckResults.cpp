#include "save/check/CheckResults.h"

#include "save/diff/Printable.h"
#include "save/diff/ShownValues.h"

#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <iterator>

using fields::RecordKind;

namespace {

// A step that stores into more records than this, with rows to add or drop for more than this
// many of them, has its rows made in one pass and told as a new table: inserting them record
// by record would move the rows after each, tens of thousands on the largest save.
constexpr int FewMoves = 16;
// A step that stores into more than a third of the save's records is checked whole.
constexpr size_t WholeShare = 3;

// Where a row stands among the rows of checkSave(): the missing sections first, then kind
// after kind its list's findings, its records' fields' findings by entry and field, and its
// names' findings by entry and section; the notes by kind, entry and field.
struct Place {
    int kind;
    int part; // 0 the list, 1 the fields, 2 the names
    int entry;
    int within;
    auto operator<=>(const Place&) const = default;
};

int sectionNumber(const sections::Section* s) {
    return s ? int(s - std::begin(sections::All)) : -1;
}

Place placeOf(const Finding& f) {
    if (f.record) {
        const RecordName& r = *f.record;
        if (f.field) return {int(r.kind), 1, r.number, fields::indexInCatalogue(r.kind, f.field)};
        return {int(r.kind), 2, r.number, sectionNumber(f.section)};
    }
    if (f.list) return {int(*f.list), 0, 0, 0};
    return {-1, 0, 0, sectionNumber(f.section)};
}

bool inOrder(const QList<Finding>& list) {
    return std::is_sorted(list.begin(), list.end(), [](const Finding& a, const Finding& b) {
        return placeOf(a) < placeOf(b);
    });
}

// The rows of the fields of one record: entry `number`, counted from 1.
std::pair<qsizetype, qsizetype> rowsOf(const QList<Finding>& list, RecordKind kind, int number) {
    const Place from{int(kind), 1, number, INT_MIN}, to{int(kind), 1, number, INT_MAX};
    const auto first =
        std::lower_bound(list.begin(), list.end(), from,
                         [](const Finding& f, const Place& p) { return placeOf(f) < p; });
    const auto last = std::upper_bound(
        first, list.end(), to, [](const Place& p, const Finding& f) { return p < placeOf(f); });
    return {first - list.begin(), last - list.begin()};
}

// The kind whose page shows what a missing section would hold.
RecordKind kindOfSection(const sections::Section& s) {
    if (s.marker == sections::Ship.marker) return RecordKind::Ship;
    if (s.marker == sections::Player.marker) return RecordKind::Player;
    if (s.marker == sections::Yard.marker) return RecordKind::Yard;
    if (s.marker == sections::Castle.marker) return RecordKind::Castle;
    return RecordKind::Kontor; // KONTOR, and STADT whose towns name the kontors
}

// The markers of sections::All: capital letters, at least ShortestMarker and at most
// LongestMarker of them.
constexpr qsizetype ShortestMarker = 4, LongestMarker = 7;
static_assert(std::all_of(std::begin(sections::All), std::end(sections::All),
                          [](const sections::Section& s) {
                              return s.marker.size() >= ShortestMarker &&
                                     s.marker.size() <= LongestMarker;
                          }));

// Whether the bytes hold ShortestMarker capital letters in a row, as every marker is: most
// records' bytes do not, and need not be searched for each marker.
bool holdsCapitals(QByteArrayView bytes) {
    qsizetype run = 0;
    for (const char c : bytes) {
        run = c >= 'A' && c <= 'Z' ? run + 1 : 0;
        if (run == ShortestMarker) return true;
    }
    return false;
}

// Where each marker of sections::All first stands, as TSectionIndex::FindMarker finds it, in
// one pass over the bytes: six searches of the largest save took 5 ms.
std::array<std::optional<qint32>, std::size(sections::All)> firstMarkers(QByteArrayView bytes) {
    std::array<std::optional<qint32>, std::size(sections::All)> first{};
    size_t missing = first.size();
    for (qsizetype at = 0; at < bytes.size() && missing > 0; ++at) {
        if (bytes[at] < 'A' || bytes[at] > 'Z') continue;
        const QByteArrayView rest = bytes.sliced(at);
        for (size_t i = 0; i < first.size(); ++i)
            if (!first[i] && rest.startsWith(sections::All[i].marker)) {
                first[i] = qint32(at);
                --missing;
            }
    }
    return first;
}

QString utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString number(int n) {
    return QLocale(QLocale::English).toString(n);
}

} // namespace

CheckResults::CheckResults(const SaveDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), followSoon_(new QTimer(this)) {
    // A step tells every record it stored, a batch on the largest save thousands: they are
    // taken in once, after the last of them.
    followSoon_->setSingleShot(true);
    followSoon_->setInterval(0);
    connect(followSoon_, &QTimer::timeout, this, &CheckResults::follow);
    connect(&document_, &SaveDocument::changed, this,
            [this](RecordKind kind, int entry) { recordChanged(kind, entry); });
    for (auto replaced :
         {&SaveDocument::loaded, &SaveDocument::reloaded, &SaveDocument::imageReplaced})
        connect(&document_, replaced, this, &CheckResults::wholeChanged);
}

CheckResults::~CheckResults() = default;

void CheckResults::setFollowing(bool following) {
    following_ = following;
    if (following_) follow();
}

void CheckResults::settle() {
    if (following_) follow();
}

void CheckResults::wholeChanged() {
    wholeDue_ = true;
    changed_.clear();
    if (following_) followSoon_->start();
}

void CheckResults::recordChanged(RecordKind kind, int entry) {
    if (wholeDue_) return;
    // Not followed, the records are not kept track of: the whole save is checked when
    // following starts again.
    if (!following_) {
        wholeDue_ = true;
        changed_.clear();
        return;
    }
    changed_.emplace_back(kind, entry);
    followSoon_->start();
}

void CheckResults::checkAll() {
    beginResetModel();
    CheckReport report = document_.isLoaded() ? checkSave(document_) : CheckReport{};
    findings_ = std::move(report.findings);
    notes_ = std::move(report.notes);
    firstMarkers_ = firstMarkers(document_.image().bytes());
    inOrder_ = inOrder(findings_) && inOrder(notes_);
    wholeDue_ = false;
    changed_.clear();
    ++wholeChecks_;
    endResetModel();
    emit summaryChanged();
}

bool CheckResults::followedByItsFields(RecordKind kind, const TSaveRecord& r) const {
    const qint64 from = r.base(), to = qint64(r.base()) + r.size();
    const QByteArrayView bytes(document_.image().bytes());
    const bool mayHoldOne =
        holdsCapitals(bytes.sliced(std::max<qint64>(0, from - LongestMarker + 1),
                                   std::min<qint64>(bytes.size(), to + LongestMarker - 1) -
                                       std::max<qint64>(0, from - LongestMarker + 1)));
    for (size_t i = 0; i < firstMarkers_.size(); ++i) {
        const QByteArrayView marker = sections::All[i].marker;
        // The first marker stood in these bytes, or one stands in them now: where the first
        // one stands may have changed.
        if (const std::optional<qint32> first = firstMarkers_[i];
            first && *first<to&& * first + marker.size()> from)
            return false;
        if (!mayHoldOne) continue;
        const qint64 start = std::max<qint64>(0, from - marker.size() + 1);
        const qint64 end = std::min<qint64>(bytes.size(), to + marker.size() - 1);
        if (end > start && bytes.sliced(start, end - start).contains(marker)) return false;
    }
    return !sharedWithAnother(kind, from, to);
}

bool CheckResults::sharedWithAnother(RecordKind kind, qint64 from, qint64 to) const {
    for (const RecordKind other : fields::RecordKinds) {
        if (other == kind) continue;
        // A kind's records lie one after the other in the order of their entries, those past
        // the file's end last: the first that ends after `from` is the one to look at.
        int low = 0, high = document_.entryCount(other);
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const std::optional<const TSaveRecord> r = document_.record(other, middle);
            if (r && qint64(r->base()) + r->size() <= from)
                low = middle + 1;
            else
                high = middle;
        }
        if (low == document_.entryCount(other)) continue;
        if (const std::optional<const TSaveRecord> r = document_.record(other, low);
            r && r->base() < to)
            return true;
    }
    return false;
}

void CheckResults::follow() {
    followSoon_->stop();
    if (!following_) return;
    if (wholeDue_ || !inOrder_) {
        if (wholeDue_ || !changed_.empty()) checkAll();
        return;
    }
    if (changed_.empty()) return;
    std::vector<Record> records;
    records.swap(changed_);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    // A step over a good part of the save's records (ship[*].cannons=0) is checked whole: a
    // record followed by its fields costs about thrice its share of the whole check.
    int all = 0;
    for (const RecordKind kind : fields::RecordKinds)
        all += document_.entryCount(kind);
    if (records.size() * WholeShare > size_t(all)) return checkAll();

    fields::ScratchStore scratch(document_.image());
    std::vector<Block> blocks;
    blocks.reserve(records.size());
    int moves = 0;
    for (const Record& record : records) {
        Block& block = blocks.emplace_back(Block{record, {}, {}});
        const auto [kind, entry] = record;
        if (const std::optional<Entry> e = entryOf(document_, kind, entry)) {
            if (!followedByItsFields(kind, e->record)) return checkAll();
            checkFields(scratch, *e, block.found);
        }
        block.rows[0] = rowsOf(findings_, kind, entry + 1);
        block.rows[1] = rowsOf(notes_, kind, entry + 1);
        moves += int(block.rows[0].second - block.rows[0].first != block.found.findings.size() ||
                     block.rows[1].second - block.rows[1].first != block.found.notes.size());
    }

    if (moves == 0) { // every record keeps as many rows: they are put in place, one change
        for (const bool notes : {false, true}) {
            QList<Finding>& list = notes ? notes_ : findings_;
            const int offset = notes ? findingCount() : 0;
            std::optional<std::pair<qsizetype, qsizetype>> span;
            for (const Block& block : blocks) {
                const QList<Finding>& rows = notes ? block.found.notes : block.found.findings;
                const qsizetype first = block.rows[int(notes)].first;
                std::copy(rows.begin(), rows.end(), list.begin() + first);
                if (rows.isEmpty()) continue;
                if (!span) span = {first, first};
                span->second = first + rows.size() - 1;
            }
            if (span)
                emit dataChanged(index(offset + int(span->first), 0),
                                 index(offset + int(span->second), Columns - 1));
        }
        return;
    }
    if (moves <= FewMoves) {
        // From the last record to the first, so that the rows found for those before it stay
        // where they were; the findings first, as the notes' rows follow them.
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            replaceRows(findings_, 0, *b, false);
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            replaceRows(notes_, findingCount(), *b, true);
        emit summaryChanged();
        return;
    }
    // Many records gain or lose rows: the lists made anew in one pass, by their places.
    beginResetModel();
    for (const bool notes : {false, true}) {
        QList<Finding>& list = notes ? notes_ : findings_;
        QList<Finding> made;
        made.reserve(list.size());
        qsizetype from = 0;
        for (const Block& block : blocks) {
            const auto [first, last] = block.rows[int(notes)];
            made.append(list.sliced(from, first - from));
            made.append(notes ? block.found.notes : block.found.findings);
            from = last;
        }
        made.append(list.sliced(from));
        list = std::move(made);
    }
    endResetModel();
    emit summaryChanged();
}

void CheckResults::replaceRows(QList<Finding>& list, int offset, const Block& block, bool notes) {
    const QList<Finding>& rows = notes ? block.found.notes : block.found.findings;
    const auto [first, last] = block.rows[int(notes)];
    const int at = int(first), before = int(last - first), now = int(rows.size());
    const int kept = std::min(before, now);
    std::copy(rows.begin(), rows.begin() + kept, list.begin() + at);
    if (kept > 0)
        emit dataChanged(index(offset + at, 0), index(offset + at + kept - 1, Columns - 1));
    if (now > before) {
        beginInsertRows({}, offset + at + before, offset + at + now - 1);
        list.insert(at + before, now - before, Finding{});
        std::copy(rows.begin() + before, rows.end(), list.begin() + at + before);
        endInsertRows();
    } else if (before > now) {
        beginRemoveRows({}, offset + at + now, offset + at + before - 1);
        list.remove(at + now, before - now);
        endRemoveRows();
    }
}

const Finding* CheckResults::finding(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return row < findingCount() ? &findings_[row] : &notes_[row - findingCount()];
}

std::optional<CheckResults::Target> CheckResults::target(int row) const {
    const Finding* f = finding(row);
    if (!f) return std::nullopt;
    if (f->record) return Target{f->record->kind, f->record->number - 1, f->field};
    if (f->list) return Target{*f->list, -1, nullptr};
    if (f->section) return Target{kindOfSection(*f->section), -1, nullptr};
    return std::nullopt;
}

QString CheckResults::summary() const {
    if (!document_.isLoaded()) return tr("No save is loaded.");
    const int found = findingCount(), noted = noteCount();
    if (found == 0 && noted == 0) return tr("No findings and no notes: the check finds nothing.");
    const QString notes = noted == 1 ? tr("1 note") : tr("%1 notes").arg(number(noted));
    if (found == 0) return tr("No findings; %1").arg(notes);
    const QString findings = found == 1 ? tr("1 finding") : tr("%1 findings").arg(number(found));
    return noted == 0 ? findings : tr("%1 and %2").arg(findings, notes);
}

int CheckResults::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : findingCount() + noteCount();
}

int CheckResults::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QString CheckResults::cellText(const Finding& f, bool note, int column) const {
    switch (column) {
    case KindColumn:
        if (f.record) return fields::kindName(f.record->kind);
        if (f.list) return fields::kindName(*f.list);
        return tr("section");
    case RecordColumn:
        if (f.record)
            return QString::number(f.record->number) + u' ' + printable::quoted(f.record->label);
        if (f.list) return tr("list");
        return f.section ? QString::fromLatin1(f.section->marker) : QString();
    case FieldColumn: {
        if (!f.field) return {};
        std::string text = keyText(*f.field) + " = ";
        f.appendStored(text);
        return utf8(text);
    }
    case FindingColumn: {
        std::string text;
        f.appendWhy(text);
        return note ? tr("note: %1").arg(utf8(text)) : utf8(text);
    }
    }
    return {};
}

QVariant CheckResults::data(const QModelIndex& index, int role) const {
    const Finding* f = finding(index.row());
    if (!f) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // a finding's text is longer than its column
        return cellText(*f, isNote(index.row()), index.column());
    case NoteRole:
        return isNote(index.row());
    default:
        return {};
    }
}

QVariant CheckResults::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case KindColumn:
        return tr("Kind");
    case RecordColumn:
        return tr("Record");
    case FieldColumn:
        return tr("Field");
    case FindingColumn:
        return tr("Finding");
    }
    return {};
}
