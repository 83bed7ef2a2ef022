#pragma once

#include "save/index/LayoutCheck.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// How info and check tell the layout of each kind's list (save/index/LayoutCheck.h): its
// records, where the list ends, and whether it is the one the save format describes, with why
// not.
namespace layouts {

// One line a kind: `ship      30 records from offset 4180; ends at SOLDAT, offset 17260, right
// after ship 30; recognised`, the kind's name in a column of `width`.
QStringList lines(const listlayout::Report& report, int width);
// [{"kind", "section", "records", "first", "end", "ending", "recognised", "why"}, ...], one a
// kind in the order of the kinds: "recognised" is null for a kind whose section is not in the
// file, "why" null for a list that is recognised.
QJsonArray json(const listlayout::Report& report);

} // namespace layouts
