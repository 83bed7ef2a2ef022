#pragma once

#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QTextStream>

// What the edits of a document changed, as its journal holds them up to the current step: one
// line per changed field of each step, `ship 3 "Graue Gans": cannons 7 -> 20`, the values as
// the page shows them; where the shown values are the same but the bytes are not, the bytes
// follow in hex. As JSON: {"changes": [{"record", "field", "old", "new"}, ...]}, the record
// as {"kind", "entry", "label"}.
void printChanges(const SaveDocument& document, QTextStream& out);
QJsonObject changesJson(const SaveDocument& document);
