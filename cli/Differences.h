#pragma once

#include "save/SaveDocument.h"

#include <QJsonObject>
#include <QList>
#include <QTextStream>

// What differs between two saves: records matched by kind and entry number, field by field;
// entries that only one of them has; and the bytes that differ outside every catalogued field
// of either, as runs with the section they lie in, so that nothing that differs goes
// unreported.
struct Differences {
    struct FieldChange {
        QString record; // `ship 3 "Seeadler"`
        const fields::Field* field;
        QJsonValue before, after;
        QString beforeText, afterText;
    };
    struct OnlyIn {
        QString record;
        bool inNew;
    };
    struct ByteRun {
        qint64 from, to; // [from, to)
        QString section; // empty: before the first section
    };
    QList<FieldChange> changes;
    QList<OnlyIn> onlyIn;
    QList<ByteRun> bytes;
    bool same = true; // the two files are byte for byte the same

    void print(QTextStream& out) const;
    QJsonObject json() const;
};

Differences compareSaves(const SaveDocument& before, const SaveDocument& after);
