#include "save/check/SaveCheck.h"

#include "save/diff/Entries.h"
#include "save/diff/Printable.h"
#include "save/diff/ShownValues.h"
#include "save/index/Sections.h"
#include "save/records/Player.h"

#include <algorithm>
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

// The page's store that stores a field of `kind` with the others of its group.
QByteArrayView groupStore(RecordKind kind) {
    switch (kind) {
    case RecordKind::Kontor:
        return "when Enter stores all 23 goods";
    case RecordKind::Ship:
        return "when a cargo choice stores the cannons and every cargo place";
    case RecordKind::Player:
        return "when a money bar stores the money of all four players";
    default:
        return "when the page stores the field's group";
    }
}

// The records of each section, which a name holding the section's marker hides.
QByteArrayView heldBy(QByteArrayView marker) {
    const std::pair<QByteArrayView, QByteArrayView> held[] = {
        {sections::Kontor.marker, "kontors"}, {sections::Town.marker, "towns"},
        {sections::Ship.marker, "ships"},     {sections::Player.marker, "players"},
        {sections::Yard.marker, "yards"},     {sections::Castle.marker, "castles"},
    };
    for (const auto& [m, records] : held)
        if (m == marker) return records;
    return "records";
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
    Finding found{.record = e.name(),
                  .field = &f,
                  .shown = f.shown(e.record),
                  .reason = Reason::CodeOutsideItsTable};
    copyInto(found.stored, e.record.bytes(f.offset, f.width));
    qint32 value = found.shown;
    if (f.kind == Kind::Code) {
        const std::optional<int> row = f.codes->rowOf(found.shown);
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
    const listlayout::KindLayout& l = save.layout().of(listlayout::Kind(static_cast<int>(kind)));
    if (l.state == listlayout::State::NotRecognised)
        found.append({.list = kind, .reason = Reason::Layout, .layoutWhy = l.why});
}

// The markers of the sections whose records are the kind's.
bool sectionOf(RecordKind kind, const sections::Section* section) {
    switch (kind) {
    case RecordKind::Kontor:
        return section->marker == sections::Kontor.marker ||
               section->marker == sections::Town.marker;
    case RecordKind::Ship:
        return section->marker == sections::Ship.marker;
    case RecordKind::Yard:
        return section->marker == sections::Yard.marker;
    case RecordKind::Castle:
        return section->marker == sections::Castle.marker;
    case RecordKind::Player:
        return section->marker == sections::Player.marker;
    }
    return false;
}

// A list whose section a name hides is told once, by the name's finding.
void dropHiddenLists(QList<Finding>& found) {
    const auto hides = [&](RecordKind kind) {
        return std::any_of(found.cbegin(), found.cend(), [&](const Finding& f) {
            return f.reason == Reason::NameHidesSection && sectionOf(kind, f.section);
        });
    };
    found.removeIf([&](const Finding& f) { return f.reason == Reason::Layout && hides(*f.list); });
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
                    {.record = e.name(), .section = &s, .reason = Reason::NameHidesSection});
        }
    }
}

} // namespace

void Finding::appendStored(std::string& text) const {
    if (!field) return;
    const qint32 width = field->width;
    if (field->kind == Kind::Code && width == 4) {
        text.append("code ");
        appendNumber(text, lowFirst(stored, 0, 2));
        text.append(", amount word ");
        appendNumber(text, lowFirst(stored, 2, 2));
    } else if (width == 4) {
        appendNumber(text, qint32(lowFirst(stored, 0, 4)));
    } else if (width < 4) {
        appendNumber(text, lowFirst(stored, 0, width));
    } else {
        appendHex(text, QByteArrayView(stored.data(), width));
    }
}

void Finding::appendWhy(std::string& text) const {
    switch (reason) {
    case Reason::SectionMissing:
        text += "the section is missing: a Load says so (and refuses a file without any "
                "section), and its pages offer nothing";
        return;
    case Reason::Layout:
        text += "not the list the save format describes, so it is shown, never written: ";
        text += printable::escaped(layoutWhy).toStdString();
        return;
    case Reason::CodeOutsideItsTable:
        text.append("code ");
        appendNumber(text, shown);
        text.append(" is not in the table of ").append(keyText(*field));
        return;
    case Reason::StoredOtherwise:
        text.append("the page shows ");
        appendShownText(text, *field, shown);
        text.append(" and would store it as ");
        appendHex(text, QByteArrayView(this->stores.data(), field->width));
        if (byItsGroup) {
            text += ' ';
            append(text, groupStore(record->kind));
        } else {
            text += ", but only a store of this control itself does so";
        }
        return;
    case Reason::OutsideTheRange:
        text.append("the page shows ");
        appendNumber(text, shown);
        text.append(", outside the ");
        appendNumber(text, field->lowest);
        text.append(" to ");
        appendNumber(text, field->highest);
        text.append(" it sets, and stores it back unchanged");
        return;
    case Reason::NameHidesSection:
        text += "the name holds ";
        append(text, section->marker);
        text += ", which the editor takes for the ";
        append(text, section->marker);
        text += " section as it comes first in the file: the ";
        append(text, heldBy(section->marker));
        text += " behind the section's own marker are not offered";
        return;
    }
}

CheckReport checkSave(const SaveDocument& save) {
    CheckReport report;
    const QStringList missing = save.index().missingSections();
    for (const sections::Section& s : sections::All)
        if (missing.contains(QString::fromLatin1(s.marker)))
            report.findings.append({.section = &s, .reason = Reason::SectionMissing});
    fields::ScratchStore scratch(save.image());
    const std::optional<qint32> towns = save.index().FindMarker(sections::Town.marker);
    for (RecordKind kind : fields::RecordKinds) {
        checkList(save, kind, report.findings);
        const std::vector<Entry> list = entries(save, kind);
        for (const Entry& e : list)
            checkFields(scratch, e, report);
        checkNames(save, towns, list, report.findings);
    }
    dropHiddenLists(report.findings);
    report.layout = save.layout();
    return report;
}

void checkFields(fields::ScratchStore& scratch, const Entry& e, CheckReport& report) {
    for (const Field& f : fields::catalogue(e.kind))
        if (std::optional<std::pair<Finding, bool>> found = look(scratch, e, f))
            (found->second ? report.findings : report.notes).append(std::move(found->first));
}
