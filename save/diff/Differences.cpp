#include "save/diff/Differences.h"

#include "save/diff/Entries.h"
#include "save/diff/Printable.h"
#include "save/index/Sections.h"

#include <QJsonArray>
#include <algorithm>
#include <vector>

using fields::RecordKind;
using ByteRun = Differences::ByteRun;
using Place = Differences::Place;

namespace {

// The sections diff knows: the six of the scans by their place in sections::All, then the
// ends of the ship and castle lists.
constexpr int SoldatId = int(std::size(sections::All));
constexpr int SiedlerId = SoldatId + 1;

using Section = ComparedSave::Section;

// The name of a known section: its marker; the castle list ends with the SIEDLER header, which
// the scans know by its first six letters.
QString nameOf(int id) {
    if (id == SoldatId) return QString::fromLatin1(sections::AfterShips);
    if (id == SiedlerId) return QStringLiteral("SIEDLER");
    return QString::fromLatin1(sections::All[id].marker);
}

// How diff counts a byte of one file.
enum Mark : quint8 {
    Other,    // compared with its counterpart in the other file
    Field,    // a catalogued field of an entry both files have: compared as that field
    OnlyHere, // in the record of an entry only this file has: told as that entry
};

// One of the two files in one comparison: its sections and records as found, and the mark of
// each of its bytes.
struct Side {
    explicit Side(const ComparedSave& found)
        : found(found), bytes(found.document.image().bytes()), list(found.sections),
          marks(bytes.size(), Other) {}

    // The section that `offset` lies in: its place in `list`, -1 before the first.
    int sectionAt(qint64 offset) const {
        const auto after =
            std::upper_bound(list.begin(), list.end(), offset,
                             [](qint64 at, const Section& s) { return at < s.start; });
        return int(after - list.begin()) - 1;
    }
    qint64 endOf(int place) const {
        return place + 1 < int(list.size()) ? list[place + 1].start : bytes.size();
    }
    // Where the section of `offset` ends: a run of bytes stops there, and holds at least the
    // byte it starts with.
    qint64 sectionEnd(qint64 offset) const {
        return std::max(offset + 1, endOf(sectionAt(offset)));
    }
    Place placeOf(qint64 offset) const {
        const int s = sectionAt(offset);
        return {offset, s < 0 ? QString() : list[s].name};
    }
    const Section* find(int id) const { return found.find(id); }
    void mark(const TSaveRecord& record, qint32 from, qint32 width, Mark m) {
        const qint64 end = std::min<qint64>(qint64(record.base()) + from + width, bytes.size());
        for (qint64 b = qint64(record.base()) + from; b < end; ++b)
            marks[b] = std::max<quint8>(marks[b], m);
    }

