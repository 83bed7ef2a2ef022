/*
 * Turns each record into one case-folded string of its label and field values, and finds a text by
 * a plain substring search in it. The first search fills this cache for all kinds, which is why
 * const methods write to it; the document's signals then renew one record or empty the cache. Both
 * handlers bring the cache up to date before they emit their own signal, so a listener may search
 * at once.
 */
#include "save/find/RecordSearch.h"

#include "save/diff/Entries.h"
#include "save/diff/ShownValues.h"

#include <algorithm>

namespace {

// Stands between two texts of a record, so that no text found runs from one into the next: a
// typed line holds none.
constexpr QChar Between = u'\n';

// The start is taken after the separator and in the folded string, since folding can change a
// text's length. An empty text gets a start too, so that start n keeps belonging to field n - 1 of
// the catalogue.
void appendText(std::vector<qint32>& starts, QString& folded, const QString& text) {
    if (!starts.empty()) folded += Between;
    starts.push_back(qint32(folded.size()));
    folded += text.toCaseFolded();
}

} // namespace

QString foundValue(const fields::Field& field, const TSaveRecord& record) {
    const qint32 shown = field.shown(record);
    if (field.kind != fields::Kind::Code) return shownText(field, shown);
    return field.codes->nameOf(shown).value_or(QString());
}

RecordSearch::RecordSearch(const SaveDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
    connect(&document_, &SaveDocument::changed, this,
            [this](RecordKind kind, int entry) { remake(kind, entry); });
    for (auto replaced :
         {&SaveDocument::loaded, &SaveDocument::reloaded, &SaveDocument::imageReplaced})
        connect(&document_, replaced, this, &RecordSearch::drop);
}

void RecordSearch::drop() {
    for (std::vector<Texts>& kind : texts_)
        kind = {};
    made_ = false;
    emit allChanged();
}

void RecordSearch::remake(RecordKind kind, int entry) {
    std::vector<Texts>& kindTexts = texts_[size_t(kind)];
    // Before the first search there is nothing to renew: make() will read the record as it is
    // then. The signal goes out all the same.
    if (made_ && entry >= 0 && size_t(entry) < kindTexts.size())
        kindTexts[size_t(entry)] = textsOf(kind, entry);
    emit recordChanged(kind, entry);
}

RecordSearch::Texts RecordSearch::textsOf(RecordKind kind, int entry) const {
    const std::optional<const TSaveRecord> record = document_.record(kind, entry);
    return record ? textsOf(kind, document_.label(kind, entry), *record) : Texts{};
}

RecordSearch::Texts RecordSearch::textsOf(RecordKind kind, const QString& label,
                                          const TSaveRecord& record) {
    Texts texts;
    const QList<fields::Field>& catalogue = fields::catalogue(kind);
    texts.starts.reserve(size_t(catalogue.size()) + 1);
    appendText(texts.starts, texts.folded, label);
    for (const fields::Field& field : catalogue)
        appendText(texts.starts, texts.folded, foundValue(field, record));
    texts.folded.squeeze();
    return texts;
}

void RecordSearch::make() const {
    if (made_) return;
    for (const RecordKind kind : fields::RecordKinds) {
        std::vector<Texts>& kindTexts = texts_[size_t(kind)];
        // A slot that entries() does not fill stays an empty string, in which no search text is
        // found. The numbers of entries() are one higher than the slots.
        kindTexts.assign(size_t(document_.entryCount(kind)), {});
        for (const Entry& e : entries(document_, kind))
            kindTexts[size_t(e.number - 1)] = textsOf(kind, e.label, e.record);
    }
    made_ = true;
}

std::optional<RecordSearch::Found>
RecordSearch::findIn(RecordKind kind, int entry, const Texts& texts, QStringView folded) const {
    const qsizetype at = QStringView(texts.folded).indexOf(folded);
    if (at < 0) return std::nullopt;
    // The last start at or before the hit tells whose text it is. With starts 0, 6 and 9, a hit at
    // 7 gives index 2 from upper_bound, so part 1: field 0 of the catalogue. Part 0 is the label.
    // As indexOf() gives the earliest hit, the label goes before the fields.
    const auto part =
        std::upper_bound(texts.starts.begin(), texts.starts.end(), at) - texts.starts.begin() - 1;
    const fields::Field* field = part == 0 ? nullptr : &fields::catalogue(kind)[part - 1];
    return Found{kind, entry, field};
}

std::vector<RecordSearch::Found> RecordSearch::find(QStringView text) const {
    std::vector<Found> found;
    if (text.isEmpty() || text.contains(Between)) return found;
    make();
    const QString folded = text.toString().toCaseFolded();
    for (const RecordKind kind : fields::RecordKinds) {
        const std::vector<Texts>& kindTexts = texts_[size_t(kind)];
        for (size_t entry = 0; entry < kindTexts.size(); ++entry)
            if (const std::optional<Found> f = findIn(kind, int(entry), kindTexts[entry], folded))
                found.push_back(*f);
    }
    return found;
}

std::optional<RecordSearch::Found> RecordSearch::findIn(RecordKind kind, int entry,
                                                        QStringView text) const {
    if (text.isEmpty() || text.contains(Between)) return std::nullopt;
    make();
    const std::vector<Texts>& kindTexts = texts_[size_t(kind)];
    if (entry < 0 || size_t(entry) >= kindTexts.size()) return std::nullopt;
    return findIn(kind, entry, kindTexts[size_t(entry)], text.toString().toCaseFolded());
}
