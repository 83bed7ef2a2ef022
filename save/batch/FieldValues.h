#pragma once

#include "save/records/Fields.h"

#include <QString>
#include <optional>

// The values a field takes as a user writes them, on the command line, in a batch or in a
// JSON document: a number (decimal or $hex), max or min where the page has such a button, a
// name of the field's table or its code, true or false. Each gives the value the field's
// store takes (the number, the row of the table, 0 / 1), or nothing with `why` set.
namespace batch {

std::optional<qint32> storedValue(const fields::Field& field, const QString& text, QString* why);
// A number that the field's page can store; clamped fields take any number.
std::optional<qint32> numberInRange(const fields::Field& field, qint64 number, QString* why);
// What the store of `value` (as storedValue gives it) shows afterwards when nothing changes it
// on the way: the number, the table's code of the row, 0 / 1.
qint32 shownOf(const fields::Field& field, qint32 value);

} // namespace batch
