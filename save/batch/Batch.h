#pragma once

#include "save/EditGroup.h"
#include "save/Journal.h"
#include "save/SaveDocument.h"
#include "save/batch/Selector.h"
#include "save/diff/Entries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Many records changed at once, as the command line's set and apply and the window's batch
// edit change them: assignments KIND[SELECTOR].FIELD=VALUE, or += and -= for number fields
// (the selectors in save/batch/Selector.h). A batch is planned whole before anything is
// stored: each assignment in its order against the records as the ones before it left them,
// on a scratch copy of the document, so that what the plan shows is what storing it does.
// Its groups are then stored as one step of the history.
namespace batch {

enum class Change { Set, Add, Subtract };

struct Assignment {
    fields::RecordKind kind;
    Selector selector;
    const fields::Field* field;
    Change change;
    QString value; // as set takes it: see save/batch/FieldValues.h
    QString text;  // as it was written, for the messages
};
// `text` read as KIND[SELECTOR].FIELD=VALUE (or +=, -=), or nothing with `why` set. The value
// runs to the very end: a line break after it is part of it.
std::optional<Assignment> parseAssignment(const QString& text, QString* why);

struct Options {
    bool allowNone = false; // a selector that matches no record is no error
};

// What cannot be stored, and the assignment (by its place, from 1) that asked for it.
struct Problem {
    int line;
    QString assignment;
    QString why;
};
// A value the field's store brings into its range, as the page does (Holz 999 stored as 255).
struct Adjusted {
    RecordName record;
    const fields::Field* field;
    qint64 asked;
    qint32 stored;

    QString text() const; // `kontor 1 "Nordhafen": Holz 999 is stored as 255`
};

struct Plan {
    QList<EditGroup> groups; // one for each assignment that names records, in their order
    QList<Problem> problems;
    QList<Adjusted> adjusted;
    Journal::Step preview; // what storing the groups changes: each field once, before and after

    bool ok() const { return problems.isEmpty(); }
    // "12 fields in 12 ships", "3 fields in 2 ships and 1 kontor", "no field changes"
    QString summary() const;
    // The step's description: "Batch: 12 fields in 12 ships".
    QString description() const { return QStringLiteral("Batch: ") + summary(); }
};

Plan plan(const SaveDocument& document, const QList<Assignment>& assignments,
          const Options& options = {});
// The assignments of a batch's text, one a line; blank lines and lines that start with # are
// passed over, and each line's blanks at its ends. Problems name their line in the text.
Plan planText(const SaveDocument& document, const QString& text, const Options& options = {});

// Stores a plan that has no problems into the document as one step with its description.
// False where the plan has problems or the document refuses a group; a plan that changes no
// byte stores nothing and is still true.
bool store(SaveDocument& document, const Plan& plan);

} // namespace batch
