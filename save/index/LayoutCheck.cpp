/*
 * Turns what the section index found in a save into a Report that says, for each kind of record,
 * whether its list ends as it should, how many records to offer and which bytes it spans. Checker
 * does this in one run. The checks for kontors, ships and castles come first and leave their
 * lists' byte ranges in spans_; findHidden() then looks for section markers inside those ranges,
 * and the yard and player checks pass over such markers when they look for the next section.
 * Refusals gather in reasons_ and become the NotRecognised state at the end of run(). The image is
 * only read.
 */
#include "save/index/LayoutCheck.h"

#include "save/SaveImage.h"
#include "save/index/SectionIndex.h"
#include "save/index/Sections.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

using namespace sections;
using Picker = TSectionIndex::Picker;

namespace listlayout {

namespace {

// Translations are looked up under the context "listlayout", so it has to match the one in the
// translation files.
QString tr(const char* text) {
    return QCoreApplication::translate("listlayout", text);
}

// Gives offsets and counts as strings, so that several can go to one arg() call. That call fills
// all places in one pass, and a % in a town's name from the save is not taken for a place.
QString number(qint64 n) {
    return QString::number(n);
}

// The ids of sections::All, and the kind each section belongs to.
enum Id { KontorId, TownId, ShipId, PlayerId, YardId, CastleId, IdCount };
// KONTOR and STADT both belong to the kontor kind, so findHidden() tests neither marker against
// the kontor or town records.
constexpr Kind KindOfId[IdCount] = {Kind::Kontor, Kind::Kontor, Kind::Ship,
                                    Kind::Player, Kind::Yard,   Kind::Castle};

// The bytes of one list's records, for the markers that may lie inside them.
struct Span {
    Kind kind;
    bool towns = false; // the town records of the STADT section
    // Half open: a marker at `from` lies inside the list, one at `to` does not.
    qint64 from = 0, to = 0;
    // The length of one record, by which tellHidden() works out which record a marker stands in.
    qint32 size = 0;
};

// Made for a single check. It keeps a reference to the index and a view of the image's bytes, so
// both must outlive it and the image must not change meanwhile.
class Checker {
public:
    Checker(const TSectionIndex& index, const TSaveImage& image)
        : index_(index), bytes_(image.bytes()), length_(image.length()) {
        for (int id = 0; id < IdCount; ++id)
            markers_[size_t(id)] = index.foundMarker(id).at;
    }

    // Ships are checked before castles, so the end marker of a recognised ship list can also bound
    // the castles.
    Report run() {
        checkKontors();
        checkMarked(Kind::Ship, Ship, ShipId, AfterShips);
        checkMarked(Kind::Castle, Castle, CastleId, AfterCastles);
        findHidden();
        checkYards();
        checkPlayers();
        tellHidden();
        // A reason overrides the state that the kind's own check set, since the checks set
        // Recognised before they look for faults in the list.
        for (int i = 0; i < KindCount; ++i)
            if (!reasons_[size_t(i)].isEmpty()) {
                report_.kinds[size_t(i)].state = State::NotRecognised;
                report_.kinds[size_t(i)].why = reasons_[size_t(i)].join(QStringLiteral("; "));
            }
        return report_;
    }

private:
    KindLayout& of(Kind kind) { return report_.kinds[size_t(kind)]; }
    // Leaves the state alone, so a check can go on and a kind can collect several reasons.
    void refuse(Kind kind, const QString& why) { reasons_[size_t(kind)].append(why); }

