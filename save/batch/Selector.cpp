/*
 * Turns the text between an assignment's brackets into a selector and runs that selector over the
 * records of one kind. Parsing settles on one of four forms (all, numbers, label, filter) and
 * stores only what that form needs; selecting then switches on the form. Filter terms become
 * conditions whose values are converted once, during parsing, so that testing a record is a plain
 * comparison or a wildcard match. Labels go through an index that the record list builds on the
 * first lookup. Failures come back as an empty optional with a message for the user.
 */
#include "save/batch/Selector.h"

#include "save/batch/FieldValues.h"
#include "text/IntegerText.h"

#include <QRegularExpression>
#include <algorithm>

using fields::Field;
using fields::Kind;

namespace batch {

namespace {

using Compare = Selector::Compare;
using Subject = Selector::Condition::Subject;

bool compared(qint64 a, Compare op, qint64 b) {
    switch (op) {
    case Compare::Equal:
        return a == b;
    case Compare::NotEqual:
        return a != b;
    case Compare::Less:
        return a < b;
    case Compare::Greater:
        return a > b;
    case Compare::LessOrEqual:
        return a <= b;
    case Compare::GreaterOrEqual:
        return a >= b;
    }
    return false;
}

bool isEquality(Compare op) {
    return op == Compare::Equal || op == Compare::NotEqual;
}

// parse() dereferences the result unchecked, so every operator its pattern for a term accepts
// needs a row in this table.
std::optional<Compare> compareNamed(QStringView op) {
    static const std::pair<const char16_t*, Compare> Ops[] = {
        {u"=", Compare::Equal},   {u"!=", Compare::NotEqual},    {u"<", Compare::Less},
        {u">", Compare::Greater}, {u"<=", Compare::LessOrEqual}, {u">=", Compare::GreaterOrEqual}};
    for (auto [name, compare] : Ops)
        if (op == QStringView(name)) return compare;
    return std::nullopt;
}

// A label in double quotes is a label even where it reads as a number or a filter: ship["7"].
std::optional<QString> quotedLabel(const QString& text) {
    // The length test keeps a lone quote, which both starts and ends the text, from counting as a
    // pair. Two quotes with nothing between them give the empty label.
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"')) return std::nullopt;
    return text.mid(1, text.size() - 2);
}

// "3", "3-9", "1,4,7", "1-3,8": the ranges of numbers, or nothing where it is none of these.
std::optional<QList<std::pair<int, int>>> numberRanges(const QString& text) {
    // Anchored at both ends and without room for spaces, so each part split off below has one
    // number or two. A text such as 3- or 3-x fails here and is left for parse() to read
    // otherwise.
    static const QRegularExpression form(QStringLiteral(R"(\A\d+(-\d+)?(,\d+(-\d+)?)*\z)"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    QList<std::pair<int, int>> ranges;
    for (const QString& part : text.split(u',')) {
        const QStringList ends = part.split(u'-');
        // A part without a dash splits into one piece, which is both first and last: 7 becomes the
        // range 7 to 7, while 3-9 becomes 3 to 9.
        const std::optional<qint32> from = parseInteger(ends.first());
        const std::optional<qint32> to = parseInteger(ends.last());
        if (!from || !to) return std::nullopt;
        ranges.append({*from, *to});
    }
    return ranges;
}

} // namespace

Selector Selector::number(fields::RecordKind kind, int number) {
    Selector s(kind);
    s.form_ = Form::Numbers;
    s.ranges_ = {{number, number}};
    return s;
}

Selector Selector::label(fields::RecordKind kind, const QString& label) {
    Selector s(kind);
    s.form_ = Form::Label;
    s.label_ = label;
    return s;
}

Selector Selector::filter(fields::RecordKind kind, QList<Condition> conditions) {
    Selector s(kind);
    s.form_ = Form::Filter;
    s.conditions_ = std::move(conditions);
    return s;
}

std::optional<Selector::Condition> Selector::condition(fields::RecordKind kind, const QString& key,
                                                       Compare compare, const QString& value,
                                                       QString* why) {
    // The field is looked up before the key is known to be one, so it may be null. The label and
    // entry branches return without using it, and the test after them keeps null out of every
    // field condition.
    Condition c{Subject::Field, fields::findField(kind, key), compare, 0, {}, false};
    if (key == u"label") {
        c.subject = Subject::Label;
        if (!isEquality(compare)) {
            *why = "a label is compared by = or !=";
            return std::nullopt;
        }
        c.pattern = Wildcard(value);
        return c;
    }
    if (key == u"entry") {
        c.subject = Subject::Entry;
        const std::optional<qint32> n = parseInteger(value);
        if (!n) {
            *why = "an entry is compared with a number";
            return std::nullopt;
        }
        c.number = *n;
        return c;
    }
    if (!c.field) {
        *why = QStringLiteral("a %1 has no field %2; the fields are: label, entry, %3")
                   .arg(fields::kindName(kind), key, fields::keys(kind).join(", "));
        return std::nullopt;
    }
    const Field& f = *c.field;
    // A number is tried first and may be compared by any operator. Other text is a pattern for the
    // table's names; it isn't looked up here, so a name that no row has is accepted and simply
    // matches no record.
    if (f.kind == Kind::Code) {
        if (const std::optional<qint32> code = parseInteger(value)) {
            c.number = *code;
            return c;
        }
        if (!isEquality(compare)) {
            *why = QStringLiteral("%1 is compared with a name by = or !=").arg(f.key);
            return std::nullopt;
        }
        c.byName = true;
        c.pattern = Wildcard(value);
        return c;
    }
    if (f.kind == Kind::Flag && !isEquality(compare)) {
        *why = QStringLiteral("%1 is compared by = or !=").arg(f.key);
        return std::nullopt;
    }
    // A number to compare with is parsed directly, not held to what the field can store. Only text
    // that is no number, and every flag value, goes through storedValue(), which also sets the
    // message.
    std::optional<qint32> n = f.kind == Kind::Number ? parseInteger(value) : std::nullopt;
    if (!n) n = storedValue(f, value, why); // true, false, max, min
    if (!n) return std::nullopt;
    // holds() compares with what the field shows for a record, so the stored value is brought to
    // that same scale.
    c.number = shownOf(f, *n);
    return c;
}

std::optional<Selector> Selector::parse(fields::RecordKind kind, const QString& text,
                                        QString* why) {
    if (text == u"*") return Selector(kind);
    // Quotes are looked at before numbers and operators, so "7" and "a=b" in quotes stay labels.
    if (const std::optional<QString> quoted = quotedLabel(text)) return label(kind, *quoted);
    if (const auto ranges = numberRanges(text)) {
        Selector s(kind);
        s.form_ = Form::Numbers;
        s.ranges_ = *ranges;
        return s;
    }
    static const QRegularExpression operators(QStringLiteral("[=!<>]"));
    // Without an operator the whole text is a label, looked up exactly: Nord* here means a label
    // with a star in it, and only label=Nord* uses the wildcard.
    if (!text.contains(operators)) return label(kind, text);
    // The two-character operators come first in the alternation; otherwise cannons<=5 would be
    // read as < with the value =5. The value takes all that follows, further operators included.
    static const QRegularExpression term(
        QStringLiteral(R"(\A\s*([\w.]+)\s*(!=|<=|>=|=|<|>)(.*)\z)"),
        QRegularExpression::UseUnicodePropertiesOption |
            QRegularExpression::DotMatchesEverythingOption);
    QList<Condition> conditions;
    // The split comes before any term is read, so a value can't contain &, and a trailing & leaves
    // an empty part that is refused.
    for (const QString& part : text.split(u'&')) {
        const QRegularExpressionMatch m = term.match(part);
        if (!m.hasMatch()) {
            *why = QStringLiteral("%1 is no filter FIELD OP VALUE (OP one of = != < > <= >=); a "
                                  "label that holds = ! < or > goes in double quotes")
                       .arg(part.trimmed());
            return std::nullopt;
        }
        const std::optional<Condition> c = condition(
            kind, m.captured(1), *compareNamed(m.captured(2)), m.captured(3).trimmed(), why);
        if (!c) return std::nullopt;
        conditions.append(*c);
    }
    return filter(kind, conditions);
}

// With no conditions at all this is true for every record.
bool Selector::holds(const Entry& e) const {
    return std::all_of(conditions_.begin(), conditions_.end(), [&](const Condition& c) {
        switch (c.subject) {
        case Subject::Label:
            // Comparing the match with whether the operator is = serves both operators: under != a
            // match gives false and a mismatch true.
            return c.pattern.matches(e.label) == (c.compare == Compare::Equal);
        case Subject::Entry:
            return compared(e.number, c.compare, c.number);
        case Subject::Field:
            break;
        }
        const qint32 shown = c.field->shown(e.record);
        if (!c.byName) return compared(shown, c.compare, c.number);
        // A code without a name in the table matches no pattern, not even *, so = fails for it and
        // != holds.
        const std::optional<QString> name = c.field->codes->nameOf(shown);
        const bool matches = name && c.pattern.matches(*name);
        return matches == (c.compare == Compare::Equal);
    });
}

// The index is built once and kept, which is sound because the records don't change after
// construction. Places are appended in rising order, so records sharing a label stay in entry
// order.
const QList<qsizetype>& KindRecords::withLabel(const QString& label) const {
    if (!byLabel_) {
        byLabel_.emplace();
        byLabel_->reserve(qsizetype(all_.size()));
        for (size_t i = 0; i < all_.size(); ++i)
            (*byLabel_)[all_[i].label].append(qsizetype(i));
    }
    // The result is a reference, so the empty list for an unknown label has to outlive the call.
    static const QList<qsizetype> none;
    const auto found = byLabel_->constFind(label);
    return found == byLabel_->cend() ? none : *found;
}

// The pointers returned point into the vector held by `records`, which must outlive them.
std::optional<std::vector<const Entry*>> Selector::select(const KindRecords& records,
                                                          QString* why) const {
    const std::vector<Entry>& all = records.all();
    std::vector<const Entry*> chosen;
    switch (form_) {
    case Form::All:
    case Form::Filter:
        for (const Entry& e : all)
            if (form_ == Form::All || holds(e)) chosen.push_back(&e);
        return chosen;
    case Form::Numbers: {
        // One flag per record makes overlapping ranges such as 1-3,2 name a record once, and gives
        // the result in entry order: 7,1 yields 1, then 7.
        std::vector<bool> taken(all.size(), false);
        for (auto [from, to] : ranges_)
            for (int n = std::min(from, to); n <= std::max(from, to); ++n) {
                // The entries come in the rising order of their numbers.
                const auto at = std::lower_bound(
                    all.begin(), all.end(), n, [](const Entry& e, int n) { return e.number < n; });
                // lower_bound may land on a later entry, so the number is checked too. Each number
                // in a range must exist: with entries 1 to 5, 3-9 fails at 6 and nothing is
                // selected.
                if (at == all.end() || at->number != n) {
                    *why = QStringLiteral("there is no %1 %2 (the save has %3)")
                               .arg(fields::kindName(kind_))
                               .arg(n)
                               .arg(all.size());
                    return std::nullopt;
                }
                taken[size_t(at - all.begin())] = true;
            }
        for (size_t i = 0; i < all.size(); ++i)
            if (taken[i]) chosen.push_back(&all[i]);
        return chosen;
    }
    case Form::Label:
        for (qsizetype i : records.withLabel(label_))
            chosen.push_back(&all[size_t(i)]);
        // Only a unique label succeeds; the same list then tells the two errors apart, empty for
        // an unknown label, several numbers for a shared one.
        if (chosen.size() == 1) return chosen;
        QStringList listed;
        for (const Entry* e : chosen)
            listed.append(QString::number(e->number));
        *why = chosen.empty() ? QStringLiteral("no %1 has this label").arg(fields::kindName(kind_))
                              : QStringLiteral("%1s %2 have this label; give the number")
                                    .arg(fields::kindName(kind_), listed.join(", "));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace batch
