/*
 * Reads assignment text, tries each assignment on a scratch document and reports what would
 * change, what is refused and what the store would alter. parseAssignment checks form, kind, field
 * and selector; the Planner then works out values and applies them to the scratch, so a later +=
 * builds on the result of an earlier assignment. The groups applied there are kept in the plan,
 * and store() hands them to the real document. A problem does not end planning, so one pass
 * gathers the problems of the whole batch, but a plan with any problem is never stored.
 */
#include "save/batch/Batch.h"

#include "save/batch/FieldValues.h"
#include "text/IntegerText.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

using fields::Field;
using fields::RecordKind;

namespace batch {

std::optional<Assignment> parseAssignment(const QString& text, QString* why) {
    // The label may hold blanks, dots, brackets and any other character; the key holds none of
    // them.
    static const QRegularExpression form(
        QStringLiteral(R"(\A(\w+)\[(.+)\]\.([\w.]+)([+-]?=)(.*)\z)"),
        QRegularExpression::UseUnicodePropertiesOption |
            QRegularExpression::DotMatchesEverythingOption);
    // The selector part is greedy: it runs to the last "]." that a key and an operator follow,
    // which lets a label hold "]." itself. The key cannot take in + or -, so in KIND[X].F+=5 the
    // operator is += and the value 5. The value may be empty here; whether the field takes it is
    // decided in groupOf().
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        *why = "an assignment reads KIND[SELECTOR].FIELD=VALUE (or += or -= for a number)";
        return std::nullopt;
    }
    const std::optional<RecordKind> kind = fields::kindNamed(m.captured(1));
    if (!kind) {
        *why = "unknown kind; the kinds are: " + fields::kindNames().join(", ");
        return std::nullopt;
    }
    const Field* field = fields::findField(*kind, m.captured(3));
    if (!field) {
        *why = QStringLiteral("a %1 has no such field; the fields are: %2")
                   .arg(m.captured(1), fields::keys(*kind).join(", "));
        return std::nullopt;
    }
    const QString op = m.captured(4);
    // The pattern lets through only =, += and -=, so what is neither of the first two is a
    // subtraction.
    const Change change = op == u"=" ? Change::Set : op == u"+=" ? Change::Add : Change::Subtract;
    if (change != Change::Set && field->kind != fields::Kind::Number) {
        *why = QStringLiteral("%1 takes no %2: it is no number").arg(field->key, op);
        return std::nullopt;
    }
    std::optional<Selector> selector = Selector::parse(*kind, m.captured(2), why);
    if (!selector) return std::nullopt;
    return Assignment{*kind, *selector, field, change, m.captured(5), text};
}

QString Adjusted::text() const {
    return QStringLiteral("%1: %2 %3 is stored as %4")
        .arg(record.title(), field->key)
        .arg(asked)
        .arg(stored);
}

// Counts distinct records, not changes: three changes in ships 4, 4 and 7 give "3 fields in 2
// ships". Kinds come in the order of RecordKinds.
QString Plan::summary() const {
    if (preview.changes.isEmpty()) return QStringLiteral("no field changes");
    std::vector<std::pair<RecordKind, int>> records;
    records.reserve(size_t(preview.changes.size()));
    for (const Journal::Change& c : preview.changes)
        records.emplace_back(c.kind, c.entry);
    // unique() drops only neighbours that are equal, so the pairs must be sorted first.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    QStringList counts;
    for (RecordKind kind : fields::RecordKinds) {
        const auto n = std::count_if(records.begin(), records.end(),
                                     [&](const auto& r) { return r.first == kind; });
        if (n > 0)
            counts.append(
                QStringLiteral("%1 %2%3").arg(n).arg(fields::kindName(kind), n == 1 ? "" : "s"));
    }
    // takeLast() needs a list that is not empty; the early return for a preview without changes
    // sees to that.
    const QString last = counts.takeLast();
    const QString in = counts.isEmpty() ? last : counts.join(", ") + " and " + last;
    const qsizetype n = preview.changes.size();
    return QStringLiteral("%1 field%2 in %3").arg(n).arg(n == 1 ? "" : "s", in);
}

namespace {

// One plan made: the scratch document the assignments are stored into one after another,
// and the records of each kind, made when an assignment first names the kind.
class Planner {
public:
    Planner(const SaveDocument& document, const Options& options) : options_(options) {
        scratch_.takeScratchOf(document);
    }

    // An empty `why` at the end means success. The scratch is asked for a refusal before anything
    // is applied, so a refused assignment leaves it untouched and the later ones are planned as if
    // it were not there. A group without stores, possible only with allowNone, is passed over
    // silently.
    void add(int line, const Assignment& a) {
        QString why;
        std::optional<EditGroup> group = groupOf(a, &why);
        if (group && !group->stores.isEmpty()) {
            if (const std::optional<QString> refused = scratch_.refusal(*group))
                why = *refused;
            else
                storeIntoScratch(a, *group);
        }
        if (!why.isEmpty()) plan_.problems.append({line, a.text, why});
    }

