/*
 * Turns the document's records of one kind, or a single one, into entries that carry their name
 * with them. The document counts from 0 and an entry's number from 1.
 */
#include "save/diff/Entries.h"

#include "save/diff/Printable.h"

QString RecordName::title() const {
    return fields::kindName(kind) + u' ' + QString::number(number) + u' ' +
           printable::quoted(label);
}

QJsonObject RecordName::reference() const {
    return {{"kind", fields::kindName(kind)}, {"entry", number}, {"label", label}};
}

std::vector<Entry> entries(const SaveDocument& document, fields::RecordKind kind) {
    std::vector<Entry> list;
    const int count = document.entryCount(kind);
    list.reserve(count);
    // An index without a record is skipped, so an entry's number need not be its place in the
    // list.
    for (int i = 0; i < count; ++i)
        if (const std::optional<const TSaveRecord> r = document.record(kind, i))
            list.push_back({kind, i + 1, document.label(kind, i), *r});
    return list;
}

std::optional<Entry> entryOf(const SaveDocument& document, fields::RecordKind kind, int entry) {
    if (const std::optional<const TSaveRecord> r = document.record(kind, entry))
        return Entry{kind, entry + 1, document.label(kind, entry), *r};
    return std::nullopt;
}
