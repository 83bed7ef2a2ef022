#pragma once

#include "save/SaveDocument.h"
#include "save/diff/ChangedField.h"

#include <QJsonObject>
#include <QTextStream>

// What the edits of a document changed, as its journal holds them up to the current step: one
// line per changed field of each step, in the order they were made. As JSON:
// {"changes": [...]}.
void printChanges(const SaveDocument& document, QTextStream& out);
QJsonObject changesJson(const SaveDocument& document);
