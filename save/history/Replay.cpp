/*
 * Carries the steps of one document's history over to another document. The stepStores() functions
 * turn journal steps into stores that name their record by kind, entry and label and their field
 * by key, so that they mean something in another file. replayOnto() then hands them in order to
 * one Replayer, which finds each record, checks the value, notes conflicts with the file and
 * applies what is left as one new step for each old one. What cannot be carried goes into the
 * report with its reason, and the replay goes on.
 */
#include "save/history/Replay.h"

#include "save/SaveDocument.h"
#include "save/diff/Differences.h"

#include <QHash>
#include <algorithm>
#include <array>

using fields::RecordKind;
using Store = StepStores::Store;
using Why = ReplayReport::Why;

namespace {

// The values are left out on purpose: a choice is for the field, whatever was stored there.
bool sameRecordAndField(const Store& a, const Store& b) {
    return a.kind == b.kind && a.entry == b.entry && a.key == b.key && a.label == b.label;
}

QString plural(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1StringView(n == 1 ? one : many));
}

// Entries count from 0 and are told to the user from 1: entry 4 reads as 5.
QString recordName(RecordKind kind, int entry, const QString& label) {
    return QStringLiteral("%1 %2 \"%3\"").arg(fields::kindName(kind)).arg(entry + 1).arg(label);
}

QString whyNotMatched(RecordKind kind, const QString& label, qsizetype labelled) {
    if (labelled == 0)
        return QStringLiteral("no %1 is labelled \"%2\" in the file")
            .arg(fields::kindName(kind), label);
    return QStringLiteral("%1 %2s are labelled \"%3\" in the file")
        .arg(labelled)
        .arg(fields::kindName(kind), label);
}

// The value that a store of the field takes for the shown value `shown`: the number, the row
// of the code, 0 or 1; none for one that the page could not have stored.
std::optional<qint32> storedValue(const fields::Field& f, qint32 shown) {
    switch (f.kind) {
    case fields::Kind::Number:
        // The range is enforced only for a field that is not clamped; a clamped one lets the
        // number through unchanged.
        if (!f.clamped && (shown < f.lowest || shown > f.highest)) return std::nullopt;
        return shown;
    case fields::Kind::Code:
        // A code is stored by its row in the table, not by the code itself, so one that the table
        // lacks has nothing to store.
        if (const std::optional<int> row = f.codes->rowOf(shown)) return *row;
        return std::nullopt;
    case fields::Kind::Flag:
        if (shown != 0 && shown != 1) return std::nullopt;
        return shown;
    }
    return std::nullopt;
}

// A field of a record of the new file.
struct FieldAt {
    RecordKind kind;
    int entry;
    const fields::Field* field;
    friend bool operator==(const FieldAt&, const FieldAt&) = default;
};
// Hashes the same members that == compares, as QHash needs. The field counts by its address, which
// relies on findField() giving the same pointer for the same key.
size_t qHash(const FieldAt& f, size_t seed = 0) {
    return qHashMulti(seed, int(f.kind), f.entry, f.field);
}

// One replay: the steps in order, each made into edit groups that the document stores as
// edits, the fields it stored with what they became, and the report.
class Replayer {
public:
    Replayer(SaveDocument& document, const ReplayChoices& choices, ReplayReport& report)
        : d_(document), choices_(choices), report_(report) {}

    // A step becomes one step again, of a group for each run of stores of one kind.
    void replay(int index, const StepStores& step) {
        // The kind is only a placeholder: the loop sets it before each store is added. Stores of
        // kinds ship, ship, kontor, ship make three groups, not two, since only neighbours are
        // joined and so the order is kept.
        EditGroup group{RecordKind::Kontor, {}, step.description, 0};
        const auto close = [&] {
            // grouped_ holds the stores behind the group's edits, so both are moved on and cleared
            // together. A run whose stores were all skipped leaves no group.
            if (!group.stores.isEmpty()) groups_.append({group, grouped_});
            group.stores.clear();
            grouped_.clear();
        };
        for (const Store& s : step.stores) {
            if (!group.stores.isEmpty() && s.kind != group.kind) close(); // a group is of one kind
            group.kind = s.kind;
            add(index, step, s, group);
        }
        close();
        store(index, step.description);
        groups_.clear();
    }

private:
    // What was decided at the first store of a field; it holds for the later stores of that field
    // in all steps of the replay. A conflict of -1 means that the file had not changed the field.
    struct Stored {
        enum class State { Carried, PlayerWins, FileKept } state;
        qsizetype conflict = -1; // in the report's list
    };

