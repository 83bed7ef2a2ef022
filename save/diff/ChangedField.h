#pragma once

#include "save/diff/Entries.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <utility>

// One field that an edit or a comparison of two saves found changed, as the command line and
// the window tell it.
struct ChangedField {
    RecordName record;
    const fields::Field* field;
    qint32 shownBefore, shownAfter; // as the page shows them
    QByteArray before, after;       // the field's bytes

    // `ship 3 "Graue Gans": cannons 7 -> 20`; where both show the same value, each is followed
    // by its bytes in hex: `Eisenerz 10 [4101] -> 10 [4001]`.
    QString text() const;
    // The two values as text() tells them: as the page shows them, each followed by its bytes
    // where both show the same.
    std::pair<QString, QString> values() const;
    // {"record", "field", "old", "new"}, and "oldBytes" and "newBytes" where both show the same.
    QJsonObject json() const;
};
