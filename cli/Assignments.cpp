#include "cli/Assignments.h"

#include "cli/Entries.h"
#include "save/Actions.h"
#include "text/IntegerText.h"

#include <QRegularExpression>

using fields::Field;
using fields::Kind;

namespace {

struct Parts {
    QString kind, entry, key, value;
};

std::optional<Parts> split(const QString& text) {
    // The label may hold blanks, dots and brackets; the key holds none of them.
    static const QRegularExpression form(QStringLiteral(R"(^(\w+)\[(.+)\]\.([\w.]+)=(.*)$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return Parts{m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

// The entry (from 0) named by its number or its label.
std::optional<int> findEntry(const std::vector<Entry>& entries, const QString& name,
                             const QString& kind, QString* why) {
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    if (isNumber) {
        for (const Entry& e : entries)
            if (e.number == number) return number - 1;
        *why = QStringLiteral("there is no %1 %2 (the save has %3)")
                   .arg(kind)
                   .arg(number)
                   .arg(entries.size());
        return std::nullopt;
    }
    QStringList numbers;
    std::optional<int> found;
    for (const Entry& e : entries)
        if (e.label == name) {
            numbers.append(QString::number(e.number));
            found = e.number - 1;
        }
    if (numbers.size() == 1) return found;
    *why = numbers.isEmpty() ? QStringLiteral("no %1 is called \"%2\"").arg(kind, name)
                             : QStringLiteral("%1s %2 are all called \"%3\"; give the number")
                                   .arg(kind, numbers.join(", "), name);
    return std::nullopt;
}

std::optional<qint32> numberValue(const Field& f, const QString& text, QString* why) {
    if (text == u"max" && f.maxButton) return *f.maxButton;
    if (text == u"min" && f.minButton) return *f.minButton;
    const std::optional<qint32> n = parseInteger(text);
    if (!n) {
        *why = QStringLiteral("'%1' is no number").arg(text);
        return std::nullopt;
    }
    if (!f.clamped && (*n < f.lowest || *n > f.highest || *n % f.step != 0)) {
        *why = f.step == 1
                   ? QStringLiteral("%1 takes %2 to %3").arg(f.key).arg(f.lowest).arg(f.highest)
                   : QStringLiteral("%1 takes %2 to %3 in steps of %4")
                         .arg(f.key)
                         .arg(f.lowest)
                         .arg(f.highest)
                         .arg(f.step);
        return std::nullopt;
    }
    return n;
}

std::optional<qint32> codeValue(const Field& f, const QString& text, QString* why) {
    if (const std::optional<int> row = f.codes->rowNamed(text)) return *row;
    if (const std::optional<qint32> code = parseInteger(text))
        for (int row = 0; row < f.codes->rows().size(); ++row)
            if (f.codes->rows()[row].shownCodes.contains(*code)) return row;
    *why = QStringLiteral("%1 takes one of: %2").arg(f.key, f.codes->names().join(", "));
    return std::nullopt;
}

std::optional<qint32> fieldValue(const Field& f, const QString& text, QString* why) {
    switch (f.kind) {
    case Kind::Number:
        return numberValue(f, text, why);
    case Kind::Code:
        return codeValue(f, text, why);
    case Kind::Flag:
        if (text == u"true" || text == u"false") return text == u"true" ? 1 : 0;
        *why = QStringLiteral("%1 takes true or false").arg(f.key);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<EditGroup> planAssignment(const SaveDocument& document, const QString& text,
                                        QString* why) {
    const std::optional<Parts> parts = split(text);
    if (!parts) {
        *why = "an assignment reads KIND[ENTRY].FIELD=VALUE";
        return std::nullopt;
    }
    const std::optional<fields::RecordKind> kind = fields::kindNamed(parts->kind);
    if (!kind) {
        *why =
            QStringLiteral("unknown kind '%1'; the kinds are: kontor, ship, yard, castle, player")
                .arg(parts->kind);
        return std::nullopt;
    }
    const Field* field = fields::findField(*kind, parts->key);
    if (!field) {
        *why = QStringLiteral("unknown field '%1' of a %2; the fields are: %3")
                   .arg(parts->key, parts->kind, fields::keys(*kind).join(", "));
        return std::nullopt;
    }
    const std::optional<int> entry =
        findEntry(entries(document, *kind), parts->entry, parts->kind, why);
    if (!entry) return std::nullopt;
    const std::optional<qint32> value = fieldValue(*field, parts->value, why);
    if (!value) return std::nullopt;
    return actions::assignment(*kind, *entry, field, *value, text);
}

} // namespace

std::optional<QList<EditGroup>> planAssignments(const SaveDocument& document,
                                                const QStringList& assignments, QString* error) {
    QList<EditGroup> groups;
    for (const QString& text : assignments) {
        QString why;
        const std::optional<EditGroup> group = planAssignment(document, text, &why);
        if (!group) {
            *error = QStringLiteral("assignment '%1': %2").arg(text, why);
            return std::nullopt;
        }
        groups.append(*group);
    }
    return groups;
}
