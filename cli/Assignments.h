#pragma once

#include "save/EditGroup.h"
#include "save/SaveDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The assignments `KIND[ENTRY].FIELD=VALUE` of the set command, checked against a save: each
// becomes an edit group of one store (the record's entry, the field, and the value the field's
// store takes: a number, a row of the field's code table, or 0 / 1), described by its text.
// On the first that names no record or field, or gives no value the field takes, `error`
// names it and what was wrong, and nothing is returned.
std::optional<QList<EditGroup>> planAssignments(const SaveDocument& document,
                                                const QStringList& assignments, QString* error);
