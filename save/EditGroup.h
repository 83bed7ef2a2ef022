#pragma once

#include "save/records/Fields.h"

#include <QList>
#include <QString>

// One user action as data: the stores of catalogue fields of records of one kind, with typed
// values (a number, a row of the field's code table, or 0 / 1), in the order the page makes
// them, and what the action was, for the user. The document stores a group through the fields'
// write operations and records it as one step of its history.
struct FieldStore {
    int entry; // the picker entry of the record; for players 0 to 3
    const fields::Field* field;
    qint32 value;
};

struct EditGroup {
    fields::RecordKind kind;
    QList<FieldStore> stores;
    QString description; // "Enter: all goods of Nordhafen", "Ship Seeadler: owner Pirat"
    // Groups with the same key that follow one another become one step: the positions of one
    // scroll bar, from the first to the last. 0: this group is a step of its own.
    quint32 mergeKey = 0;

    void add(int entry, const fields::Field* field, qint32 value) {
        stores.append({entry, field, value});
    }
};

// The merge key of a control that sets one field of one record.
quint32 mergeKeyOf(fields::RecordKind kind, int entry, const fields::Field* field);
