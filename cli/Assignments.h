#pragma once

#include "cli/OpenSave.h"

#include <QList>
#include <QString>
#include <QStringList>

// One assignment `KIND[ENTRY].FIELD=VALUE` of the set command, checked against a save: the
// record, the field, and the value the field's store takes (a number, a row of the field's
// code table, or 0 / 1).
struct Store {
    QString text; // the assignment as given
    Entry entry;
    const fields::Field* field;
    qint32 value;
};

// Checks every assignment against the save before anything is written: on the first that
// names no record or field, or gives no value the field takes, `error` names it and what was
// wrong, and nothing is returned.
std::optional<QList<Store>> planStores(OpenSave& save, const QStringList& assignments,
                                       QString* error);

// Runs the stores in the order given, each through the field's write operation.
void runStores(const QList<Store>& stores);
