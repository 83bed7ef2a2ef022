#include "cli/Findings.h"

#include "cli/Entries.h"
#include "cli/Values.h"
#include "save/Player.h"
#include "save/Sections.h"

#include <QJsonArray>
#include <QStringBuilder>
#include <vector>

using fields::Field;
using fields::Kind;
using fields::RecordKind;

namespace {

// The stored value as the file holds it, low byte first: a number; a cargo place's goods code
// and its amount word; the permission bytes in hexadecimal.
QString storedText(const Field& f, const TSaveRecord& r) {
    if (f.kind == Kind::Code && f.width == 4)
        return u"code " % QString::number(r.word(f.offset)) % u", amount word " %
               QString::number(r.word(f.offset + 2));
    switch (f.width) {
    case 1:
        return QString::number(r.byte(f.offset));
    case 2:
        return QString::number(r.word(f.offset));
    case 4:
        return QString::number(r.int32(f.offset));
    }
    return QString::fromLatin1(r.bytes(f.offset, f.width).toByteArray().toHex(' '));
}

// The row that the page shows for a stored code, and so stores when it stores the field again.
std::optional<int> rowShowing(const TCodeTable& codes, qint32 code) {
    const QList<TCodeTable::Row>& rows = codes.rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].shownCodes.contains(code)) return i;
    return std::nullopt;
}

// The page's store that stores a field of `kind` with the others of its group.
QStringView groupStore(RecordKind kind) {
    switch (kind) {
    case RecordKind::Kontor:
        return u"when Enter stores all 23 goods";
    case RecordKind::Ship:
        return u"when a cargo choice stores the cannons and every cargo place";
    case RecordKind::Player:
        return u"when a money bar stores the money of all four players";
    default:
        return u"when the page stores the field's group";
    }
}

struct Verdict {
    bool finding; // else a note
    QString why;
};

// What the field of the record tells, if anything: a code outside its table, a value that the
// page would store otherwise than the file holds it, or one that no page sets. A large save
// may give tens of thousands: each text is built in one piece.
std::optional<Verdict> look(fields::ScratchStore& scratch, const Entry& e, const Field& f) {
    if (f.locked && f.locked(e.record)) return std::nullopt; // no page edits it
    const qint32 shown = f.shown(e.record);
    qint32 value = shown;
    if (f.kind == Kind::Code) {
        const std::optional<int> row = rowShowing(*f.codes, shown);
        if (!row && !f.codes->nameOf(shown))
            return Verdict{true,
                           u"code " % QString::number(shown) % u" is not in the table of " % f.key};
        // A code is stored only when the user chooses another, unless its group stores it.
        if (!row || !f.storedWithItsGroup) return std::nullopt;
        value = *row;
    }
    const QByteArray after = scratch.bytesStored(f, e.record, value);
    if (QByteArrayView(after) != e.record.bytes(f.offset, f.width)) {
        const QString shows = textValue(f, e.record),
                      stores = QString::fromLatin1(after.toHex(' '));
        if (f.storedWithItsGroup)
            return Verdict{true, u"the page shows " % shows % u" and would store it as " % stores %
                                     u' ' % groupStore(e.kind)};
        return Verdict{false, u"the page shows " % shows % u" and would store it as " % stores %
                                  u", but only a store of this control itself does so"};
    }
    if (f.kind == Kind::Number && (shown < f.lowest || shown > f.highest))
        return Verdict{false, u"the page shows " % QString::number(shown) % u", outside the " %
                                  QString::number(f.lowest) % u" to " % QString::number(f.highest) %
                                  u" it sets, and stores it back unchanged"};
    return std::nullopt;
}

Finding::Record recordOf(const Entry& e) {
    return {e.kind, e.number, e.label};
}

void checkList(const SaveDocument& save, RecordKind kind, QList<Finding>& found) {
    const std::optional<TSectionIndex::Picker> picker = fields::pickerOf(kind);
    if (!picker) return;
    const TSectionIndex::ScanNotes notes = save.index().notes(*picker);
    Finding list{std::nullopt, fields::kindName(kind), {}, {}, {}, {}};
    if (notes.cutShort) {
        list.why = "it ends at the end of the file, not where its end is marked";
        found.append(list);
    }
    if (notes.leftOut > 0) {
        list.stored = QString::number(notes.leftOut);
        list.why = QStringLiteral("%1 towns are left out: their kontor records would run past "
                                  "the file or into the next section")
                       .arg(notes.leftOut);
        found.append(list);
    }
}

// Where the name of an entry lies in the file: a ship's at the start of its record, a player's
// in its record, a kontor's in its town's record of the STADT section.
std::optional<qint64> namePlace(const Entry& e, std::optional<qint32> towns) {
    switch (e.kind) {
    case RecordKind::Ship:
        return e.record.base();
    case RecordKind::Player:
        return e.record.base() + qint64(player::NameField);
    case RecordKind::Kontor:
        if (!towns) return std::nullopt;
        return *towns + qint64(sections::HeaderSize) +
               qint64(sections::Town.recordSize) * (e.number - 1) + sections::TownName;
    default:
        return std::nullopt;
    }
}

