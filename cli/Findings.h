#pragma once

#include "cli/Values.h"
#include "save/check/SaveCheck.h"

// How haventide-cli check tells the findings and notes of the save's check
// (save/check/SaveCheck.h, checkSave()).

// One line each, findings first, then the notes after "note: ", then the layout of each kind's
// list after "layout: ".
void printReport(const CheckReport& report, const TextSink& write);
// {"findings": [...], "notes": [...], "layout": [...]}, each finding or note {"record", "list",
// "section", "field", "stored", "why"}, null where not given; a record is {"kind", "entry",
// "label"}; the layout as info --json tells it.
void writeReportJson(const CheckReport& report, const TextSink& write);
