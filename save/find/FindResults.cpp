/*
 * Keeps the list of found records in order and serves it as table rows. A new text searches the
 * whole document through RecordSearch. After that the search's signals drive the list: one changed
 * record is searched again alone and its row replaced, added or taken out, while a change of
 * everything repeats the whole search. With an empty text the list is empty and both signals are
 * ignored.
 */
#include "save/find/FindResults.h"

#include <QLocale>
#include <algorithm>

const QString FindResults::LabelKey = QStringLiteral("label");

namespace {

// The order of the rows: by kind, then by entry.
bool before(const RecordSearch::Found& a, const RecordSearch::Found& b) {
    // follow() looks records up by binary search in this order, so RecordSearch::find() must
    // return them in the same one: its kinds have to come by rising value.
    return std::pair(int(a.kind), a.entry) < std::pair(int(b.kind), b.entry);
}

QString counted(int n, const char* one) {
    const QString number = QLocale(QLocale::English).toString(n);
    return n == 1 ? number + u' ' + QLatin1String(one) : number + u' ' + QLatin1String(one) + u's';
}

} // namespace

FindResults::FindResults(const SaveDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), search_(document) {
    // Connected to the search, not to the document: the search signals once its own texts are
    // renewed, so follow() does not search old ones.
    connect(&search_, &RecordSearch::recordChanged, this, &FindResults::follow);
    connect(&search_, &RecordSearch::allChanged, this, [this] {
        if (!text_.isEmpty()) findAgain();
    });
}

void FindResults::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    findAgain();
}

void FindResults::findAgain() {
    beginResetModel();
    found_ = search_.find(text_);
    endResetModel();
}

void FindResults::follow(fields::RecordKind kind, int entry) {
    if (text_.isEmpty()) return;
    const std::optional<Found> now = search_.findIn(kind, entry, text_);
    // The key needs no field, since before() compares kind and entry alone. `at` is the record's
    // place or the place where it belongs: with entries 2, 5 and 9 of a kind found, entry 5 gives
    // position 1 and entry 7 gives position 2, before 9.
    const Found key{kind, entry, nullptr};
    const auto at = std::lower_bound(found_.begin(), found_.end(), key, before);
    const bool was = at != found_.end() && at->kind == kind && at->entry == entry;
    if (was && now) { // still found: its value shown anew, perhaps in another field
        *at = *now;
        // A record past the first MostShown has no row, so the views are told nothing of it.
        if (const int row = int(at - found_.begin()); row < rowCount())
            emit dataChanged(index(row, 0), index(row, Columns - 1));
        return;
    }
    if (!was && !now) return;
    // Found now or no longer: the rows after it move, and the count changes.
    beginResetModel();
    if (was)
        found_.erase(at);
    else
        found_.insert(at, *now);
    endResetModel();
}

std::optional<FindResults::Found> FindResults::found(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return found_[size_t(row)];
}

QString FindResults::summary() const {
    if (text_.isEmpty()) return {};
    const int n = total();
    if (n == 0) return "No record contains \u201c" + text_ + "\u201d.";
    if (n <= MostShown) return counted(n, "record") + " found.";
    // With 1,234 found, 500 are listed and 734 are told as more.
    return QString("%1 found; the first %2 are listed, %3 more: type more to narrow them down.")
        .arg(counted(n, "record"), QLocale(QLocale::English).toString(MostShown),
             QLocale(QLocale::English).toString(n - MostShown));
}

int FindResults::rowCount(const QModelIndex& parent) const {
    // The cap is applied here alone; found() checks against this count, so a record past it is not
    // handed out.
    return parent.isValid() ? 0 : std::min(total(), MostShown);
}

int FindResults::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QString FindResults::cellText(const Found& found, int column) const {
    switch (column) {
    case KindColumn:
        return fields::kindName(found.kind);
    case LabelColumn:
        return document_.label(found.kind, found.entry);
    case FieldColumn:
        return found.field ? found.field->key : LabelKey;
    case ValueColumn:
        if (!found.field) return document_.label(found.kind, found.entry);
        if (const std::optional<const TSaveRecord> r = document_.record(found.kind, found.entry))
            return foundValue(*found.field, *r);
        return {};
    }
    return {};
}

QVariant FindResults::data(const QModelIndex& index, int role) const {
    const std::optional<Found> f = found(index.row());
    if (!f || role != Qt::DisplayRole) return {};
    return cellText(*f, index.column());
}

QVariant FindResults::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const Titles[Columns] = {"Kind", "Label", "Field", "Value"};
    return section >= 0 && section < Columns ? QString::fromLatin1(Titles[section]) : QVariant();
}