    // The range is tested before the slice, because sliced() must not be asked for bytes outside
    // the view.
    bool holds(qint64 at, QByteArrayView letters) const {
        return at >= 0 && at + letters.size() <= length_ &&
               bytes_.sliced(at, letters.size()) == letters;
    }
    // The letters of the section whose marker stands at `at`, as the scans know them.
    QString markerAt(qint64 at) const {
        for (const Section& s : All)
            if (holds(at, s.marker)) return QString::fromLatin1(s.marker);
        for (QByteArrayView end : {AfterShips, AfterCastles})
            if (holds(at, end)) return QString::fromLatin1(end);
        // Fits the sentences it goes into: "the next section" where no known marker stands at the
        // place.
        return tr("next");
    }
    // The first section after `after` as the index takes the sections: the markers it found
    // and did not find inside other lists (`skipHidden`), and the end markers of the ship and
    // castle lists where those are recognised; the file's end if none.
    qint64 nextSection(qint64 after, bool skipHidden) const {
        qint64 next = length_;
        // Strictly after `after`, so a section's own marker does not count as the next one.
        for (int id = 0; id < IdCount; ++id)
            if (const auto at = markers_[size_t(id)];
                at && *at > after && !(skipHidden && hidden_[size_t(id)]))
                next = std::min<qint64>(next, *at);
        // The state alone is not enough here: a refused list still reads Recognised until run()
        // ends, so its reasons are asked too. A list being checked has no end yet and cannot bound
        // itself.
        for (Kind k : {Kind::Ship, Kind::Castle})
            if (report_.kinds[size_t(k)].state == State::Recognised &&
                reasons_[size_t(k)].isEmpty())
                if (const auto end = report_.kinds[size_t(k)].end; end && *end > after)
                    next = std::min(next, *end);
        return next;
    }

    void checkKontors();
    void checkMarked(Kind kind, const Section& section, int id, QByteArrayView end);
    void checkYards();
    void checkPlayers();
    void findHidden();
    void tellHidden();

