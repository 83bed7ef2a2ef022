#include "cli/Changes.h"

#include "cli/Values.h"

#include <QJsonArray>

namespace {

// Every change of the steps up to the current one, in the order they were made.
template <typename Visit> void forEachChange(const SaveDocument& document, Visit visit) {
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

QString ChangedField::text() const {
    QString was = shownText(*field, shownBefore), is = shownText(*field, shownAfter);
    if (was == is) { // the same as shown, but not the same bytes
        was += " [" + QString::fromLatin1(before.toHex()) + "]";
        is += " [" + QString::fromLatin1(after.toHex()) + "]";
    }
    return record.title() + QLatin1StringView(": ") + field->key + u' ' + was +
           QLatin1StringView(" -> ") + is;
}

QJsonObject ChangedField::json() const {
    QJsonObject change{{"record", record.reference()},
                       {"field", field->key},
                       {"old", shownJson(*field, shownBefore)},
                       {"new", shownJson(*field, shownAfter)}};
    if (shownText(*field, shownBefore) == shownText(*field, shownAfter)) {
        change["oldBytes"] = QString::fromLatin1(before.toHex());
        change["newBytes"] = QString::fromLatin1(after.toHex());
    }
    return change;
}

void printChanges(const SaveDocument& document, QTextStream& out) {
    forEachChange(document, [&](const ChangedField& c) { out << c.text() << '\n'; });
}

QJsonObject changesJson(const SaveDocument& document) {
    QJsonArray changes;
    forEachChange(document, [&](const ChangedField& c) { changes.append(c.json()); });
    return {{"changes", changes}};
}
