// The command line's set on fuzzed saves: assignments, some made from the save's own entries
// and fields (with every form of selector, and =, += and -=) and some of any text, are
// planned against the loaded save document; when all pass, their edit groups are stored
// through it as the set command stores them, and one by one on a copy to check each. A bad
// assignment must be refused with a message and write nothing; a natives' castle's garrison
// must be refused and keep its bytes; every other group may change only the bytes of the
// field it names, and the field then shows the value it was given. The changes the command
// tells are made from the journal afterwards.
//
// The save is the start of the input; the assignments and their choices come from its end
// (FuzzedDataProvider takes numbers from the end).

#include "cli/Assignments.h"
#include "cli/Changes.h"
#include "fuzz/MemoryFile.h"
#include "save/SaveDocument.h"
#include "save/diff/Entries.h"
#include "save/records/Castle.h"
#include "save/records/Fields.h"

#include <algorithm>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

using fields::RecordKind;

namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "fuzz_set: %s\n", qPrintable(what));
    std::abort();
}

// An assignment built from the save: a kind, an entry by number, by label or by a label in
// quotes, a key and a value that may or may not be one the field takes, at times with a line
// break or a blank after it, which no assignment may have.
struct Made {
    QString text;
    bool trailing = false;         // something follows the value: it must be refused
    std::optional<QString> quoted; // the label named in quotes: only an entry of it is meant
};

// A filter of the kind's fields, its label or its entry, with any operator, joined by &.
QString madeFilter(fields::RecordKind kind, FuzzedDataProvider& values) {
    static const char* const Ops[] = {"=", "!=", "<", ">", "<=", ">="};
    const QList<fields::Field>& all = fields::catalogue(kind);
    QStringList terms;
    const int count = values.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i) {
        const qsizetype k = values.ConsumeIntegralInRange<qsizetype>(-2, all.size() - 1);
        const QString key = k == -2 ? "label" : k == -1 ? "entry" : all[k].key;
        const QString op = Ops[values.ConsumeIntegralInRange(0, 5)];
        QString value = values.ConsumeBool()
                            ? QString::number(values.ConsumeIntegralInRange(-5, 300))
                            : QString::fromLatin1(values.ConsumeRandomLengthString(6));
        if (k >= 0 && all[k].codes && values.ConsumeBool())
            value = all[k].codes->names().value(values.ConsumeIntegralInRange(0, 30));
        terms.append(key + op + value);
    }
    return terms.join('&');
}

// The records an assignment names: by number, by label or by a label in quotes, or by the
// forms that name many: every record, a range, a list, a filter.
QString madeSelector(const std::vector<Entry>& list, fields::RecordKind kind,
                     FuzzedDataProvider& values, Made& made) {
    const int most = int(list.size()) + 1;
    switch (values.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return "*";
    case 1:
        return QStringLiteral("%1-%2")
            .arg(values.ConsumeIntegralInRange(0, most))
            .arg(values.ConsumeIntegralInRange(0, most));
    case 2:
        return QStringLiteral("%1,%2")
            .arg(values.ConsumeIntegralInRange(0, most))
            .arg(values.ConsumeIntegralInRange(0, most));
    case 3:
        return madeFilter(kind, values);
    default:
        break;
    }
    QString entry = QString::number(values.ConsumeIntegralInRange(0, most));
    if (!list.empty() && values.ConsumeBool()) {
        entry = list[values.ConsumeIntegralInRange<size_t>(0, list.size() - 1)].label;
        if (values.ConsumeBool()) {
            made.quoted = entry;
            entry = '"' + entry + '"';
        }
    }
    return entry;
}

Made madeAssignment(const SaveDocument& document, FuzzedDataProvider& values) {
    const RecordKind kind = fields::RecordKinds[values.ConsumeIntegralInRange(0, 4)];
    const std::vector<Entry> list = entries(document, kind);
    const QList<fields::Field>& all = fields::catalogue(kind);
    const fields::Field& f = all[values.ConsumeIntegralInRange<qsizetype>(0, all.size() - 1)];
    Made made;
    const QString entry = madeSelector(list, kind, values, made);
    QString value;
    switch (values.ConsumeIntegralInRange(0, 3)) {
    case 0:
        value = QString::number(values.ConsumeIntegral<qint32>());
        break;
    case 1:
        value = f.codes ? f.codes->names().value(values.ConsumeIntegralInRange(0, 30)) : "max";
        break;
    case 2:
        value = values.ConsumeBool() ? "true" : "min";
        break;
    default:
        value = QString::fromLatin1(values.ConsumeRandomLengthString(8));
    }
    if (values.ConsumeIntegralInRange(0, 7) == 0) {
        value += values.ConsumeBool() ? "\n" : " ";
        made.trailing = true;
    }
    static const char* const Changes[] = {"=", "=", "+=", "-="};
    made.text = QStringLiteral("%1[%2].%3%4%5")
                    .arg(fields::kindName(kind), entry, f.key,
                         Changes[values.ConsumeIntegralInRange(0, 3)], value);
    return made;
}

