/*
 * Compares two loaded saves in two passes and tells the result as text or JSON. The first pass
 * goes through the records of each kind, field by field, and marks in `catalogued` the bytes that
 * the fields cover in either save. The second walks the raw bytes and gathers the differing runs
 * that are not marked. The marks must be complete for every kind before the second pass starts, or
 * a field's change would be told twice. print() and json() then work from the finished Differences
 * alone.
 */
#include "cli/Differences.h"

#include "cli/Entries.h"
#include "cli/Values.h"
#include "save/Sections.h"

#include <QJsonArray>
#include <QMap>
#include <vector>

using fields::RecordKind;

namespace {

QString hexOf(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

// The section an offset lies in: the last of the six markers at or before it.
QString sectionAt(const SaveDocument& save, qint64 offset) {
    QString name;
    // Starting at -1 lets a marker at offset 0 count. The markers may lie in any order, as the
    // greatest offset found so far decides.
    qint64 best = -1;
    for (const sections::Section& s : sections::All)
        if (const std::optional<qint32> at = save.index().FindMarker(s.marker);
            at && *at <= offset && *at > best) {
            best = *at;
            name = QString::fromLatin1(s.marker);
        }
    return name;
}

void compareRecords(RecordKind kind, const SaveDocument& before, const SaveDocument& after,
                    Differences& d, std::vector<bool>& catalogued) {
    const std::vector<Entry> old = entries(before, kind), now = entries(after, kind);
    // Run for the records of both saves, as the same entry may lie at another offset in each. The
    // bound keeps the marks of a record at the end of the file inside the vector.
    const auto mark = [&](const Entry& e) {
        for (const fields::Field& f : fields::catalogue(kind))
            for (qint32 b = 0; b < f.width; ++b)
                if (size_t(e.record.base() + f.offset + b) < catalogued.size())
                    catalogued[e.record.base() + f.offset + b] = true;
    };
    for (const Entry& e : old)
        mark(e);
    for (const Entry& e : now)
        mark(e);
    for (size_t i = 0; i < std::max(old.size(), now.size()); ++i) {
        // Past the end of the shorter list an entry has no partner to compare with: with 3 ships
        // before and 5 after, the last two are told as only in the new file.
        if (i >= old.size() || i >= now.size()) {
            d.onlyIn.append({(i < now.size() ? now[i] : old[i]).title(), i < now.size()});
            continue;
        }
        for (const fields::Field& f : fields::catalogue(kind)) {
            const QByteArrayView was = old[i].record.bytes(f.offset, f.width);
            const QByteArrayView is = now[i].record.bytes(f.offset, f.width);
            if (was == is) continue;
            QString wasText = textValue(f, old[i].record), isText = textValue(f, now[i].record);
            // Say both read 7 but are stored as 07 and 87: the texts become `7 [07]` and `7 [87]`.
            // The JSON values are kept without the bytes.
            if (wasText == isText) { // the same as shown, but not the same bytes
                wasText += " [" + hexOf(was) + "]";
                isText += " [" + hexOf(is) + "]";
            }
            d.changes.append({now[i].title(), &f, jsonValue(f, old[i].record),
                              jsonValue(f, now[i].record), wasText, isText});
        }
    }
}

} // namespace

Differences compareSaves(const SaveDocument& before, const SaveDocument& after) {
    Differences d;
    const QByteArray& a = before.image().bytes();
    const QByteArray& b = after.image().bytes();
    d.same = a == b;
    std::vector<bool> catalogued(std::max(a.size(), b.size()), false);
    for (RecordKind kind : fields::RecordKinds)
        compareRecords(kind, before, after, d, catalogued);
    const qint64 common = std::min(a.size(), b.size());
    for (qint64 at = 0; at < std::max(a.size(), b.size());) {
        // Past the common length there is no pair of bytes, so all there count as different, in a
        // field or not. The test also keeps a[at] and b[at] in range.
        const bool differs = at >= common || a[at] != b[at];
        if (!differs || (at < common && catalogued[at])) {
            ++at;
            continue;
        }
        const qint64 from = at;
        while (at < std::max(a.size(), b.size()) && (at >= common || a[at] != b[at]) &&
               !(at < common && catalogued[at]))
            ++at;
        // The new save names the section, unless the run starts past its end.
        d.bytes.append({from, at, sectionAt(from < b.size() ? after : before, from)});
    }
    return d;
}

void Differences::print(QTextStream& out) const {
    for (const FieldChange& c : changes)
        out << c.record << ": " << c.field->key << ' ' << c.beforeText << " -> " << c.afterText
            << '\n';
    for (const OnlyIn& o : onlyIn)
        out << o.record << ": only in the " << (o.inNew ? "new" : "old") << " file\n";
    if (!bytes.isEmpty()) out << "bytes outside the fields:\n";
    // `to` is one past the run, so the run {16, 20} prints as `16 to 19 (4 bytes)`.
    for (const ByteRun& r : bytes)
        out << "  " << r.from << " to " << r.to - 1 << " (" << r.to - r.from << " bytes) "
            << (r.section.isEmpty() ? QString("before the first section") : "in " + r.section)
            << '\n';
}

QJsonObject Differences::json() const {
    QJsonArray changed, only, runs;
    for (const FieldChange& c : changes)
        changed.append(QJsonObject{
            {"record", c.record}, {"field", c.field->key}, {"old", c.before}, {"new", c.after}});
    for (const OnlyIn& o : onlyIn)
        only.append(QJsonObject{{"record", o.record}, {"file", o.inNew ? "new" : "old"}});
    for (const ByteRun& r : bytes)
        runs.append(QJsonObject{{"from", r.from},
                                {"to", r.to - 1},
                                {"section", r.section.isEmpty() ? QJsonValue() : r.section}});
    return {{"same", same}, {"changes", changed}, {"onlyIn", only}, {"otherBytes", runs}};
}
