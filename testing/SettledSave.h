#pragma once

#include "save/records/Fields.h"
#include "testing/SaveBuilder.h"

#include <QByteArray>
#include <functional>

// The value a test gives a field of a record: a number, a row of the field's code table, or
// 0 / 1; `entry` as the document numbers records, players 0 to 3.
using FieldValue =
    std::function<qint32(fields::RecordKind kind, int entry, const fields::Field& field)>;

// The bytes of a built save in whose every record the pickers list, and the four players, each
// field of the catalogue holds the value `value` gives it, stored as an edit stores it; none
// of its castles is a natives' castle. For tests that must know every value a record shows,
// where the builder's pseudo-random bytes could show what they look for by chance.
QByteArray settledSave(const SavePlan& plan, const FieldValue& value);

// The builder's save with three towns, its ships, two yards, two castles and four players whose
// every value a page shows as the save holds it: known values, stored as the pages store them,
// for tests that put in findings of their own.
SaveLayout cleanSave(const SavePlan& plan = {});