// The records each section holds, as a name that hides the section hides them.
constexpr std::pair<QByteArrayView, const char*> Held[] = {
    {sections::Kontor.marker, "kontors"}, {sections::Town.marker, "towns"},
    {sections::Ship.marker, "ships"},     {sections::Player.marker, "players"},
    {sections::Yard.marker, "yards"},     {sections::Castle.marker, "castles"},
};

// The first place in the file of each section's marker, which the index takes for the section.
struct MarkerPlace {
    QByteArrayView marker;
    const char* held;
    qint32 at;
};

std::vector<MarkerPlace> markerPlaces(const TSectionIndex& index) {
    std::vector<MarkerPlace> places;
    for (const auto& [marker, held] : Held)
        if (const std::optional<qint32> at = index.FindMarker(marker))
            places.push_back({marker, held, *at});
    return places;
}

// A name before a section that holds the section's marker hides the section's records.
void checkNames(const std::vector<MarkerPlace>& markers, std::optional<qint32> towns,
                const std::vector<Entry>& list, QList<Finding>& found) {
    for (const MarkerPlace& m : markers)
        for (const Entry& e : list) {
            const std::optional<qint64> name = namePlace(e, towns);
            if (!name || m.at >= *name + sections::NameSize || m.at + m.marker.size() <= *name)
                continue;
            const QString section = QString::fromLatin1(m.marker);
            found.append({recordOf(e),
                          {},
                          section,
                          {},
                          {},
                          QStringLiteral("the name holds %1, which the editor takes for the %1 "
                                         "section as it comes first in the file: the %2 behind "
                                         "the section's own marker are not offered")
                              .arg(section, QLatin1StringView(m.held))});
        }
}

// Prints one line each, with `prefix`. A record's findings follow one another: its title is
// made once for them.
void printLines(const QList<Finding>& list, QStringView prefix, QTextStream& out) {
    std::optional<std::pair<RecordKind, int>> titled;
    QString title;
    for (const Finding& f : list) {
        out << prefix;
        if (f.record) {
            const Finding::Record& r = *f.record;
            if (titled != std::pair(r.kind, r.number)) {
                titled = std::pair(r.kind, r.number);
                title = Entry::entryTitle(r.kind, r.number, r.label);
            }
            out << title;
        }
        if (!f.list.isEmpty()) out << (f.record ? ", " : "") << f.list << " list";
        if (!f.section.isEmpty())
            out << (f.record || !f.list.isEmpty() ? ", " : "") << "section " << f.section;
        if (!f.field.isEmpty()) out << ": " << f.field << " = " << f.stored;
        out << ": " << f.why << '\n';
    }
}

QJsonValue orNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonArray listJson(const QList<Finding>& list) {
    QJsonArray array;
    for (const Finding& f : list) {
        const QJsonValue record = f.record ? QJsonValue(Entry::entryReference(
                                                 f.record->kind, f.record->number, f.record->label))
                                           : QJsonValue();
        array.append(QJsonObject{{"record", record},
                                 {"list", orNull(f.list)},
                                 {"section", orNull(f.section)},
                                 {"field", orNull(f.field)},
                                 {"stored", orNull(f.stored)},
                                 {"why", f.why}});
    }
    return array;
}

} // namespace

CheckReport checkSave(const SaveDocument& save) {
    CheckReport report;
    for (const QString& missing : save.index().missingSections())
        report.findings.append(
            {std::nullopt,
             {},
             missing,
             {},
             {},
             "the section is missing: a Load says so, and its pages offer nothing"});
    fields::ScratchStore scratch(save.image());
    const std::vector<MarkerPlace> markers = markerPlaces(save.index());
    const std::optional<qint32> towns = save.index().FindMarker(sections::Town.marker);
    for (RecordKind kind : fields::RecordKinds) {
        checkList(save, kind, report.findings);
        const std::vector<Entry> list = entries(save, kind);
        for (const Entry& e : list)
            for (const Field& f : fields::catalogue(kind))
                if (const std::optional<Verdict> v = look(scratch, e, f))
                    (v->finding ? report.findings : report.notes)
                        .append({recordOf(e), {}, {}, f.key, storedText(f, e.record), v->why});
        checkNames(markers, towns, list, report.findings);
    }
    return report;
}

void printReport(const CheckReport& report, QTextStream& out) {
    printLines(report.findings, u"", out);
    printLines(report.notes, u"note: ", out);
}

QJsonObject reportJson(const CheckReport& report) {
    return {{"findings", listJson(report.findings)}, {"notes", listJson(report.notes)}};
}
