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
using Reason = Finding::Reason;

namespace {

// The number of `count` bytes from `from`, low byte first.
quint32 lowFirst(const std::array<char, 8>& bytes, int from, int count) {
    quint32 value = 0;
    for (int i = from + count - 1; i >= from; --i)
        value = value << 8 | quint8(bytes[i]);
    return value;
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

// The records of each section, which a name holding the section's marker hides.
QStringView heldBy(QByteArrayView marker) {
    const std::pair<QByteArrayView, QStringView> held[] = {
        {sections::Kontor.marker, u"kontors"}, {sections::Town.marker, u"towns"},
        {sections::Ship.marker, u"ships"},     {sections::Player.marker, u"players"},
        {sections::Yard.marker, u"yards"},     {sections::Castle.marker, u"castles"},
    };
    for (const auto& [m, records] : held)
        if (m == marker) return records;
    return u"records";
}

Finding::Record recordOf(const Entry& e) {
    return {e.kind, e.number, e.label};
}

void copyInto(std::array<char, 8>& to, QByteArrayView bytes) {
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), to.size()), to.begin());
}

// What the field of the record tells, if anything, and whether it is a finding: a code outside
// its table, a value that the page would store otherwise than the file holds it, or one that no
// page sets.
std::optional<std::pair<Finding, bool>> look(fields::ScratchStore& scratch, const Entry& e,
                                             const Field& f) {
    if (f.locked && f.locked(e.record)) return std::nullopt; // no page edits it
    Finding found{.record = recordOf(e),
                  .field = &f,
                  .shown = f.shown(e.record),
                  .reason = Reason::CodeOutsideItsTable};
    copyInto(found.stored, e.record.bytes(f.offset, f.width));
    qint32 value = found.shown;
    if (f.kind == Kind::Code) {
        const std::optional<int> row = rowShowing(*f.codes, found.shown);
        if (!row && !f.codes->nameOf(found.shown)) return std::pair(found, true);
        // A code is stored only when the user chooses another, unless its group stores it.
        if (!row || !f.storedWithItsGroup) return std::nullopt;
        value = *row;
    }
    const QByteArray after = scratch.bytesStored(f, e.record, value);
    if (QByteArrayView(after) != e.record.bytes(f.offset, f.width)) {
        found.reason = Reason::StoredOtherwise;
        found.byItsGroup = f.storedWithItsGroup;
        copyInto(found.stores, after);
        return std::pair(found, f.storedWithItsGroup);
    }
    if (f.kind == Kind::Number && (found.shown < f.lowest || found.shown > f.highest)) {
        found.reason = Reason::OutsideTheRange;
        return std::pair(found, false);
    }
    return std::nullopt;
}

void checkList(const SaveDocument& save, RecordKind kind, QList<Finding>& found) {
    const std::optional<TSectionIndex::Picker> picker = fields::pickerOf(kind);
    if (!picker) return;
    const TSectionIndex::ScanNotes notes = save.index().notes(*picker);
    if (notes.cutShort) found.append({.list = kind, .reason = Reason::CutShort});
    if (notes.leftOut > 0)
        found.append({.shown = notes.leftOut, .list = kind, .reason = Reason::TownsLeftOut});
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

// A name that holds a section's marker hides the section's records if the index takes it for
// the section: if it is the first place in the file that holds the marker. The bytes around
// each name are searched, and only a marker found there is looked for in the whole file.
void checkNames(const SaveDocument& save, std::optional<qint32> towns,
                const std::vector<Entry>& list, QList<Finding>& found) {
    const QByteArrayView file(save.image().bytes());
    for (const Entry& e : list) {
        const std::optional<qint64> name = namePlace(e, towns);
        if (!name) continue;
        for (const sections::Section& s : sections::All) {
            // Every place where the marker would overlap the name.
            const qint64 from = std::max<qint64>(0, *name - s.marker.size() + 1);
            const qint64 to =
                std::min<qint64>(file.size(), *name + sections::NameSize + s.marker.size() - 1);
            if (to <= from || !file.sliced(from, to - from).contains(s.marker)) continue;
            const std::optional<qint32> first = save.index().FindMarker(s.marker);
            if (first && *first >= from && *first + s.marker.size() <= to)
                found.append(
                    {.record = recordOf(e), .section = &s, .reason = Reason::NameHidesSection});
        }
    }
}

// Prints one line each, with `prefix`. A record's findings follow one another: its title is
// made once for them.
void printLines(const QList<Finding>& list, QStringView prefix, QTextStream& out) {
    std::optional<std::pair<RecordKind, int>> titled;
    QString title, line;
    for (const Finding& f : list) {
        line.clear();
        line += prefix;
        if (f.record) {
            const Finding::Record& r = *f.record;
            if (titled != std::pair(r.kind, r.number)) {
                titled = std::pair(r.kind, r.number);
                title = Entry::entryTitle(r.kind, r.number, r.label);
            }
            line += title;
        }
        const QStringView comma = f.record ? u", " : u"";
        if (f.list) line += comma % fields::kindName(*f.list) % u" list";
        if (f.section) line += comma % u"section " % QLatin1StringView(f.section->marker);
        if (f.field) line += u": " % f.field->key % u" = " % f.storedText();
        line += u": " % f.why() % u'\n';
        out << line;
    }
}

QJsonArray listJson(const QList<Finding>& list) {
    // Every key in place: setting a value is cheaper than adding a key.
    const QJsonObject keys{{"record", {}}, {"list", {}},   {"section", {}},
                           {"field", {}},  {"stored", {}}, {"why", {}}};
    QJsonArray array;
    std::optional<std::pair<RecordKind, int>> referred; // a record's findings follow one another
    QJsonObject reference;
    for (const Finding& f : list) {
        QJsonObject object = keys;
        if (const std::optional<Finding::Record>& r = f.record) {
            if (referred != std::pair(r->kind, r->number)) {
                referred = std::pair(r->kind, r->number);
                reference = Entry::entryReference(r->kind, r->number, r->label);
            }
            object["record"] = reference;
        }
        if (f.list) object["list"] = fields::kindName(*f.list);
        if (f.section) object["section"] = QString::fromLatin1(f.section->marker);
        if (f.field) object["field"] = f.field->key;
        const QString stored = f.storedText();
        if (!stored.isEmpty()) object["stored"] = stored;
        object["why"] = f.why();
        array.append(object);
    }
    return array;
}

} // namespace

