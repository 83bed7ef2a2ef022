#include "cli/Findings.h"

#include "cli/Values.h"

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

// The bytes the page would write if it stored the field's shown value again: stored on the
// record and put back at once, so the check leaves the save as it was.
QByteArray storedAgain(const Field& f, TSaveRecord r) {
    const QByteArray before = r.bytes(f.offset, f.width).toByteArray();
    const qint32 shown = f.shown(r);
    f.store(r, f.kind == Kind::Code ? *f.codes->rowNamed(*f.codes->nameOf(shown)) : shown);
    const QByteArray after = r.bytes(f.offset, f.width).toByteArray();
    for (qint32 i = 0; i < f.width; ++i)
        r.setByte(f.offset + i, quint8(before[i]));
    return after;
}

// Why the page would show or store the field otherwise than the file holds it, if it would.
std::optional<QString> oddity(const Field& f, const TSaveRecord& r) {
    const qint32 shown = f.shown(r);
    if (f.kind == Kind::Code && !f.codes->nameOf(shown))
        return QStringLiteral("code %1 is not in the table of %2").arg(shown).arg(f.key);
    if (f.kind == Kind::Number && (shown < f.lowest || shown > f.highest))
        return QStringLiteral("the page shows %1, outside %2 to %3")
            .arg(shown)
            .arg(f.lowest)
            .arg(f.highest);
    if (f.kind == Kind::Code && !f.storedWithItsGroup)
        return std::nullopt; // such a code is stored only when the user chooses another
    const QByteArray after = storedAgain(f, r);
    if (after == r.bytes(f.offset, f.width)) return std::nullopt;
    return QStringLiteral("the page shows %1 and would store it as %2")
        .arg(textValue(f, r), QString::fromLatin1(after.toHex(' ')));
}

void checkList(OpenSave& save, RecordKind kind, QList<Finding>& found) {
    const std::optional<TSectionIndex::Picker> picker = fields::pickerOf(kind);
    if (!picker) return;
    const TSectionIndex::ScanNotes notes = save.index.notes(*picker);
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

QList<Finding> checkSave(OpenSave& save) {
    QList<Finding> found;
    for (const QString& missing : save.index.missingSections())
        found.append({missing,
                      {},
                      {},
                      "the section is missing: a Load says so, and its pages offer nothing"});
    for (RecordKind kind : fields::RecordKinds) {
        checkList(save, kind, found);
        for (const Entry& e : save.entries(kind))
            for (const Field& f : fields::catalogue(kind))
                if (const std::optional<QString> why = oddity(f, e.record))
                    found.append({e.title(), f.key, storedBytes(f, e.record), *why});
    }
    return found;
}

void printFindings(const QList<Finding>& findings, QTextStream& out) {
    for (const Finding& f : findings) {
        out << f.record;
        if (!f.field.isEmpty()) out << ": " << f.field << " = " << f.stored;
        out << ": " << f.why << '\n';
    }
}

QJsonObject findingsJson(const QList<Finding>& findings) {
    QJsonArray list;
    for (const Finding& f : findings)
        list.append(QJsonObject{{"record", f.record},
                                {"field", f.field.isEmpty() ? QJsonValue() : f.field},
                                {"stored", f.stored.isEmpty() ? QJsonValue() : f.stored},
                                {"why", f.why}});
    return {{"findings", list}};
}
