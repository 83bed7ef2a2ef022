/*
 * Walks the journal's changes once for both forms of output: the visitor either prints a line or
 * appends a JSON object, so text and JSON tell the same changes.
 */
#include "cli/Changes.h"

#include <QJsonArray>

namespace {

// Every change of the steps up to the current one, in the order they were made.
template <typename Visit> void forEachChange(const SaveDocument& document, Visit visit) {
    // At position 2 the steps 0 and 1 are visited and later ones left out. Entries count from 0 in
    // the journal and are told from 1.
    for (int i = 0; i < document.position(); ++i)
        for (const Journal::Change& c : document.journal().step(i).changes)
            visit(ChangedField{{c.kind, c.entry + 1, document.label(c.kind, c.entry)},
                               c.field,
                               c.shownBefore,
                               c.shownAfter,
                               c.before,
                               c.after});
}

} // namespace

void printChanges(const SaveDocument& document, QTextStream& out) {
    forEachChange(document, [&](const ChangedField& c) { out << c.text() << '\n'; });
}

QJsonObject changesJson(const SaveDocument& document) {
    QJsonArray changes;
    forEachChange(document, [&](const ChangedField& c) { changes.append(c.json()); });
    return {{"changes", changes}};
}
