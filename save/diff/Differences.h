#pragma once

#include "save/SaveDocument.h"
#include "save/diff/ChangedField.h"
#include "save/index/Sections.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <vector>

// What differs between two saves: records matched by kind and entry number, field by field;
// entries that only one of them has; and the bytes that differ outside the catalogued fields,
// as runs with the section they lie in, so that nothing that differs goes unreported.
//
// The sections are the six of the scans and the ends of the ship and castle lists (SOLDAT,
// SIEDLER). The other bytes are compared part by part: the bytes before the first section
// that both files have from offset 0, then each section that both have from its start to the
// next such section, so that a save with one ship more is not different in every byte after
// its ships. Where parts cannot be set side by side (a section only one file has, sections in
// another order, the bytes of a part past its end in the other file) the differences say so
// and compare nothing there. Each file's bytes count as its own fields where its own records
// have them; the records of entries only one file has are not compared at all.
struct Differences {
    struct OnlyIn {
        RecordName record;
        bool inNew;
    };
    struct SectionOnlyIn {
        QString section;
        bool inNew;
    };
    // Where a run of bytes lies in one file.
    struct Place {
        qint64 from;     // the first byte
        QString section; // empty: before the first section
    };
    // Bytes that differ outside the fields; a run past the end of its part in the other file
    // has the place in one file only, and was not compared.
    struct ByteRun {
        std::optional<Place> before, after;
        qint64 length;
        bool compared() const { return before && after; }
    };
    QList<ChangedField> changes;
    QList<OnlyIn> onlyIn;
    QList<SectionOnlyIn> sectionsOnlyIn;
    // The sections that both files have, in each file's order, if the orders differ: their
    // bytes outside the fields are not compared.
    QStringList beforeOrder, afterOrder;
    QList<ByteRun> bytes;
    bool same = true; // the two files are byte for byte the same

    void print(QTextStream& out) const;
    QJsonObject json() const;
};

// A save as compareSaves reads it: where its sections start, in offset order, and its records
// of every kind. Found once, so that one file compared with many (the file now with each of its
// versions) is searched for its markers and listed once. It reads the document, which must
// outlive it and stay as it is; it is only read, also by several comparisons at once.
class ComparedSave {
public:
    explicit ComparedSave(const SaveDocument& document);

    struct Section {
        int id;
        QString name;
        qint64 start;
    };
    const SaveDocument& document;
    std::vector<Section> sections;
    std::vector<std::vector<Entry>> entries; // by kind, in the order of fields::RecordKinds

    const std::vector<Entry>& of(fields::RecordKind kind) const;
    const Section* find(int id) const;

private:
    void addListEnd(int id, const sections::Section& of, fields::RecordKind kind,
                    QByteArrayView end);
};

Differences compareSaves(const ComparedSave& before, const ComparedSave& after);
// The same for two documents, each found afresh.
Differences compareSaves(const SaveDocument& before, const SaveDocument& after);
// What differs between the document's file as it was loaded and its bytes now: the file as
// loaded is made afresh from the bytes the history's steps put back, so nothing is kept for it.
Differences changesSinceLoad(const SaveDocument& document);
