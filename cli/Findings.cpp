#include "cli/Findings.h"

#include "cli/Entries.h"
#include "cli/Values.h"
#include "save/Actions.h"

#include <QJsonArray>

using fields::Field;
using fields::Kind;
using fields::RecordKind;

namespace {

QString storedBytes(const Field& f, const TSaveRecord& r) {
    const QByteArrayView bytes = r.bytes(f.offset, f.width);
    if (f.width > 4) return QString::fromLatin1(bytes.toByteArray().toHex(' '));
    qint64 value = 0;
    for (qint32 i = f.width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[i]);
    if (f.width == 4) value = qint32(value);
    return QString::number(value);
}

// The bytes the page would write if it stored the field's shown value again, if they differ
// from the stored ones: stored through the document and undone at once, so the check leaves
// the save as it was. The page offers no store of a refused field: nothing for those.
std::optional<QByteArray> storedAgain(SaveDocument& save, const Entry& e, const Field& f) {
    const qint32 shown = f.shown(e.record);
    const qint32 value = f.kind == Kind::Code ? *f.codes->rowNamed(*f.codes->nameOf(shown)) : shown;
    const int steps = save.position();
    if (!save.apply(actions::assignment(e.kind, e.number - 1, &f, value, {})) ||
        save.position() == steps)
        return std::nullopt;
    const QByteArray after = save.journal().step(save.position() - 1).changes.first().after;
    save.undo();
    return after;
}

// Why the page would show or store the field otherwise than the file holds it, if it would.
std::optional<QString> oddity(SaveDocument& save, const Entry& e, const Field& f) {
    const qint32 shown = f.shown(e.record);
    if (f.kind == Kind::Code && !f.codes->nameOf(shown))
        return QStringLiteral("code %1 is not in the table of %2").arg(shown).arg(f.key);
    if (f.kind == Kind::Number && (shown < f.lowest || shown > f.highest))
        return QStringLiteral("the page shows %1, outside %2 to %3")
            .arg(shown)
            .arg(f.lowest)
            .arg(f.highest);
    if (f.kind == Kind::Code && !f.storedWithItsGroup)
        return std::nullopt; // such a code is stored only when the user chooses another
    const std::optional<QByteArray> after = storedAgain(save, e, f);
    if (!after) return std::nullopt;
    return QStringLiteral("the page shows %1 and would store it as %2")
        .arg(textValue(f, e.record), QString::fromLatin1(after->toHex(' ')));
}

void checkList(const SaveDocument& save, RecordKind kind, QList<Finding>& found) {
    const std::optional<TSectionIndex::Picker> picker = fields::pickerOf(kind);
    if (!picker) return;
    const TSectionIndex::ScanNotes notes = save.index().notes(*picker);
    const QString list = fields::kindName(kind) + " list";
    if (notes.cutShort)
        found.append({list, {}, {}, "it ends at the end of the file, not where its end is marked"});
    if (notes.leftOut > 0)
        found.append({list,
                      {},
                      QString::number(notes.leftOut),
                      QStringLiteral("%1 towns are left out: their kontor records would run past "
                                     "the file or into the next section")
                          .arg(notes.leftOut)});
}

} // namespace

CheckReport checkSave(SaveDocument& save) {
    QList<Finding> found;
    for (const QString& missing : save.index().missingSections())
        found.append({missing,
                      {},
                      {},
                      "the section is missing: a Load says so, and its pages offer nothing"});
    for (RecordKind kind : fields::RecordKinds) {
        checkList(save, kind, found);
        for (const Entry& e : entries(save, kind))
            for (const Field& f : fields::catalogue(kind))
                if (const std::optional<QString> why = oddity(save, e, f))
                    found.append({e.title(), f.key, storedBytes(f, e.record), *why});
    }
    return {found, {}};
}

void printReport(const CheckReport& report, QTextStream& out) {
    for (const Finding& f : report.findings) {
        out << f.record;
        if (!f.field.isEmpty()) out << ": " << f.field << " = " << f.stored;
        out << ": " << f.why << '\n';
    }
}

QJsonObject reportJson(const CheckReport& report) {
    QJsonArray list;
    for (const Finding& f : report.findings)
        list.append(QJsonObject{{"record", f.record},
                                {"field", f.field.isEmpty() ? QJsonValue() : f.field},
                                {"stored", f.stored.isEmpty() ? QJsonValue() : f.stored},
                                {"why", f.why}});
    return {{"findings", list}};
}