    const ComparedSave& found;
    QByteArrayView bytes;
    const std::vector<Section>& list;
    std::vector<quint8> marks;
};

void compareField(const fields::Field& f, const Entry& was, const Entry& is, Differences& d) {
    const QByteArrayView before = was.record.bytes(f.offset, f.width);
    const QByteArrayView after = is.record.bytes(f.offset, f.width);
    if (before == after) return;
    d.changes.append({is.name(), &f, f.shown(was.record), f.shown(is.record), before.toByteArray(),
                      after.toByteArray()});
}

void compareRecords(RecordKind kind, Side& old, Side& now, Differences& d) {
    const std::vector<Entry>& was = old.found.of(kind);
    const std::vector<Entry>& is = now.found.of(kind);
    const size_t both = std::min(was.size(), is.size());
    for (size_t i = 0; i < both; ++i)
        for (const fields::Field& f : fields::catalogue(kind)) {
            old.mark(was[i].record, f.offset, f.width, Field);
            now.mark(is[i].record, f.offset, f.width, Field);
            compareField(f, was[i], is[i], d);
        }
    const auto onlyHere = [&](const std::vector<Entry>& list, Side& side, bool inNew) {
        for (size_t i = both; i < list.size(); ++i) {
            d.onlyIn.append({list[i].name(), inNew});
            side.mark(list[i].record, 0, list[i].record.size(), OnlyHere);
        }
    };
    onlyHere(was, old, false);
    onlyHere(is, now, true);
}

// The bytes of [from, to) of one file that nothing else tells, each run in one section: the
// part of a section past the end of its counterpart in the other file.
void addUncompared(const Side& side, qint64 from, qint64 to, bool inNew, QList<ByteRun>& runs) {
    for (qint64 at = from; at < to;) {
        if (side.marks[at] != Other) {
            ++at;
            continue;
        }
        const qint64 start = at, end = std::min(to, side.sectionEnd(at));
        while (at < end && side.marks[at] == Other)
            ++at;
        const Place p = side.placeOf(start);
        runs.append({inNew ? std::nullopt : std::optional(p),
                     inNew ? std::optional(p) : std::nullopt, at - start});
    }
}

// Compares byte k of [oldFrom, oldTo) in the old file with byte k of [newFrom, newTo) in the
// new one. A run ends where the section changes in either file.
void comparePart(const Side& old, qint64 oldFrom, qint64 oldTo, const Side& now, qint64 newFrom,
                 qint64 newTo, QList<ByteRun>& runs) {
    const qint64 common = std::min(oldTo - oldFrom, newTo - newFrom);
    const char* const was = old.bytes.data() + oldFrom;
    const char* const is = now.bytes.data() + newFrom;
    const auto stray = [&](qint64 k) {
        const quint8 a = old.marks[oldFrom + k], b = now.marks[newFrom + k];
        const bool told = a == OnlyHere || b == OnlyHere || (a == Field && b == Field);
        return !told && was[k] != is[k];
    };
    for (qint64 k = 0; k < common;) {
        k = std::mismatch(was + k, was + common, is + k).first - was; // the next byte that differs
        if (k == common) break;
        if (!stray(k)) {
            ++k;
            continue;
        }
        const qint64 from = k;
        const qint64 end = std::min(
            {common, old.sectionEnd(oldFrom + k) - oldFrom, now.sectionEnd(newFrom + k) - newFrom});
        while (k < end && stray(k))
            ++k;
        runs.append({old.placeOf(oldFrom + from), now.placeOf(newFrom + from), k - from});
    }
    addUncompared(old, oldFrom + common, oldTo, false, runs);
    addUncompared(now, newFrom + common, newTo, true, runs);
}

// The sections of `side` that `other` has too, in the order of `side`; the others are told as
// only in `side`.
std::vector<const Section*> sharedSections(const Side& side, const Side& other, bool inNew,
                                           Differences& d) {
    std::vector<const Section*> shared;
    for (const Section& s : side.list)
        if (other.find(s.id))
            shared.push_back(&s);
        else
            d.sectionsOnlyIn.append({s.name, inNew});
    return shared;
}

QStringList namesOf(const std::vector<const Section*>& list) {
    QStringList names;
    for (const Section* s : list)
        names.append(s->name);
    return names;
}

// The bytes outside the fields, part by part: before the first shared section, then from
// each shared section's start to the next one's.
void compareOtherBytes(const Side& old, const Side& now, Differences& d) {
    const std::vector<const Section*> was = sharedSections(old, now, false, d);
    const std::vector<const Section*> is = sharedSections(now, old, true, d);
    const bool sameOrder =
        std::equal(was.begin(), was.end(), is.begin(), is.end(),
                   [](const Section* a, const Section* b) { return a->id == b->id; });
    if (!sameOrder) {
        d.beforeOrder = namesOf(was);
        d.afterOrder = namesOf(is);
    }
    const size_t parts = sameOrder ? was.size() + 1 : 1;
    const auto from = [](const std::vector<const Section*>& list, size_t part) {
        return part == 0 ? 0 : list[part - 1]->start;
    };
    const auto to = [](const std::vector<const Section*>& list, size_t part, const Side& side) {
        return part < list.size() ? list[part]->start : side.bytes.size();
    };
    for (size_t part = 0; part < parts; ++part)
        comparePart(old, from(was, part), to(was, part, old), now, from(is, part),
                    to(is, part, now), d.bytes);
}

QString where(const Place& p) {
    return p.section.isEmpty() ? QStringLiteral("before the first section")
                               : "in " + printable::escaped(p.section);
}

QString span(const Place& p, qint64 length) {
    return QStringLiteral("%1 to %2").arg(p.from).arg(p.from + length - 1);
}

void printRun(QTextStream& out, const ByteRun& r) {
    out << "  ";
    if (r.compared()) {
        if (r.before->from == r.after->from)
            out << span(*r.before, r.length);
        else
            out << "old " << span(*r.before, r.length) << ", new " << span(*r.after, r.length);
        out << " (" << r.length << " bytes) " << where(*r.before);
        if (r.before->section != r.after->section)
            out << " in the old file, " << where(*r.after) << " in the new";
    } else {
        const bool inNew = r.after.has_value();
        const Place& p = inNew ? *r.after : *r.before;
        out << (inNew ? "new " : "old ") << span(p, r.length) << " (" << r.length << " bytes) "
            << where(p) << ", past its end in the " << (inNew ? "old" : "new")
            << " file: not compared";
    }
    out << '\n';
}

QJsonValue placeJson(const std::optional<Place>& p, qint64 length) {
    if (!p) return QJsonValue();
    return QJsonObject{{"from", p->from},
                       {"to", p->from + length - 1},
                       {"section", p->section.isEmpty() ? QJsonValue() : p->section}};
}

QJsonArray namesJson(const QStringList& names) {
    return QJsonArray::fromStringList(names);
}

} // namespace

