// The command line's set on fuzzed saves: assignments, some made from the save's own entries
// and fields and some of any text, are checked against the loaded save; when all pass, their
// stores run. Bad assignments must be refused with a message and write nothing; good ones may
// change only the bytes of the fields they name.
//
// The save is the input's first part; the assignments and their choices come from its end
// (FuzzedDataProvider takes numbers from the end).

#include "cli/Assignments.h"
#include "fuzz/MemoryFile.h"
#include "save/Fields.h"

#include <fuzzer/FuzzedDataProvider.h>

using fields::RecordKind;

namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "fuzz_set: %s\n", qPrintable(what));
    std::abort();
}

// An assignment built from the save: a kind, an entry by number or label, a key and a value
// that may or may not be one the field takes.
QString madeAssignment(OpenSave& save, FuzzedDataProvider& values) {
    const RecordKind kind = fields::RecordKinds[values.ConsumeIntegralInRange(0, 4)];
    const QList<Entry> entries = save.entries(kind);
    const QList<fields::Field>& all = fields::catalogue(kind);
    const fields::Field& f = all[values.ConsumeIntegralInRange<qsizetype>(0, all.size() - 1)];
    QString entry = QString::number(values.ConsumeIntegralInRange(0, int(entries.size()) + 1));
    if (!entries.isEmpty() && values.ConsumeBool())
        entry = entries[values.ConsumeIntegralInRange<qsizetype>(0, entries.size() - 1)].label;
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
    return QStringLiteral("%1[%2].%3=%4").arg(fields::kindName(kind), entry, f.key, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile file;
    FuzzedDataProvider values(data, size);
    OpenSave save;
    QString error;
    if (!save.load(file.hold(data, size), &error)) return 0;
    QStringList assignments;
    const int count = values.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < count; ++i)
        assignments.append(values.ConsumeBool()
                               ? madeAssignment(save, values)
                               : QString::fromUtf8(values.ConsumeRandomLengthString(40)));
    const QByteArray before = save.image.bytes();
    const std::optional<QList<Store>> stores = planStores(save, assignments, &error);
    if (!stores) {
        if (error.isEmpty() || save.image.bytes() != before)
            fail("a refused assignment had no message or wrote: " + assignments.join(' '));
        return 0;
    }
    runStores(*stores);
    const QByteArray& after = save.image.bytes();
    for (qsizetype at = 0; at < after.size(); ++at) {
        if (after[at] == before[at]) continue;
        const bool named = std::ranges::any_of(*stores, [&](const Store& s) {
            return at >= s.entry.record.base() + s.field->offset &&
                   at < s.entry.record.base() + s.field->offset + s.field->width;
        });
        if (!named)
            fail(QString("byte %1 changed, which no assignment names: %2")
                     .arg(at)
                     .arg(assignments.join(' ')));
    }
    return 0;
}
