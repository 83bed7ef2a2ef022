#pragma once

#include "save/SaveDocument.h"
#include "save/batch/Batch.h"
#include "save/diff/Entries.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <rapidjson/document.h>

// Records given as JSON, made into set's assignments (save/batch/Batch.h): the document that
// `dump --json` writes (the records in lists under their kind's key, "kontors", "ships", ...) or
// a list of records each with its "kind". A record names its entry by "entry" (its number) or
// "label" (where both, the entry's label must be the one given); it holds fields by their keys
// with values as the dump shows them: a number, true or false, a table's name or its code, or
// the dump's object of both ({"code": 22, "name": "Little Tradership"}, the name the code's).
// A castle area's fields come in an object of their own ("area3": {"training": 50}) or under
// their whole key ("area3.training"). Only the fields given are stored, and of them only those
// whose value the record does not hold already: a dump applied back onto its save changes
// nothing. "offset" is passed over; any other key that is no field is an error, so that a typo
// cannot pass. A record may hold "expect": {FIELD: VALUE, ...}, values that the save must hold
// for anything to be written, compared as the = filter of a selector compares them.
namespace jsonassignments {

// A value expected that the save does not hold.
struct Mismatch {
    RecordName record;
    QString key;
    QJsonValue expected, found;      // as the dump writes values
    QString expectedText, foundText; // as the text output shows them, escaped

    // `ship 3 "Graue Gans": cannons is 9, expected 7`
    QString text() const;
    QJsonObject json() const;
};

struct Made {
    QList<batch::Assignment> assignments;
    QStringList problems; // bad input, each naming its record and key
    QList<Mismatch> mismatches;
};

class Document {
public:
    // Reads the JSON text; false with `why` telling the line, the column and the byte of the
    // first fault.
    bool parse(const QByteArray& text, QString* why);
    // The assignments of the records read, against the save: nothing is stored yet.
    Made assignments(const SaveDocument& save) const;

private:
    QByteArray text_; // the parsed document's strings point into it
    rapidjson::Document json_;
};

} // namespace jsonassignments
