#pragma once

#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QList>
#include <QTextStream>

// What the check command finds in a save: what a Load would tell (missing sections), lists cut
// short by the file's end, towns left out, codes outside their tables, and values that the
// page would change if the user stored them again. Each names the record, the field, the
// stored value and why.
struct Finding {
    QString record; // `ship 3 "Seeadler"`, or the list or section
    QString field;
    QString stored;
    QString why;
};

// What check reports: findings, which make it exit 1, and notes, which only --strict counts.
struct CheckReport {
    QList<Finding> findings;
    QList<Finding> notes;
};

// The values stored again are stored through the document and undone at once: the save's bytes
// end as they were.
CheckReport checkSave(SaveDocument& save);

void printReport(const CheckReport& report, QTextStream& out);
QJsonObject reportJson(const CheckReport& report);
