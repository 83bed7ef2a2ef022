#pragma once

#include "save/SaveDocument.h"
#include "save/diff/Entries.h"
#include "save/index/LayoutCheck.h"
#include "save/index/Sections.h"

#include <QList>
#include <array>
#include <optional>
#include <string>

// What the check finds in a save and what it notes: the one check of haventide-cli check and
// of Edit ▸ Check…. Findings: what a Load would tell (missing sections), lists that are not the
// ones the save format describes (cut short by the file's end, ending elsewhere than their
// marked end, towns left out), codes outside their tables, values that the page would
// change if it stored them again with the rest of their group (Enter stores all 23 goods), and
// a section marker in a record's name that hides the section behind it. Notes: values that no
// page sets but the pages store back unchanged, and values that only a store of that one
// control would change. A natives' castle's garrison, which no page edits, is not looked at.
struct Finding {
    enum class Reason : quint8 {
        SectionMissing, // section
        Layout,         // list: its layout is not recognised, `layoutWhy` tells why
        CodeOutsideItsTable,
        StoredOtherwise,  // by the store of its group, or (a note) of its own control: `stores`
        OutsideTheRange,  // of the page, which stores it back unchanged (a note)
        NameHidesSection, // record, section
    };
    std::optional<RecordName> record = {};
    const fields::Field* field = nullptr;
    const sections::Section* section = nullptr;  // one of sections::All
    std::array<char, 8> stored{};                // the field's bytes in the file
    std::array<char, 8> stores{};                // the bytes a store of the shown value writes
    qint32 shown = 0;                            // the field's value as the page shows it
    std::optional<fields::RecordKind> list = {}; // the list of that kind
    Reason reason = Reason::SectionMissing;
    bool byItsGroup = false; // StoredOtherwise: the store of the field's group
    QString layoutWhy;       // Layout: the save's reason

    // The stored value: a number, a cargo place's code and amount word, bytes in hexadecimal;
    // and why it is told.
    // Both appended to UTF-8 text.
    void appendStored(std::string& text) const;
    void appendWhy(std::string& text) const;
};
// A large save may hold tens of thousands: they are facts, made text only when they are told,
// and the list moves them as bytes when it grows.
Q_DECLARE_TYPEINFO(Finding, Q_RELOCATABLE_TYPE);

struct CheckReport {
    QList<Finding> findings; // check exits with 1
    QList<Finding> notes;    // only with --strict
    listlayout::Report layout;
};

// Reads the save only: what a store would write is found in a scratch copy.
CheckReport checkSave(const SaveDocument& save);

// The findings and notes of one record's fields, appended in the order checkSave() tells them:
// all that an edit of that record's fields alone can change. `scratch` is a scratch store of
// the save as it is now.
void checkFields(fields::ScratchStore& scratch, const Entry& e, CheckReport& report);
