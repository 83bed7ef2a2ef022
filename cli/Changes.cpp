#include "cli/Changes.h"

#include "cli/Entries.h"
#include "cli/Values.h"

#include <QJsonArray>

namespace {

QString recordTitle(const SaveDocument& document, const Journal::Change& c) {
    return Entry::entryTitle(c.kind, c.entry + 1, document.label(c.kind, c.entry));
}

// Every change of the steps up to the current one, in the order they were made.
template <typename Visit> void forEachChange(const SaveDocument& document, Visit visit) {
    for (int i = 0; i < document.position(); ++i)
        for (const Journal::Change& c : document.journal().step(i).changes)
            visit(c);
}

} // namespace

void printChanges(const SaveDocument& document, QTextStream& out) {
    forEachChange(document, [&](const Journal::Change& c) {
        QString before = shownText(*c.field, c.shownBefore);
        QString after = shownText(*c.field, c.shownAfter);
        if (before == after) { // the same as shown, but not the same bytes
            before += " [" + QString::fromLatin1(c.before.toHex()) + "]";
            after += " [" + QString::fromLatin1(c.after.toHex()) + "]";
        }
        out << recordTitle(document, c) << ": " << c.field->key << ' ' << before << " -> " << after
            << '\n';
    });
}

QJsonObject changesJson(const SaveDocument& document) {
    QJsonArray changes;
    forEachChange(document, [&](const Journal::Change& c) {
        changes.append(QJsonObject{
            {"record", Entry::entryReference(c.kind, c.entry + 1, document.label(c.kind, c.entry))},
            {"field", c.field->key},
            {"old", shownJson(*c.field, c.shownBefore)},
            {"new", shownJson(*c.field, c.shownAfter)}});
    });
    return {{"changes", changes}};
}