    // Ends the planner's use, since the plan is moved out. With several steps their changes are
    // joined in order and merged: a field going 10 to 20 and then 20 to 25 shows as 10 to 25. A
    // single step is taken as it is, and no step gives an empty preview.
    Plan take() {
        // The scratch's steps, one for each assignment, as one: each field once.
        const Journal& steps = scratch_.journal();
        Journal::Step all = steps.count() == 1 ? steps.step(0) : Journal::Step{};
        for (int i = 0; steps.count() > 1 && i < steps.count(); ++i)
            all.changes += steps.step(i).changes;
        plan_.preview = steps.count() > 1 ? merged({}, all) : all;
        return std::move(plan_);
    }

private:
    // Made once for each kind and then kept, so references to it stay good while later assignments
    // are applied. The kind's value is the index into the array.
    const KindRecords& recordsOf(RecordKind kind) {
        std::optional<KindRecords>& made = records_[size_t(kind)];
        if (!made) made.emplace(entries(scratch_, kind));
        return *made;
    }

    // The group's stores, the values of += and -= from the records as they are now.
    std::optional<EditGroup> groupOf(const Assignment& a, QString* why) {
        const std::optional<std::vector<const Entry*>> chosen =
            a.selector.select(recordsOf(a.kind), why);
        if (!chosen) return std::nullopt;
        // With allowNone the work goes on past this point, so a bad value is still reported when
        // no record matches.
        if (chosen->empty() && !options_.allowNone) {
            *why = QStringLiteral("matches no %1").arg(fields::kindName(a.kind));
            return std::nullopt;
        }
        EditGroup group{a.kind, {}, a.text, 0};
        group.stores.reserve(qsizetype(chosen->size()));
        std::optional<qint32> value;
        if (a.change == Change::Set && !(value = storedValue(*a.field, a.value, why)))
            return std::nullopt;
        std::optional<qint32> delta;
        if (a.change != Change::Set && !(delta = parseInteger(a.value))) {
            *why = "the value is no number";
            return std::nullopt;
        }
        for (const Entry* e : *chosen) {
            if (delta) {
                // Worked out in 64 bits so that it cannot wrap: 2147483647 + 1 reaches
                // numberInRange() as 2147483648 and is refused there. One record out of range
                // refuses the assignment for all its records.
                const qint64 now = a.field->shown(e->record);
                const qint64 then = a.change == Change::Add ? now + *delta : now - *delta;
                if (!(value = numberInRange(*a.field, then, why))) {
                    *why = QStringLiteral("%1 (%2 would be %3)").arg(*why, e->title()).arg(then);
                    return std::nullopt;
                }
            }
            // Entry numbers count from 1, stores from 0: entry 5 is stored as 4, and
            // storeIntoScratch() adds the 1 again to find it.
            group.add(e->number - 1, a.field, *value);
        }
        return group;
    }

    void storeIntoScratch(const Assignment& a, const EditGroup& group) {
        const std::vector<Entry>& all = recordsOf(a.kind).all();
        scratch_.apply(group);
        plan_.groups.append(group);
        if (a.field->kind != fields::Kind::Number) return;
        for (const FieldStore& s : group.stores) {
            // Read back after apply(), because the store may have changed the number; a difference
            // from what was asked is noted as adjusted. The search below finds its entry without a
            // check, as each store was made from an entry of this same list.
            const std::optional<const TSaveRecord> r = scratch_.record(a.kind, s.entry);
            const qint32 stored = r ? a.field->shown(*r) : s.value;
            if (stored == s.value) continue;
            // The entries come in the rising order of their numbers.
            const auto e = std::lower_bound(all.begin(), all.end(), s.entry + 1,
                                            [](const Entry& e, int n) { return e.number < n; });
            plan_.adjusted.append({e->name(), a.field, s.value, stored});
        }
    }

    // Held by reference, so the caller's options must outlive the planner.
    const Options& options_;
    SaveDocument scratch_;
    std::array<std::optional<KindRecords>, std::size(fields::RecordKinds)> records_;
    Plan plan_;
};

} // namespace

Plan plan(const SaveDocument& document, const QList<Assignment>& assignments,
          const Options& options) {
    Planner planner(document, options);
    for (qsizetype i = 0; i < assignments.size(); ++i)
        planner.add(int(i + 1), assignments[i]);
    return planner.take();
}

Plan planText(const SaveDocument& document, const QString& text, const Options& options) {
    Planner planner(document, options);
    Plan failed;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also takes the carriage return of a CRLF line end, which would otherwise become
        // part of the value.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        QString why;
        if (const std::optional<Assignment> a = parseAssignment(line, &why))
            planner.add(int(i + 1), *a);
        else
            failed.problems.append({int(i + 1), line, why});
    }
    Plan made = planner.take();
    made.problems += failed.problems;
    std::sort(made.problems.begin(), made.problems.end(),
              [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return made;
}

// The groups hold finished values, not sums: += 5 on a 10 is stored as 15. The document must
// therefore still be as it was when planned, or the result differs from the preview.
bool store(SaveDocument& document, const Plan& plan) {
    return plan.ok() && document.apply(plan.groups, plan.description());
}

} // namespace batch