QString Finding::storedText() const {
    if (reason == Reason::TownsLeftOut) return QString::number(shown);
    if (!field) return {};
    const qint32 width = field->width;
    if (field->kind == Kind::Code && width == 4)
        return u"code " % QString::number(lowFirst(stored, 0, 2)) % u", amount word " %
               QString::number(lowFirst(stored, 2, 2));
    if (width == 4) return QString::number(qint32(lowFirst(stored, 0, 4)));
    if (width < 4) return QString::number(lowFirst(stored, 0, width));
    return QString::fromLatin1(QByteArray(stored.data(), width).toHex(' '));
}

QString Finding::why() const {
    switch (reason) {
    case Reason::SectionMissing:
        return "the section is missing: a Load says so, and its pages offer nothing";
    case Reason::CutShort:
        return "it ends at the end of the file, not where its end is marked";
    case Reason::TownsLeftOut:
        return QString::number(shown) %
               u" towns are left out: their kontor records would run past the file or into the "
               u"next section";
    case Reason::CodeOutsideItsTable:
        return u"code " % QString::number(shown) % u" is not in the table of " % field->key;
    case Reason::StoredOtherwise: {
        const QString stores =
            shownText(*field, shown) % u" and would store it as " %
            QString::fromLatin1(QByteArray(this->stores.data(), field->width).toHex(' '));
        if (byItsGroup) return u"the page shows " % stores % u' ' % groupStore(record->kind);
        return u"the page shows " % stores % u", but only a store of this control itself does so";
    }
    case Reason::OutsideTheRange:
        return u"the page shows " % QString::number(shown) % u", outside the " %
               QString::number(field->lowest) % u" to " % QString::number(field->highest) %
               u" it sets, and stores it back unchanged";
    case Reason::NameHidesSection: {
        const QString marker = QString::fromLatin1(section->marker);
        return u"the name holds " % marker % u", which the editor takes for the " % marker %
               u" section as it comes first in the file: the " % heldBy(section->marker) %
               u" behind the section's own marker are not offered";
    }
    }
    return {};
}

CheckReport checkSave(const SaveDocument& save) {
    CheckReport report;
    const QStringList missing = save.index().missingSections();
    for (const sections::Section& s : sections::All)
        if (missing.contains(QString::fromLatin1(s.marker)))
            report.findings.append({.section = &s, .reason = Reason::SectionMissing});
    // Room for the most findings and notes a save can give: only the part written to takes
    // memory, and the lists never move.
    qsizetype most = 0;
    for (RecordKind kind : fields::RecordKinds)
        most += save.entryCount(kind) * fields::catalogue(kind).size();
    report.findings.reserve(report.findings.size() + most + 2 * std::size(fields::RecordKinds));
    report.notes.reserve(most);
    fields::ScratchStore scratch(save.image());
    const std::optional<qint32> towns = save.index().FindMarker(sections::Town.marker);
    for (RecordKind kind : fields::RecordKinds) {
        checkList(save, kind, report.findings);
        const std::vector<Entry> list = entries(save, kind);
        for (const Entry& e : list)
            for (const Field& f : fields::catalogue(kind))
                if (std::optional<std::pair<Finding, bool>> found = look(scratch, e, f))
                    (found->second ? report.findings : report.notes)
                        .append(std::move(found->first));
        checkNames(save, towns, list, report.findings);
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