    void skip(int index, const StepStores& step, const Store& s, Why why, QString reason) {
        report_.skipped.append({index, step.description, s, why, std::move(reason)});
    }

    // Puts the store into the group, or tells why it is not carried.
    void add(int index, const StepStores& step, const Store& s, EditGroup& group) {
        // The checks go from the field to the record to the value, and the first that fails gives
        // the one reason reported for the store.
        const fields::Field* f = fields::findField(s.kind, s.key);
        if (!f) {
            skip(index, step, s, Why::UnknownField,
                 QStringLiteral("a %1 has no field %2").arg(fields::kindName(s.kind), s.key));
            return;
        }
        Why why = Why::RecordGone;
        const std::optional<int> entry = matched(s, &why);
        if (!entry) {
            skip(index, step, s, why, whyNotMatched(s.kind, s.label, labelled(s.kind, s.label)));
            return;
        }
        const std::optional<const TSaveRecord> r = d_.record(s.kind, *entry);
        if (!r) {
            skip(index, step, s, Why::RecordGone,
                 QStringLiteral("%1 does not lie in the file")
                     .arg(recordName(s.kind, *entry, s.label)));
            return;
        }
        const std::optional<qint32> value = storedValue(*f, s.after);
        if (!value) {
            skip(index, step, s, Why::BadValue,
                 QStringLiteral("%1 cannot be %2").arg(f->key).arg(s.after));
            return;
        }
        // Asked for this store alone, so that one refused store does not take the rest of its
        // group with it.
        if (f->locked) { // the document's own refusal of an edit, store by store
            const EditGroup one{s.kind, {{*entry, f, *value}}, step.description, 0};
            if (const std::optional<QString> refused = d_.refusal(one)) {
                skip(index, step, s, Why::Refused, *refused);
                return;
            }
        }
        const FieldAt at{s.kind, *entry, f};
        auto known = stored_.find(at);
        // Only the first store is compared with the file: after it, the document may hold a value
        // that this replay wrote. For a store from 10 to 20, a file value of 10 is untouched and
        // 20 is already the wanted one; 15 is a conflict.
        if (known == stored_.end()) {
            // The field's first store: did the other program change it too?
            const qint32 inFile = f->shown(*r);
            Stored first{Stored::State::Carried};
            if (inFile != s.before && inFile != s.after) {
                const bool fileKept = choices_.keepsFileValue(s);
                // The size before the append is the index that the new conflict gets.
                first = {fileKept ? Stored::State::FileKept : Stored::State::PlayerWins,
                         report_.conflicts.size()};
                report_.conflicts.append(
                    {index, step.description, s, *entry, inFile, s.after, fileKept});
            }
            known = stored_.insert(at, first);
        } else if (known->conflict >= 0) {
            // The conflict keeps its first store but tells the last value: after 10 to 20 and then
            // 20 to 30, the player's value is 30.
            report_.conflicts[known->conflict].playerValue = s.after;
        }
        // Left out without an entry in the skipped list, as the conflict already tells of it.
        if (known->state == Stored::State::FileKept) return;
        group.add(*entry, f, *value);
        grouped_.append(s);
    }

