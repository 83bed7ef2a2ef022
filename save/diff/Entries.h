#pragma once

#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// A record as the command line names it: its kind, its entry number (from 1, in picker order;
// players 1 to 4) and its label as the picker shows it (a player's name).
struct RecordName {
    fields::RecordKind kind;
    int number;
    QString label;

    // `ship 3 "Graue Gans"`, the label escaped for a terminal: text output names records so.
    QString title() const;
    // {"kind": "ship", "entry": 3, "label": "Graue Gans"}, the label exact: JSON names records so.
    QJsonObject reference() const;
};

// One record of the save: its name and the record, for reading: the document alone writes the
// save.
struct Entry {
    fields::RecordKind kind;
    int number;
    QString label;
    const TSaveRecord record;

    RecordName name() const { return {kind, number, label}; }
    QString title() const { return name().title(); }
};

// Every record the pickers offer for `kind` that lies in the file, and the four players if all
// are there.
std::vector<Entry> entries(const SaveDocument& document, fields::RecordKind kind);
// The one record of picker entry `entry` (players: 0 to 3), if it lies in the file.
std::optional<Entry> entryOf(const SaveDocument& document, fields::RecordKind kind, int entry);
