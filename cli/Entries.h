#pragma once

#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QString>
#include <vector>

// One record as the command line names it: its kind, its entry number (from 1, in picker
// order; players 1 to 4), its label as the picker shows it (a player's name) and the record,
// for reading: the document alone writes the save.
struct Entry {
    fields::RecordKind kind;
    int number;
    QString label;
    const TSaveRecord record;

    // `ship 3 "Graue Gans"`, the label escaped for a terminal: text output names records so.
    QString title() const { return entryTitle(kind, number, label); }
    static QString entryTitle(fields::RecordKind kind, int number, const QString& label);
    // {"kind": "ship", "entry": 3, "label": "Graue Gans"}, the label exact: JSON names records so.
    QJsonObject reference() const { return entryReference(kind, number, label); }
    static QJsonObject entryReference(fields::RecordKind kind, int number, const QString& label);
};

// Every record the pickers offer for `kind` that lies in the file, and the four players if all
// are there.
std::vector<Entry> entries(const SaveDocument& document, fields::RecordKind kind);
