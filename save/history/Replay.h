#pragma once

// Edits carried onto another version of the same save: the steps of the history as the field
// stores that made them (StepStores), and what a replay of them onto a newly read file
// carried, could not carry and found changed by the other program too. The document replays
// (SaveDocument::replay, reload); the window and the command line show the report.
#include "save/Journal.h"
#include "save/StepStores.h"
#include "save/records/Fields.h"

#include <QList>
#include <QString>
#include <QStringList>

class SaveDocument;

struct ReplayReport {
    // Why a store was not carried.
    enum class Why {
        RecordGone,     // no record of its kind has its label in the file
        LabelAmbiguous, // its entry has another label, and more than one record has its label
        Refused,        // the document refuses the store, as it refuses an edit
        UnknownField,   // no field of its kind has its key (a store from another version)
        BadValue,       // its value is none that the field's page can store
    };
    struct Skipped {
        int step; // in the list replayed
        QString stepDescription;
        StepStores::Store store;
        Why why;
        QString reason; // as the user reads it: "no ship is labelled \"Seeadler\" in the file"
    };
    // A field that the other program changed too since the load: the file's value differs
    // from the one the player's first store of it started from.
    struct Conflict {
        int step; // of that first store
        QString stepDescription;
        StepStores::Store store; // that first store; its `before` is what the player saw
        int entry;               // the record in the new file
        qint32 fileValue;        // as the page shows it, in the new file
        qint32 playerValue;      // the player's, after the field's last store
        bool fileKept;           // the file's value stays (ReplayChoices); else the player's
    };

    int stepsGiven = 0;
    int stepsCarried = 0;  // steps of the document's history that the replay made
    int storesCarried = 0; // stores put through the document (one that finds the value already
                           // there changes no byte)
    QList<Skipped> skipped;
    QList<Conflict> conflicts;

    // Everything carried, nothing in conflict.
    bool isClean() const { return skipped.isEmpty() && conflicts.isEmpty(); }
    // One line for what was carried, then one for each conflict and each skipped store.
    QStringList lines() const;
    QString summary() const; // "12 steps carried, 1 store not carried, 2 conflicts"
};

// The conflicts in which the file's value stays; in every other the player's value wins.
// Chosen from a report of the same steps (SaveDocument::previewReplay, or a replay before),
// by the conflict's first store: its record's kind, entry and label and its field's key.
class ReplayChoices {
public:
    void keepFileValue(const ReplayReport::Conflict& conflict);
    void keepFileValueEverywhere() { everywhere_ = true; }
    bool keepsFileValue(const StepStores::Store& first) const;
    bool isEmpty() const { return !everywhere_ && chosen_.isEmpty(); }

private:
    QList<StepStores::Store> chosen_;
    bool everywhere_ = false;
};

namespace history {

// Journal step i of the document, or a step of its journal, as its stores: each change's
// record by kind, entry and its label in the document (labels are read at the load and no
// field writes their bytes), the field's key, and its shown values before and after.
StepStores stepStores(const SaveDocument& document, int i);
StepStores stepStores(const SaveDocument& document, const Journal::Step& step);
// The steps up to the document's position: the edits that made the image what it is now.
QList<StepStores> stepStoresUpToPosition(const SaveDocument& document);

// A value as the page shows it: a code's name, a flag's true or false, a number.
QString shownText(fields::RecordKind kind, const QString& key, qint32 value);

// The replay itself, on the document's image as it is: SaveDocument::replay is the way in.
ReplayReport replayOnto(SaveDocument& document, const QList<StepStores>& steps,
                        const ReplayChoices& choices);

// The entry of the record of `kind` that the stores of (entry, label) go to: `entry` where its
// label is `label`, else the one entry labelled so; none where there is none or more than one,
// and then `why` tells which.
std::optional<int> matchedEntry(const SaveDocument& document, fields::RecordKind kind, int entry,
                                const QString& label, ReplayReport::Why* why = nullptr);

} // namespace history
