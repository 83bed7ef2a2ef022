#pragma once

#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QList>
#include <QTextStream>
#include <optional>

// What the check command finds in a save and what it notes. Findings: what a Load would tell
// (missing sections), lists cut short by the file's end, towns left out, codes outside their
// tables, values that the page would change if it stored them again with the rest of their
// group (Enter stores all 23 goods), and a section marker in a record's name that hides the
// section behind it. Notes: values that no page sets but the pages store back unchanged, and
// values that only a store of that one control would change. A natives' castle's garrison,
// which no page edits, is not looked at.
struct Finding {
    // The record, as the command line names it; none for a list or a section of its own.
    struct Record {
        fields::RecordKind kind;
        int number;
        QString label;
    };
    std::optional<Record> record;
    QString list;    // the kind of the list: "castle"
    QString section; // the marker of the section: "WERFT"
    QString field;
    QString stored; // the stored value: a number, a code and its amount word, or bytes
    QString why;
};
// A large save may hold tens of thousands: the list moves them as bytes when it grows.
Q_DECLARE_TYPEINFO(Finding, Q_RELOCATABLE_TYPE);

struct CheckReport {
    QList<Finding> findings; // check exits with 1
    QList<Finding> notes;    // only with --strict
};

// Reads the save only: what a store would write is found in a scratch copy.
CheckReport checkSave(const SaveDocument& save);

// One line each, findings first, then the notes after "note: ".
void printReport(const CheckReport& report, QTextStream& out);
// {"findings": [...], "notes": [...]}, each {"record", "list", "section", "field", "stored",
// "why"}, null where not given; a record is {"kind", "entry", "label"}.
QJsonObject reportJson(const CheckReport& report);
