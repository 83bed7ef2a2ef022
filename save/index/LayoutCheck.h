#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

class TSaveImage;
class TSectionIndex;

// Whether each list of records is the one the save format describes, checked at
// the end of every scan of a save. A save of another layout (a game update, an add-on,
// another edition) is where an editor that takes the bytes for the records it knows writes
// into the wrong places: the editor shows such a list's records, and writes none of them.
//
// The rules, each kind on its own:
// - ships and castles: the walk from the first record finds the next section's marker
//   (SOLDAT, the SIEDLE letters) at the place of a record, after the last record;
// - kontors: the town list ends at its ending flag inside the file, and every kontor record
//   that a town stands for lies wholly inside the file and before the next section's header;
// - yards: the list ends at a record whose bytes 12 and 13 end it, inside the file, and no
//   yard record runs into the next section;
// - players: the four records lie wholly inside the file and before the next section;
// - every section marker the index takes for its section lies outside the records of the other
//   lists (a ship named WERFT hides the yards behind it).
// A section that is not in the file has no list to judge: its kind is told as such, and its
// pages offer nothing.
namespace listlayout {

// In the order of fields::RecordKind, and of TSectionIndex::Picker for the four with a picker.
enum class Kind { Kontor, Ship, Yard, Castle, Player };
inline constexpr int KindCount = 5;

enum class State { Recognised, NotRecognised, NoSection };

struct KindLayout {
    State state = State::NoSection;
    std::optional<qint32> section; // the section's marker, as the index found it
    int records = 0;               // the records offered: wholly inside the file, before the next
                                   // section where the list is not recognised
    std::optional<qint32> first;   // the first record's place
    std::optional<qint64> end;     // where the list ends: its end marker or ending record
    QString ending;                // where and how the list ends, in a user's words
    QString why;                   // NotRecognised: why, with the offsets; NoSection: which
    // The bytes of the kind's list as far as the editor can tell: from its section's marker to
    // its end, or to the next section or the file's end where the list is not recognised.
    qint64 spanFrom = 0, spanTo = 0;

    bool recognised() const { return state != State::NotRecognised; }
};

struct Report {
    std::array<KindLayout, KindCount> kinds;

    const KindLayout& of(Kind kind) const { return kinds[size_t(kind)]; }
    bool allRecognised() const;
};

// The check of the lists the index's scans made of the image; reads only what the scans found
// and, for a list that is not recognised, the bytes up to the next section.
Report check(const TSectionIndex& index, const TSaveImage& image);

// "kontor", "ship", "yard", "castle", "player"
QString kindName(Kind kind);
// "recognised", "not recognised", "no section"
QString stateName(State state);

} // namespace listlayout
