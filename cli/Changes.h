#pragma once

#include "cli/Entries.h"
#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QTextStream>

// One field that set changed or diff found changed, as both tell it.
struct ChangedField {
    RecordName record;
    const fields::Field* field;
    qint32 shownBefore, shownAfter; // as the page shows them
    QByteArray before, after;       // the field's bytes

    // `ship 3 "Graue Gans": cannons 7 -> 20`; where both show the same value, each is followed
    // by its bytes in hex: `Eisenerz 10 [4101] -> 10 [4001]`.
    QString text() const;
    // {"record", "field", "old", "new"}, and "oldBytes" and "newBytes" where both show the same.
    QJsonObject json() const;
};

// What the edits of a document changed, as its journal holds them up to the current step: one
// line per changed field of each step, in the order they were made. As JSON:
// {"changes": [...]}.
void printChanges(const SaveDocument& document, QTextStream& out);
QJsonObject changesJson(const SaveDocument& document);
