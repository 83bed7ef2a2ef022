#pragma once

#include "save/Fields.h"
#include "save/SaveImage.h"
#include "save/SectionIndex.h"

#include <QList>
#include <QString>
#include <optional>

// One record as the command line names it: its kind, its entry number (from 1, in picker
// order; players 1 to 4) and its label as the picker shows it (a player's name).
struct Entry {
    fields::RecordKind kind;
    int number;
    QString label;
    TSaveRecord record;

    QString title() const; // `ship 3 "Seeadler"`
};

// A save file loaded and scanned as the window's Load command does it.
class OpenSave {
public:
    OpenSave() = default;
    OpenSave(const OpenSave&) = delete; // the index refers to this object's image
    OpenSave& operator=(const OpenSave&) = delete;

    // Loads `path` with the window's refusals; on failure `error` says why.
    bool load(const QString& path, QString* error);

    // Every record the pickers offer for `kind`, and the four players if all are there.
    QList<Entry> entries(fields::RecordKind kind);

    TSaveImage image;
    TSectionIndex index{image};
};