    // Applies the groups of one step together, so that they become one step of the document. A
    // group refused as a whole is dropped with all its stores, each reported with the same reason;
    // the others still go in.
    void store(int index, const QString& description) {
        QList<EditGroup> stored;
        for (const auto& [group, stores] : groups_) {
            // Each store passed the refusal on its own, against the records as they are now, as
            // apply() checks the group.
            if (const std::optional<QString> why = d_.refusal(group)) {
                for (const Store& s : stores)
                    report_.skipped.append({index, group.description, s, Why::Refused, *why});
                continue;
            }
            stored.append(group);
            report_.storesCarried += int(group.stores.size());
        }
        if (stored.isEmpty()) return;
        const int before = d_.position();
        d_.apply(stored, description);
        // A step counts as carried only if apply() moved the position on.
        if (d_.position() > before) ++report_.stepsCarried;
    }

    // The entry that the store's record has in the new file.
    std::optional<int> matched(const Store& s, Why* why) {
        // The old entry wins if its label still fits, even where other records share the label.
        // Otherwise the label must be unique: for a store at entry 4, a label found only at entry
        // 6 gives 6, while one found at 6 and 8 is ambiguous.
        if (s.entry >= 0 && s.entry < count(s.kind) && d_.label(s.kind, s.entry) == s.label)
            return s.entry;
        const QList<int> found = entries(s.kind).value(s.label);
        if (found.size() == 1) return found.first();
        *why = found.isEmpty() ? Why::RecordGone : Why::LabelAmbiguous;
        return std::nullopt;
    }

    // Called only after matched() has failed, so the table of labels is already made.
    qsizetype labelled(RecordKind kind, const QString& label) {
        return entries(kind).value(label).size();
    }

    int count(RecordKind kind) {
        int& n = counts_[size_t(kind)];
        if (n < 0) n = d_.entryCount(kind);
        return n;
    }

    // The entries of each label of a kind, made the first time a label is not at its entry.
    const QHash<QString, QList<int>>& entries(RecordKind kind) {
        auto& [made, byLabel] = byLabel_[size_t(kind)];
        if (!made) {
            const int n = count(kind);
            byLabel.reserve(n);
            for (int e = 0; e < n; ++e)
                byLabel[d_.label(kind, e)].append(e);
            made = true;
        }
        return byLabel;
    }

    SaveDocument& d_;
    const ReplayChoices& choices_;
    ReplayReport& report_;
    QList<Store> grouped_;                             // the stores of the group being made
    QList<std::pair<EditGroup, QList<Store>>> groups_; // of the step being carried
    QHash<FieldAt, Stored> stored_;
    // -1 stands for not read yet. Each kind needs its own: one left out would be 0, which count()
    // takes for a count already read.
    std::array<int, std::size(fields::RecordKinds)> counts_{-1, -1, -1, -1, -1};
    std::array<std::pair<bool, QHash<QString, QList<int>>>, std::size(fields::RecordKinds)>
        byLabel_;
};

} // namespace

void ReplayChoices::keepFileValue(const ReplayReport::Conflict& conflict) {
    chosen_.append(conflict.store);
}

// The conflict's store is the field's first one, and add() asks with the first one too, so a
// choice made from one report fits when the same steps are replayed again.
bool ReplayChoices::keepsFileValue(const Store& first) const {
    return everywhere_ || std::ranges::any_of(chosen_, [&](const Store& chosen) {
               return sameRecordAndField(chosen, first);
           });
}

QString ReplayReport::summary() const {
    QString text = QStringLiteral("%1 of %2 carried")
                       .arg(stepsCarried)
                       .arg(plural(stepsGiven, "step", "steps"));
    if (!skipped.isEmpty())
        text += ", " + plural(skipped.size(), "store", "stores") + " not carried";
    if (!conflicts.isEmpty())
        text += ", " + plural(conflicts.size(), "field", "fields") + " changed by the file too";
    return text;
}

