#pragma once

#include "save/records/Fields.h"

#include <QList>
#include <QString>

// A step of the history as the field stores that made it, not as bytes: what can be carried
// onto another version of the same save (a file the game rewrote) and kept as unsaved work.
// A record is named by its kind, its entry and its label (a town's, a ship's name; a
// player's name), a field by its catalogue key; values are as the pages show them.
struct StepStores {
    // Named inside the step: the edit group's FieldStore (save/EditGroup.h) is another thing,
    // and both are seen together where a step is carried onto a file.
    struct Store {
        fields::RecordKind kind;
        int entry = 0;
        QString label;
        QString key;
        qint32 before = 0, after = 0;

        friend bool operator==(const Store&, const Store&) = default;
    };

    QString description;
    QList<Store> stores;

    friend bool operator==(const StepStores&, const StepStores&) = default;
};
// Moved as its bytes in a list: a long session's steps are kept in one.
Q_DECLARE_TYPEINFO(StepStores::Store, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(StepStores, Q_RELOCATABLE_TYPE);