ComparedSave::ComparedSave(const SaveDocument& document) : document(document) {
    // The lowest offset of each marker, as the index finds it: where its scans found it while
    // the bytes are still those they scanned (no step made since), else searched afresh.
    const bool asScanned = document.journal().count() == 0;
    for (int id = 0; id < SoldatId; ++id) {
        const TSectionIndex::FoundMarker& found = document.index().foundMarker(id);
        if (const std::optional<qint32> at =
                asScanned && found.searched ? found.at
                                            : document.index().FindMarker(sections::All[id].marker))
            sections.push_back({id, nameOf(id), *at});
    }
    addListEnd(SoldatId, sections::Ship, RecordKind::Ship, sections::AfterShips);
    addListEnd(SiedlerId, sections::Castle, RecordKind::Castle, sections::AfterCastles);
    std::sort(sections.begin(), sections.end(),
              [](const Section& a, const Section& b) { return a.start < b.start; });
    for (RecordKind kind : fields::RecordKinds)
        entries.push_back(::entries(document, kind));
}

const std::vector<Entry>& ComparedSave::of(RecordKind kind) const {
    return entries[size_t(
        std::find(std::begin(fields::RecordKinds), std::end(fields::RecordKinds), kind) -
        std::begin(fields::RecordKinds))];
}

const Section* ComparedSave::find(int id) const {
    const auto s = std::find_if(sections.begin(), sections.end(),
                                [id](const Section& e) { return e.id == id; });
    return s == sections.end() ? nullptr : &*s;
}

// The end of the list of `kind` in section `of` (found already), where `end` stands right
// behind its last record.
void ComparedSave::addListEnd(int id, const sections::Section& of, RecordKind kind,
                              QByteArrayView end) {
    const auto known =
        std::find_if(std::begin(sections::All), std::end(sections::All),
                     [&](const sections::Section& s) { return s.marker == of.marker; });
    const Section* const section = find(int(known - std::begin(sections::All)));
    if (!section) return;
    const QByteArrayView bytes(document.image().bytes());
    const qint64 at =
        section->start + sections::HeaderSize + qint64(of.recordSize) * document.entryCount(kind);
    if (at + end.size() <= bytes.size() && bytes.sliced(at, end.size()) == end)
        sections.push_back({id, nameOf(id), at});
}

Differences compareSaves(const SaveDocument& before, const SaveDocument& after) {
    return compareSaves(ComparedSave(before), ComparedSave(after));
}

Differences compareSaves(const ComparedSave& before, const ComparedSave& after) {
    Differences d;
    d.same = before.document.image().bytes() == after.document.image().bytes();
    Side old(before), now(after);
    for (RecordKind kind : fields::RecordKinds)
        compareRecords(kind, old, now, d);
    compareOtherBytes(old, now, d);
    return d;
}

Differences changesSinceLoad(const SaveDocument& document) {
    SaveDocument loaded;
    loaded.takeAsLoaded(document);
    return compareSaves(loaded, document);
}

void Differences::print(QTextStream& out) const {
    for (const ChangedField& c : changes)
        out << c.text() << '\n';
    for (const OnlyIn& o : onlyIn)
        out << o.record.title() << ": only in the " << (o.inNew ? "new" : "old") << " file\n";
    for (const SectionOnlyIn& s : sectionsOnlyIn)
        out << "section " << printable::escaped(s.section) << ": only in the "
            << (s.inNew ? "new" : "old") << " file\n";
    if (!beforeOrder.isEmpty())
        out << "sections in another order, old: " << printable::escaped(beforeOrder.join(' '))
            << ", new: " << printable::escaped(afterOrder.join(' '))
            << "; their bytes outside the fields are not compared\n";
    if (!bytes.isEmpty()) out << "bytes outside the fields:\n";
    for (const ByteRun& r : bytes)
        printRun(out, r);
}

QJsonObject Differences::json() const {
    QJsonArray changed, only, sectionsOnly, runs;
    for (const ChangedField& c : changes)
        changed.append(c.json());
    for (const OnlyIn& o : onlyIn)
        only.append(
            QJsonObject{{"record", o.record.reference()}, {"file", o.inNew ? "new" : "old"}});
    for (const SectionOnlyIn& s : sectionsOnlyIn)
        sectionsOnly.append(QJsonObject{{"section", s.section}, {"file", s.inNew ? "new" : "old"}});
    for (const ByteRun& r : bytes)
        runs.append(QJsonObject{{"bytes", r.length},
                                {"compared", r.compared()},
                                {"old", placeJson(r.before, r.length)},
                                {"new", placeJson(r.after, r.length)}});
    const QJsonValue order = beforeOrder.isEmpty() ? QJsonValue()
                                                   : QJsonObject{{"old", namesJson(beforeOrder)},
                                                                 {"new", namesJson(afterOrder)}};
    return {{"same", same},          {"changes", changed},
            {"onlyIn", only},        {"sectionsOnlyIn", sectionsOnly},
            {"sectionOrder", order}, {"otherBytes", runs}};
}