QStringList ReplayReport::lines() const {
    QStringList lines{summary()};
    for (const Conflict& c : conflicts) {
        const QString& key = c.store.key;
        lines.append(QStringLiteral("%1 %2: the file has %3, yours is %4; %5 kept")
                         .arg(recordName(c.store.kind, c.entry, c.store.label), key,
                              history::shownText(c.store.kind, key, c.fileValue),
                              history::shownText(c.store.kind, key, c.playerValue),
                              c.fileKept ? QStringLiteral("the file's") : QStringLiteral("yours")));
    }
    // A skipped store is named by its old entry, since it may have none in the new file; a
    // conflict above is named by the entry it was matched to.
    for (const Skipped& s : skipped)
        lines.append(QStringLiteral("\"%1\": %2 %3 not carried: %4")
                         .arg(s.stepDescription,
                              recordName(s.store.kind, s.store.entry, s.store.label), s.store.key,
                              s.reason));
    return lines;
}

namespace history {

// The labels are those the document has now, not those at the time of the step.
StepStores stepStores(const SaveDocument& document, const Journal::Step& step) {
    StepStores s{step.description, {}};
    s.stores.reserve(step.changes.size());
    for (const Journal::Change& c : step.changes) {
        if (c.field) {
            s.stores.append({c.kind, c.entry, document.label(c.kind, c.entry), c.field->key,
                             c.shownBefore, c.shownAfter});
            continue;
        }
        // A whole image replaced (a version restored): the fields it changed, as stores.
        SaveDocument before, after;
        // Both images are opened as documents of their own and compared; the record numbers there
        // count from 1, the entries of the stores from 0.
        before.takeVersion(document, c.before);
        after.takeVersion(document, c.after);
        for (const ChangedField& f : compareSaves(before, after).changes)
            s.stores.append({f.record.kind, f.record.number - 1, f.record.label, f.field->key,
                             f.shownBefore, f.shownAfter});
    }
    return s;
}

StepStores stepStores(const SaveDocument& document, int i) {
    Journal::Step step = document.journal().step(i, Journal::Bytes::Without);
    // Only a whole image replaced needs its bytes: the fields it changed are found in them.
    if (std::any_of(step.changes.cbegin(), step.changes.cend(),
                    [](const Journal::Change& c) { return !c.field; }))
        step = document.journal().step(i);
    return stepStores(document, step);
}

// Steps that are undone are left out: at position 3 of 5 steps, steps 0, 1 and 2 are given.
QList<StepStores> stepStoresUpToPosition(const SaveDocument& document) {
    QList<StepStores> steps;
    steps.reserve(document.position());
    for (int i = 0; i < document.position(); ++i)
        steps.append(stepStores(document, i));
    return steps;
}

// A code without a name still shows its number, as "? 7", and a key that the kind does not have
// falls through to the plain number.
QString shownText(RecordKind kind, const QString& key, qint32 value) {
    const fields::Field* f = fields::findField(kind, key);
    if (f && f->kind == fields::Kind::Code)
        return f->codes->nameOf(value).value_or(QStringLiteral("? %1").arg(value));
    if (f && f->kind == fields::Kind::Flag) return value ? QStringLiteral("true") : "false";
    return QString::number(value);
}

// The same rule as Replayer::matched() for a single question: it scans the labels instead of
// building a table, and stops at the second match. `why` may be null and is set only when no entry
// is returned.
std::optional<int> matchedEntry(const SaveDocument& document, RecordKind kind, int entry,
                                const QString& label, Why* why) {
    const int count = document.entryCount(kind);
    if (entry >= 0 && entry < count && document.label(kind, entry) == label) return entry;
    std::optional<int> found;
    for (int e = 0; e < count; ++e) {
        if (document.label(kind, e) != label) continue;
        if (found) {
            if (why) *why = Why::LabelAmbiguous;
            return std::nullopt;
        }
        found = e;
    }
    if (!found && why) *why = Why::RecordGone;
    return found;
}

ReplayReport replayOnto(SaveDocument& document, const QList<StepStores>& steps,
                        const ReplayChoices& choices) {
    ReplayReport report;
    report.stepsGiven = int(steps.size());
    // One Replayer serves all steps, because a field's first store and its conflict must be
    // remembered from step to step. It writes into `report` by reference.
    Replayer replayer(document, choices, report);
    for (int i = 0; i < steps.size(); ++i)
        replayer.replay(i, steps[i]);
    return report;
}

} // namespace history
