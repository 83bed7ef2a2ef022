#pragma once

#include "save/SaveDocument.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

// A field's value as the pages show it and Edit ▸ Find searches it: a number, true or false, a
// code by its table's name alone ("Pirat", not its code); empty for a code that its table has
// no name for.
QString foundValue(const fields::Field& field, const TSaveRecord& record);

// Finds the records of every kind (kontor, ship, yard, castle, player) whose label or one of
// whose shown values contains a text, in any case. The texts it searches are made from the
// document when first searched and kept, each record's texts case-folded in one string: a
// keystroke on the largest save searches some 60,000 values. They follow the document: an
// edit makes the texts of the records it stored into anew, a load, a reload or a replaced
// image drops them all.
class RecordSearch : public QObject {
    Q_OBJECT
public:
    using RecordKind = fields::RecordKind;

    // A record found: where the text stands in it, its label or the first field that shows it.
    struct Found {
        RecordKind kind;
        int entry;                  // as the document numbers them: a picker's entry, a player
        const fields::Field* field; // nullptr: the label
        bool operator==(const Found&) const = default;
    };

    explicit RecordSearch(const SaveDocument& document, QObject* parent = nullptr);

    // Every record that contains `text`, in the order of the kinds and of their pickers; none
    // for an empty text.
    std::vector<Found> find(QStringView text) const;
    // The same of one record.
    std::optional<Found> findIn(RecordKind kind, int entry, QStringView text) const;

signals:
    // The texts of one record were made anew: the document stored into it.
    void recordChanged(fields::RecordKind kind, int entry);
    // Any record may be another: a load, a reload, a replaced image or its undo.
    void allChanged();

private:
    // A record's label and shown values, each case-folded, one after another.
    struct Texts {
        QString folded;
        std::vector<qint32> starts; // of the label, then of each field of the catalogue
    };
    void make() const;
    Texts textsOf(RecordKind kind, int entry) const; // empty where it is not in the file
    static Texts textsOf(RecordKind kind, const QString& label, const TSaveRecord& record);
    std::optional<Found> findIn(RecordKind kind, int entry, const Texts& texts,
                                QStringView folded) const;
    void drop();
    void remake(RecordKind kind, int entry);

    const SaveDocument& document_;
    // By kind, then by entry; made on the first search after they were dropped.
    mutable std::array<std::vector<Texts>, std::size(fields::RecordKinds)> texts_;
    mutable bool made_ = false;
};