    const TSectionIndex& index_;
    const QByteArrayView bytes_;
    const qint64 length_;
    std::array<std::optional<qint32>, IdCount> markers_;
    std::array<std::optional<Span>, IdCount> hidden_; // the list a marker lies inside
    std::array<QStringList, KindCount> reasons_;
    // findHidden() takes the first span that holds a marker, so the order of adding decides
    // between spans that overlap.
    QList<Span> spans_;
    Report report_;
};

void Checker::checkKontors() {
    KindLayout& k = of(Kind::Kontor);
    const auto kontor = markers_[KontorId], stadt = markers_[TownId];
    if (!kontor || !stadt) {
        k.why = !kontor ? tr("the save has no KONTOR section")
                        : tr("the save has no STADT section, whose towns name the kontor records");
        return;
    }
    k.state = State::Recognised;
    k.section = *kontor;
    const TSectionIndex::ScanNotes notes = index_.notes(Picker::Kontor);
    const qint32 first = *kontor + HeaderSize;
    k.first = first;
    k.records = int(index_.labels(Picker::Kontor).size());
    // The labels are the kontors offered, and leftOut counts the towns whose kontor record did not
    // fit: 38 labels and 2 left out make 40 towns.
    const qint64 towns = k.records + notes.leftOut;
    const qint64 endTown = notes.walkEnd, flag = endTown + TownFlag;
    k.end = flag;
    spans_.append({Kind::Kontor, false, first, first + qint64(Kontor.recordSize) * k.records,
                   Kontor.recordSize});
    // Reaches through the record after the last town, because the ending flag lies inside that
    // record.
    spans_.append({Kind::Kontor, true, *stadt + qint64(HeaderSize),
                   std::min(length_, endTown + Town.recordSize), Town.recordSize});
    // The two sections may stand in either order, so the span takes the lower start and the higher
    // end. It counts a kontor record for every town named, even those left out.
    k.spanFrom = std::min(*kontor, *stadt);
    k.spanTo = std::min(
        length_, std::max(first + qint64(Kontor.recordSize) * towns, endTown + Town.recordSize));
    // The list ends at a flag byte that is neither of the two listed values; the length is tested
    // first because the flag may lie past the file's end.
    const bool flagEnds = flag < length_ && quint8(bytes_[flag]) != TownFlagListed[0] &&
                          quint8(bytes_[flag]) != TownFlagListed[1];
    if (towns == 0)
        refuse(Kind::Kontor, tr("the STADT section at offset %1 ends with the file before the "
                                "first town's name")
                                 .arg(*stadt));
    else if (!flagEnds)
        refuse(Kind::Kontor, tr("the town list does not end with its ending flag inside the file: "
                                "the file ends in the town record after town %1, at offset %2")
                                 .arg(number(towns), number(endTown)));
    k.ending =
        flagEnds
            ? tr("at the ending flag at offset %1, after town %2").arg(number(flag), number(towns))
            : tr("at the end of the file");
    // Tells of the first kontor left out only. With 38 records offered it is the one at index 38,
    // told as kontor 39, and its name is read from the town at the same index.
    if (notes.leftOut > 0) {
        const qint64 record = first + qint64(Kontor.recordSize) * k.records;
        const qint64 recordEnd = record + Kontor.recordSize;
        const QString town = index_.NameLabel(
            qint32(*stadt + HeaderSize + TownName + qint64(Town.recordSize) * k.records));
        if (recordEnd > length_)
            refuse(Kind::Kontor, tr("the town list names %1 towns, but kontor %2 (%3) would run "
                                    "%4 bytes past the end of the file (its record at offset %5)")
                                     .arg(number(towns), number(k.records + 1), town,
                                          number(recordEnd - length_), number(record)));
        else
            refuse(Kind::Kontor,
                   tr("the town list names %1 towns, but kontor %2 (%3) would run %4 bytes into "
                      "the %5 section at offset %6")
                       .arg(number(towns), number(k.records + 1), town,
                            number(recordEnd - notes.kontorsEnd), markerAt(notes.kontorsEnd),
                            number(notes.kontorsEnd)));
    }
}

// Compares the place where the index's walk stopped with the place of the end marker. If they
// differ, it works out where the list must stop, cuts the records offered to that limit and
// refuses the kind with the distance in bytes.
void Checker::checkMarked(Kind kind, const Section& section, int id, QByteArrayView end) {
    KindLayout& k = of(kind);
    const QString name = kindName(kind), letters = QString::fromLatin1(end),
                  marker = QString::fromLatin1(section.marker);
    const std::optional<qint32> at = markers_[size_t(id)];
    if (!at) {
        k.why = tr("the save has no %1 section").arg(marker);
        return;
    }
    const auto picker = Picker(static_cast<int>(kind));
    k.state = State::Recognised;
    k.section = *at;
    const qint64 first = *at + qint64(HeaderSize), size = section.recordSize;
    k.first = qint32(first);
    const int walked = int(index_.labels(picker).size());
    const qint64 walkEnd = index_.notes(picker).walkEnd;
    // The one good outcome. An empty list passes too, if the end marker stands right after the
    // section's header.
    if (holds(walkEnd, end)) {
        k.records = walked;
        k.end = walkEnd;
        k.ending = walked ? tr("at %1, offset %2, right after %3 %4")
                                .arg(letters, number(walkEnd), name, number(walked))
                          : tr("at %1, offset %2, right after the %3 header: no %4 records")
                                .arg(letters, number(walkEnd), marker, name);
        k.spanFrom = *at;
        k.spanTo = walkEnd;
        spans_.append({kind, false, first, walkEnd, section.recordSize});
        return;
    }
    // Where the list stops instead: at its end marker where that stands elsewhere before the
    // next section, else at the next section or the file's end.
    const qint64 found = first <= length_ ? bytes_.indexOf(end, first) : -1;
    // Hidden markers cannot be skipped yet, since findHidden() needs the spans made here.
    const qint64 next = nextSection(*at, false);
    // An end marker found beyond the next section is not taken as this list's end.
    const bool marked = found >= 0 && found <= next;
    const qint64 limit = marked ? found : next;
    // With the first record at 1000, a size of 200 and a limit of 1450, two records are whole and
    // `after` below is 50. A limit inside the header gives none.
    const qint64 whole = limit >= first ? (limit - first) / size : 0;
    // Offers no record that the walk did not reach and none that the limit cuts.
    k.records = int(std::min<qint64>(walked, whole));
    k.end = limit;
    k.spanFrom = *at;
    k.spanTo = limit;
    // Covers just the records offered, so a marker in the bytes between them and the limit does
    // not count as hidden.
    spans_.append({kind, false, first, first + size * k.records, section.recordSize});
    const QString head = tr("the %1 records do not end where the save marks their end").arg(name);
    const qint64 after = limit - (first + size * whole); // bytes after the last whole record
    if (marked) {
        k.ending = tr("where %1 stands, at offset %2, not at the place of a record")
                       .arg(letters, number(found));
        refuse(kind,
               whole ? tr("%1: %2 stands %3 bytes after the end of %4 %5, at offset %6")
                           .arg(head, letters, number(after), name, number(whole), number(found))
                     : tr("%1: %2 stands %3 bytes into the first %4 record, at offset %5")
                           .arg(head, letters, number(after), name, number(found)));
    } else if (next < length_) {
        k.ending = tr("before the %1 section at offset %2, with no %3")
                       .arg(markerAt(next), number(next), letters);
        refuse(kind, whole ? tr("%1: no %2 follows them before the %3 section at offset %4, which "
                                "stands %5 bytes after the end of %6 %7")
                                 .arg(head, letters, markerAt(next), number(next), number(after),
                                      name, number(whole))
                           : tr("%1: no %2 follows them before the %3 section at offset %4, "
                                "inside the first %5 record's place")
                                 .arg(head, letters, markerAt(next), number(next), name));
    } else {
        k.ending = tr("at the end of the file, with no %1").arg(letters);
        // Three cases: the file ends exactly after a whole record, some bytes later, or before the
        // first record is complete.
        refuse(kind, whole && after == 0
                         ? tr("%1: no %2 follows them, and the file ends right after %3 %4")
                               .arg(head, letters, name, number(whole))
                     : whole ? tr("%1: no %2 follows them, and they run to the end of the file, %3 "
                                  "bytes after the end of %4 %5")
                                   .arg(head, letters, number(after), name, number(whole))
                             : tr("%1: no %2 follows them, and the file ends inside the first %3 "
                                  "record's place")
                                   .arg(head, letters, name));
    }
}

// Adds the player and yard spans to those already collected, then notes for each marker the list
// of another kind that it lies inside. A marker inside its own kind's records is not noted.
void Checker::findHidden() {
    const qint64 playerFirst = markers_[PlayerId] ? *markers_[PlayerId] + qint64(HeaderSize) : 0;
    const qint64 players = qint64(Player.recordSize) * PlayerCount;
    if (markers_[PlayerId] && playerFirst + players <= length_)
        spans_.append({Kind::Player, false, playerFirst, playerFirst + players, Player.recordSize});
    // The record that ends the yard list is part of the span, so a marker inside it counts as
    // hidden too.
    if (const auto yards = index_.firstYardRecord())
        spans_.append({Kind::Yard, false, *yards,
                       std::min(length_, index_.notes(Picker::Yard).walkEnd + Yard.recordSize),
                       Yard.recordSize});
    for (int id = 0; id < IdCount; ++id) {
        const std::optional<qint32> at = markers_[size_t(id)];
        if (!at) continue;
        for (const Span& s : spans_)
            if (s.kind != KindOfId[id] && *at >= s.from && *at < s.to) {
                hidden_[size_t(id)] = s;
                break;
            }
    }
}

// Refuses the kind whose marker is hidden, not the list that holds it. It runs last, so a kind's
// own reasons come first in its text.
void Checker::tellHidden() {
    for (int id = 0; id < IdCount; ++id) {
        const std::optional<Span>& s = hidden_[size_t(id)];
        if (!s) continue;
        const qint64 at = *markers_[size_t(id)];
        // For a marker at 5250 in a list from 5000 with records of 100 bytes this gives 2, told as
        // record 3, and byte 50 within it.
        const qint64 record = (at - s->from) / s->size;
        const QString where = s->towns ? tr("the record of town %1").arg(record + 1)
                                       : tr("%1 %2").arg(kindName(s->kind)).arg(record + 1);
        const Kind kind = KindOfId[id];
        refuse(kind, tr("%1, which the editor takes for the %2 section (offset %3), stands inside "
                        "%4, at its byte %5: the %6 records are not where the format puts them")
                         .arg(QString::fromLatin1(All[id].marker),
                              QString::fromLatin1(All[id].marker), number(at), where,
                              number(at - s->from - record * s->size), kindName(kind)));
    }
}

// Takes the yards the index walked, then cuts the list where a record would run into the next
// section. The record that ends the list counts in the span but not in the records.
void Checker::checkYards() {
    KindLayout& k = of(Kind::Yard);
    const std::optional<qint32> werft = markers_[YardId];
    if (!werft) {
        k.why = tr("the save has no WERFT section");
        return;
    }
    k.state = State::Recognised;
    k.section = *werft;
    k.spanFrom = *werft;
    const qint64 first = *werft + qint64(HeaderSize), size = Yard.recordSize;
    k.first = qint32(first);
    // A save without a shipyard is still recognised, with no records, as long as the two bytes
    // that say so lie inside the file.
    if (!index_.hasShipyard()) {
        k.end = first;
        k.spanTo = std::min(length_, first + size);
        if (first + YardMarkBytes + 2 <= length_)
            k.ending = tr("at offset %1: the first record's bytes 12 and 13 are not both FF, the "
                          "save has no shipyard")
                           .arg(first);
        else
            refuse(Kind::Yard, tr("the file ends inside the first yard record, at offset %1, "
                                  "before its bytes 12 and 13")
                                   .arg(first));
        return;
    }
    const int walked = int(index_.labels(Picker::Yard).size());
    const qint64 walkEnd = index_.notes(Picker::Yard).walkEnd;
    k.end = walkEnd;
    k.spanTo = std::min(length_, walkEnd + size);
    k.records = walked;
    k.ending = tr("at offset %1, the record after yard %2, whose bytes 12 and 13 are not both FF")
                   .arg(number(walkEnd), number(walked));
    // The walk ran out of file before an ending record, so the text set above does not hold and is
    // replaced.
    if (index_.notes(Picker::Yard).cutShort) {
        k.ending = tr("at the end of the file");
        refuse(Kind::Yard, tr("the yard list does not end inside the file: after yard %1 the "
                              "file ends before a record whose bytes 12 and 13 end the list, at "
                              "offset %2")
                               .arg(number(walked), number(walkEnd)));
    }
    // Skips hidden markers: one inside a yard record would otherwise seem to cut the list there.
    const qint64 next = nextSection(*werft, true);
    if (first + size * walked > next) {
        // With the first yard at 1000, records of 100 bytes, five walked and the next section at
        // 1350, three are offered and yard 4 is told to run 50 bytes into it. The lower bound of 0
        // covers a section that starts inside the header.
        const qint64 whole = std::max<qint64>(0, (next - first) / size);
        k.records = int(whole);
        refuse(Kind::Yard, tr("yard %1 runs %2 bytes into the %3 section at offset %4")
                               .arg(number(whole + 1), number(first + size * (whole + 1) - next),
                                    markerAt(next), number(next)));
    }
}

// The number of players is fixed, so there is no end to search for: the end is computed and then
// held against the file's length and the next section.
void Checker::checkPlayers() {
    KindLayout& k = of(Kind::Player);
    const std::optional<qint32> marker = markers_[PlayerId];
    if (!marker) {
        k.why = tr("the save has no PLAYER section");
        return;
    }
    k.state = State::Recognised;
    k.section = *marker;
    k.spanFrom = *marker;
    const qint64 first = *marker + qint64(HeaderSize), size = Player.recordSize;
    const qint64 end = first + size * PlayerCount;
    k.first = qint32(first);
    k.end = end;
    k.spanTo = std::min(length_, end);
    // All four or none: if the file is too short, the number of records stays 0, even where the
    // first ones would fit.
    if (end > length_) {
        k.ending = tr("at the end of the file");
        refuse(Kind::Player,
               tr("the four player records need %1 bytes from offset %2, but the "
                  "file ends %3 bytes before their end")
                   .arg(number(size * PlayerCount), number(first), number(end - length_)));
        return;
    }
    k.records = PlayerCount;
    k.ending = tr("after the fourth record, at offset %1").arg(number(end));
    const qint64 next = nextSection(*marker, true);
    if (end > next) {
        const qint64 whole = std::max<qint64>(0, (next - first) / size);
        refuse(Kind::Player, tr("player %1 runs %2 bytes into the %3 section at offset %4")
                                 .arg(number(whole + 1), number(first + size * (whole + 1) - next),
                                      markerAt(next), number(next)));
    }
}

} // namespace

// A kind without its section counts as recognised here, so a save that lacks sections can still
// pass.
bool Report::allRecognised() const {
    return std::all_of(kinds.begin(), kinds.end(),
                       [](const KindLayout& k) { return k.recognised(); });
}

Report check(const TSectionIndex& index, const TSaveImage& image) {
    return Checker(index, image).run();
}

// The names stand in the order of Kind and are indexed by its value, so a new kind needs its name
// at the same place. They are not translated, unlike those of stateName().
QString kindName(Kind kind) {
    static const char* const Names[] = {"kontor", "ship", "yard", "castle", "player"};
    return QString::fromLatin1(Names[int(kind)]);
}

QString stateName(State state) {
    switch (state) {
    case State::Recognised:
        return tr("recognised");
    case State::NotRecognised:
        return tr("not recognised");
    case State::NoSection:
        return tr("no section");
    }
    // Reached only by a value outside the enum, and gives an empty string.
    return {};
}

} // namespace listlayout
