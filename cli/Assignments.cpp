#include "cli/Assignments.h"

#include "save/Actions.h"
#include "save/diff/Entries.h"
#include "save/diff/Printable.h"
#include "text/IntegerText.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>

using fields::Field;
using fields::Kind;

namespace {

struct Parts {
    QString kind, entry, key, value;
};

std::optional<Parts> split(const QString& text) {
    // The label may hold blanks, dots, brackets and any other character; the key holds none of
    // them. The value runs to the very end: a line break after it is part of it.
    static const QRegularExpression form(QStringLiteral(R"(\A(\w+)\[(.+)\]\.([\w.]+)=(.*)\z)"),
                                         QRegularExpression::UseUnicodePropertiesOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return Parts{m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

// A label in double quotes is a label even where it reads as a number: ship["7"].
std::optional<QString> quotedLabel(const QString& name) {
    if (name.size() < 2 || !name.startsWith(u'"') || !name.endsWith(u'"')) return std::nullopt;
    return name.mid(1, name.size() - 2);
}

// The entries of one kind as assignments name them, looked up by number or by label without a
// scan: made once a run for each kind that an assignment names.
class EntryFinder {
public:
    explicit EntryFinder(const std::vector<Entry>& entries) {
        numbers_.reserve(entries.size());
        for (const Entry& e : entries) {
            numbers_.push_back(e.number);
            byLabel_[e.label].append(e.number);
        }
    }

    // The entry (from 0) named by its number or its label.
    std::optional<int> find(const QString& entry, const QString& kind, QString* why) const {
        const std::optional<QString> quoted = quotedLabel(entry);
        const QString name = quoted.value_or(entry);
        bool isNumber = false;
        const int number = quoted ? 0 : name.toInt(&isNumber);
        if (isNumber) return byNumber(number, kind, why);
        return byLabel(name, kind, why);
    }

private:
    std::optional<int> byNumber(int number, const QString& kind, QString* why) const {
        if (std::binary_search(numbers_.begin(), numbers_.end(), number)) return number - 1;
        *why = QStringLiteral("there is no %1 %2 (the save has %3)")
                   .arg(kind)
                   .arg(number)
                   .arg(numbers_.size());
        return std::nullopt;
    }

    std::optional<int> byLabel(const QString& label, const QString& kind, QString* why) const {
        const QList<int> numbers = byLabel_.value(label);
        if (numbers.size() == 1) return numbers.constFirst() - 1;
        QStringList listed;
        for (int n : numbers)
            listed.append(QString::number(n));
        *why = numbers.isEmpty() ? QStringLiteral("no %1 has this label").arg(kind)
                                 : QStringLiteral("%1s %2 have this label; give the number")
                                       .arg(kind, listed.join(", "));
        return std::nullopt;
    }

    std::vector<int> numbers_; // in rising order, as the entries come
    QHash<QString, QList<int>> byLabel_;
};

// The finders of one run, each made when an assignment first names its kind.
class EntryFinders {
public:
    explicit EntryFinders(const SaveDocument& document) : document_(document) {}

    const EntryFinder& of(fields::RecordKind kind) {
        std::optional<EntryFinder>& finder = finders_[size_t(kind)];
        if (!finder) finder.emplace(entries(document_, kind));
        return *finder;
    }

private:
    const SaveDocument& document_;
    std::array<std::optional<EntryFinder>, std::size(fields::RecordKinds)> finders_;
};

std::optional<qint32> numberValue(const Field& f, const QString& text, QString* why) {
    if (text == u"max" && f.maxButton) return *f.maxButton;
    if (text == u"min" && f.minButton) return *f.minButton;
    const std::optional<qint32> n = parseInteger(text);
    if (!n) {
        *why = "the value is no number";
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
        if (const std::optional<int> row = f.codes->rowOf(*code)) return *row;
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

std::optional<EditGroup> planAssignment(EntryFinders& finders, const QString& text, QString* why) {
    const std::optional<Parts> parts = split(text);
    if (!parts) {
        *why = "an assignment reads KIND[ENTRY].FIELD=VALUE";
        return std::nullopt;
    }
    const std::optional<fields::RecordKind> kind = fields::kindNamed(parts->kind);
    if (!kind) {
        *why = "unknown kind; the kinds are: " + fields::kindNames().join(", ");
        return std::nullopt;
    }
    const Field* field = fields::findField(*kind, parts->key);
    if (!field) {
        *why = QStringLiteral("a %1 has no such field; the fields are: %2")
                   .arg(parts->kind, fields::keys(*kind).join(", "));
        return std::nullopt;
    }
    const std::optional<int> entry = finders.of(*kind).find(parts->entry, parts->kind, why);
    if (!entry) return std::nullopt;
    const std::optional<qint32> value = fieldValue(*field, parts->value, why);
    if (!value) return std::nullopt;
    return actions::assignment(*kind, *entry, field, *value, text);
}

} // namespace

std::optional<QList<EditGroup>> planAssignments(const SaveDocument& document,
                                                const QStringList& assignments, QString* error) {
    EntryFinders finders(document);
    QList<EditGroup> groups;
    groups.reserve(assignments.size());
    for (const QString& text : assignments) {
        QString why;
        const std::optional<EditGroup> group = planAssignment(finders, text, &why);
        if (!group) {
            *error = QStringLiteral("assignment %1: %2").arg(printable::argument(text), why);
            return std::nullopt;
        }
        groups.append(*group);
    }
    return groups;
}