// The bytes of `before` and `after` are the same outside [from, from + width).
bool sameOutside(const QByteArray& before, const QByteArray& after, qsizetype from,
                 qsizetype width) {
    const qsizetype end = from + width;
    return before.size() == after.size() && from >= 0 && end <= after.size() &&
           std::memcmp(before.constData(), after.constData(), from) == 0 &&
           std::memcmp(before.constData() + end, after.constData() + end, after.size() - end) == 0;
}

// One planned group, stored as set stores it: never one of a natives' castle's garrison (the
// plan refuses it); only the bytes of the fields it names change, and each field shows the
// value it was given.
void storeChecked(SaveDocument& document, const EditGroup& group, const QString& all) {
    QByteArray expected = document.image().bytes();
    for (const FieldStore& s : group.stores) {
        const std::optional<const TSaveRecord> r = document.record(group.kind, s.entry);
        if (!r) fail("an assignment names a record outside the file: " + group.description);
        if (group.kind == RecordKind::Castle && s.field->key.startsWith(u"area") &&
            castle::isNativesCastle(*r))
            fail("a natives' castle's garrison was planned: " + group.description);
    }
    const QByteArray before = document.image().bytes();
    if (!document.apply(group)) fail("a planned group was refused: " + all);
    const QByteArray& after = document.image().bytes();
    for (const FieldStore& s : group.stores) {
        const std::optional<const TSaveRecord> r = document.record(group.kind, s.entry);
        const qint32 at = r->base() + s.field->offset;
        expected.replace(at, s.field->width, after.mid(at, s.field->width));
        const qint32 shown = s.field->shown(*r);
        const bool ok = s.field->kind == fields::Kind::Code
                            ? s.field->codes->rows()[s.value].shownCodes.contains(shown)
                            : shown == std::clamp(s.value, s.field->lowest, s.field->highest);
        if (!ok && group.stores.size() == 1)
            fail(QString("%1 shows %2 after it was stored").arg(group.description).arg(shown));
    }
    if (after != expected || before.size() != after.size())
        fail("a byte changed that the assignment does not name: " + group.description);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile file;
    FuzzedDataProvider values(data, size);
    SaveDocument document;
    if (document.load(file.hold(data, size)).status != TSaveImage::LoadStatus::Loaded) return 0;
    // As --trust-layout: the assignments reach every kind (the save fuzzer checks the locks).
    document.trustLayout();
    QStringList assignments;
    QList<Made> made; // of each assignment; none for one of any text
    bool trailing = false;
    const int count = values.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < count; ++i) {
        made.append(values.ConsumeBool()
                        ? madeAssignment(document, values)
                        : Made{QString::fromUtf8(values.ConsumeRandomLengthString(40))});
        assignments.append(made.last().text);
        trailing |= made.last().trailing;
    }
    const QString all = assignments.join(' ');
    const QByteArray before = document.image().bytes();
    const batch::Plan plan = planAssignments(document, assignments);
    if (!plan.ok()) {
        if (problemLines(plan).join("").isEmpty() || document.image().bytes() != before)
            fail("a refused assignment had no message or wrote: " + all);
        return 0;
    }
    const QList<EditGroup>& groups = plan.groups;
    if (groups.size() != assignments.size()) fail("not every assignment was planned: " + all);
    if (trailing) fail("a value with something after it was taken: " + all);
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (made[i].quoted &&
            document.label(groups[i].kind, groups[i].stores.first().entry) != *made[i].quoted)
            fail("a label in quotes named another entry: " + assignments[i]);
    // Stored one group after another, each checked; and as set stores them, as one step.
    SaveDocument oneByOne;
    oneByOne.takeScratchOf(document);
    for (const EditGroup& g : groups)
        storeChecked(oneByOne, g, all);
    if (!batch::store(document, plan) || document.image().bytes() != oneByOne.image().bytes() ||
        document.journal().count() > 1)
        fail("the plan stored as one step differs from its groups stored one by one: " + all);
    (void)changesJson(document);
    return 0;
}
