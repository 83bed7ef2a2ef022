/*
 * Plays a short drawn sequence of edits, undos and redos on a document and aborts when its journal
 * and its bytes disagree. drawnGroup turns draws into edit groups, and History applies them,
 * keeping a full copy of the image for each position of the journal. Undo and redo are compared
 * with these copies, and each new or merged step is replayed on the copy before it. A Bar
 * remembered between the rounds lets a scroll bar be moved again or put back, so merging is
 * reached too. The run ends by undoing to the loaded bytes and redoing everything.
 */
#include "fuzz/HistoryRun.h"

#include "fuzz/EditorRun.h"
#include "save/Actions.h"
#include "save/records/Cargo.h"
#include "save/records/Castle.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

using fields::RecordKind;

namespace {

TSaveRecord recordOf(const SaveDocument& d, RecordKind kind, int entry) {
    const auto r = d.record(kind, entry);
    if (!r)
        fuzzFailure(QString("%1 entry %2 has no record").arg(fields::kindName(kind)).arg(entry));
    return *r;
}

// A scroll bar the fuzzer moved: a yard's progress, a castle area's training, a player's
// money. The next group may move it again, which merges into the same step, or put it back
// where it was before its first move.
struct Bar {
    RecordKind kind;
    int entry;
    int area = 0;
    int start = 0;

    // `start` is left out, because a freshly built Bar has 0 there and must still be recognised as
    // the same bar, so that its first position is kept. `area` stays 0 for yards and players.
    bool operator==(const Bar& o) const {
        return kind == o.kind && entry == o.entry && area == o.area;
    }
};

int barPosition(const SaveDocument& d, const Bar& bar) {
    const TSaveRecord r = recordOf(d, bar.kind, bar.entry);
    switch (bar.kind) {
    case RecordKind::Yard:
        return yard::progress(r);
    case RecordKind::Castle:
        return castle::shownTraining(r, bar.area);
    // Players; no other kind is left among those put into a Bar. The money may lie beyond the
    // bar's ends, so the position is limited while it is still 64 bits wide, and `start` is then
    // the nearest end.
    default:
        return int(std::clamp<qint64>(player::moneyPosition(player::money(r)), 0,
                                      player::HighestMoneyPosition));
    }
}

int drawnPosition(const Bar& bar, FuzzedDataProvider& values) {
    switch (bar.kind) {
    case RecordKind::Yard:
        return values.ConsumeIntegralInRange<int>(0, yard::MostProgress);
    case RecordKind::Castle:
        return castle::TrainingStep *
               values.ConsumeIntegralInRange(0, castle::MostTraining / castle::TrainingStep);
    default:
        return values.ConsumeIntegralInRange(0, player::HighestMoneyPosition);
    }
}

EditGroup barGroup(const SaveDocument& d, const Bar& bar, int position) {
    switch (bar.kind) {
    case RecordKind::Yard:
        return actions::yardProgress(d, bar.entry, position);
    case RecordKind::Castle:
        return actions::castleTraining(d, bar.entry, bar.area, position);
    default:
        return actions::money(d, bar.entry, position);
    }
}

using Bytes = std::vector<char>;

// The size test comes first so that memcmp reads no further than either buffer; the empty test
// keeps it from a vector's null data pointer.
bool same(const Bytes& a, const QByteArray& b) {
    return qsizetype(a.size()) == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.constData(), a.size()) == 0);
}

// The document's history beside the image's bytes at every position of it. The copies are
// plain buffers, kept from one input to the next: a QByteArray sharing the image's bytes
// would have the image copy them at its next write.
class History {
public:
    // The document must come with an empty journal, standing at position 0: this copy becomes
    // images_[0], and undoAndRedoAll expects exactly one copy more than there are steps.
    explicit History(SaveDocument& d) : d_(d) { keep(0); }

    void edit(const EditGroup& group);
    void undo();
    void redo();
    void undoAndRedoAll(const QByteArray& loaded);

private:
    bool refusedExpected(const EditGroup& group) const;
    void checkConfined(const EditGroup& group, const Bytes& before) const;
    void checkStep(int i) const;
    void checkPosition(int expected, const char* what) const;
    void keep(int i); // the image's bytes as those at position i, the last position

    SaveDocument& d_;
    static std::vector<Bytes> images_; // images_[i]: the bytes at position i
    int count_ = 0;                    // the positions held in images_
};

std::vector<Bytes> History::images_;

// Buffers above i stay allocated with old bytes, and only count_ says which are valid. Keeping
// position 3 while positions up to 5 were held cuts the history to 0 to 3, as a new edit after
// undos does in the journal.
void History::keep(int i) {
    if (int(images_.size()) <= i) images_.resize(i + 1);
    const QByteArray& now = d_.image().bytes();
    images_[i].assign(now.cbegin(), now.cend());
    count_ = i + 1;
}

// One locked field is enough: edit then expects the whole group to be refused. An entry without a
// record does not count as locked.
bool History::refusedExpected(const EditGroup& group) const {
    return std::ranges::any_of(group.stores, [&](const FieldStore& s) {
        const auto r = d_.record(group.kind, s.entry);
        return r && garrisonLocked(group.kind, *s.field, *r);
    });
}

// Only the bytes of the group's fields of the records it names changed.
void History::checkConfined(const EditGroup& group, const Bytes& before) const {
    static std::vector<std::pair<qint32, qint32>> ranges;
    static Bytes scratch;
    ranges.clear();
    for (const FieldStore& s : group.stores)
        if (const auto r = d_.record(group.kind, s.entry))
            ranges.emplace_back(r->base() + s.field->offset, s.field->width);
    const QByteArray& after = d_.image().bytes();
    if (qsizetype(before.size()) != after.size())
        fuzzFailure("\"" + group.description + "\" changed the length of the file");
    scratch.resize(after.size());
    if (const qint32 at = firstChangeOutside(before.data(), after.constData(), qint32(after.size()),
                                             ranges, scratch.data());
        at >= 0)
        fuzzFailure(QString("\"%1\" changed byte %2, which none of its fields covers")
                        .arg(group.description)
                        .arg(at));
}

// Step i, put on the bytes before it, gives the bytes after it: each change finds the bytes
// it records as before, and no byte changed that the step does not record.
void History::checkStep(int i) const {
    // Changes are replayed one after another on the same scratch, so a second change to the same
    // bytes must record what the first one left. images_[i + 1] must already hold the bytes after
    // the step, which is why edit calls keep first.
    static Bytes scratch;
    const Journal::Step step = d_.journal().step(i);
    scratch = images_[i];
    const auto fail = [&](const Journal::Change& c, const char* what) {
        fuzzFailure(QString("step %1 \"%2\", %3 %4 %5 at %6: %7")
                        .arg(i)
                        .arg(step.description, fields::kindName(c.kind))
                        .arg(c.entry)
                        .arg(c.field->key)
                        .arg(c.offset)
                        .arg(QLatin1StringView(what)));
    };
    for (const Journal::Change& c : step.changes) {
        const auto r = d_.record(c.kind, c.entry);
        if (!r || c.offset != r->base() + c.field->offset)
            fail(c, "the change lies elsewhere than the field of its record");
        // Tested before memcmp and memcpy, which take their lengths from these arrays.
        if (c.before.size() != c.field->width || c.after.size() != c.field->width)
            fail(c, "the change does not hold the field's width");
        if (c.before == c.after) fail(c, "the change changes nothing");
        if (std::memcmp(scratch.data() + c.offset, c.before.constData(), c.before.size()) != 0)
            fail(c, "the bytes before are not the image's");
        std::memcpy(scratch.data() + c.offset, c.after.constData(), c.after.size());
    }
    if (scratch != images_[i + 1])
        fuzzFailure(QString("step %1 \"%2\" does not record every byte that changed")
                        .arg(i)
                        .arg(step.description));
}

// Position 0 is the loaded file, so isModified must be false there and true at every other
// position; this run does not save the document in between.
void History::checkPosition(int expected, const char* what) const {
    if (d_.position() != expected || d_.isModified() != (expected != 0) ||
        !same(images_[expected], d_.image().bytes()))
        fuzzFailure(QString("%1 to position %2 does not give the bytes of that step")
                        .arg(QLatin1StringView(what))
                        .arg(expected));
}

void History::edit(const EditGroup& group) {
    static Bytes before;
    const int p0 = d_.position();
    const int steps = d_.journal().count();
    // 0 stands for no step to merge with and also for a group that does not merge, so `mergeable`
    // below tests group.mergeKey as well as the match.
    const quint32 lastKey = p0 > 0 ? d_.journal().mergeKey(p0 - 1) : 0;
    before.assign(d_.image().bytes().cbegin(), d_.image().bytes().cend());
    // Decided before apply, while the records still hold what the document judges.
    const bool refuse = refusedExpected(group);
    if (refuse && !d_.refusal(group))
        fuzzFailure("the document gives no reason to refuse \"" + group.description + "\"");
    if (d_.apply(group) == refuse)
        fuzzFailure(QString("the document %1 \"%2\"")
                        .arg(refuse ? "stored the natives' garrison group" : "refused")
                        .arg(group.description));
    // Reached by a refused group and by one that stores what is already there. Neither may drop
    // the undone steps: a journal at position 2 of 3 must still stand at 2 of 3.
    if (same(before, d_.image().bytes())) {
        if (d_.position() != p0 || d_.journal().count() != steps)
            fuzzFailure("\"" + group.description + "\" changed no byte but the history");
        return;
    }
    checkConfined(group, before);
    // A new step; or the group merged into the step of the same bar before it, which then
    // ends where it began and goes if the bar is back at its first position.
    const int p = d_.position();
    // Merging needs that no undone steps lie ahead and that the last step has the same key. From
    // position 3, a new step leads to 4, a merged one stays at 3 with its copy overwritten, and
    // one that cancels the step leads to 2, whose bytes must then be back.
    const bool mergeable = group.mergeKey != 0 && steps == p0 && lastKey == group.mergeKey;
    const bool ends = d_.journal().count() == p;
    if (ends && (p == p0 + 1 || (p == p0 && mergeable))) {
        keep(p);
    } else if (ends && p == p0 - 1 && mergeable && same(images_[p], d_.image().bytes())) {
        // The step is gone, so there is none to describe or replay, and p may be 0, which would
        // make p - 1 invalid below.
        count_ = p + 1;
        return;
    } else {
        fuzzFailure("\"" + group.description + "\" made no step of its own nor merged");
    }
    if (d_.journal().description(p - 1) != group.description)
        fuzzFailure("the last step is not described as \"" + group.description + "\"");
    checkStep(p - 1);
}

// At position 0 undo must return false and leave the first copy's bytes in place, hence the max.
void History::undo() {
    const int p0 = d_.position();
    if (d_.undo() != (p0 > 0)) fuzzFailure("undo does not follow the history's position");
    checkPosition(std::max(p0 - 1, 0), "undo");
}

void History::redo() {
    const int p0 = d_.position();
    const bool can = p0 < d_.journal().count();
    if (d_.redo() != can) fuzzFailure("redo does not follow the history's position");
    checkPosition(can ? p0 + 1 : p0, "redo");
}

// Walks through every position, each checked by undo and redo. The comparison with `loaded` ties
// the first copy to the file, which the copies alone cannot show.
void History::undoAndRedoAll(const QByteArray& loaded) {
    if (count_ != d_.journal().count() + 1)
        fuzzFailure("the history does not hold a step for every edit");
    while (d_.canUndo())
        undo();
    if (d_.image().bytes() != loaded) fuzzFailure("undoing every step does not give the file back");
    while (d_.canRedo())
        redo();
    if (d_.position() != d_.journal().count()) fuzzFailure("redo stops before the last step");
}

// A command of a page on an entry of its picker, or an assignment, as the fuzzer draws it.
std::optional<EditGroup> drawnGroup(const SaveDocument& d, FuzzedDataProvider& values,
                                    std::optional<Bar>& bar) {
    static constexpr RecordKind kinds[] = {
        RecordKind::Kontor, RecordKind::Kontor, RecordKind::Ship,   RecordKind::Ship,
        RecordKind::Ship,   RecordKind::Ship,   RecordKind::Ship,   RecordKind::Yard,
        RecordKind::Yard,   RecordKind::Yard,   RecordKind::Castle, RecordKind::Castle,
        RecordKind::Castle, RecordKind::Castle, RecordKind::Player, RecordKind::Player};
    // The range includes one number past the table: 0 to 15 are the cases of the switch below,
    // whose kinds the table lists in the same order, and 16 is an assignment to a drawn kind.
    // Table and switch must be changed together.
    const int command = values.ConsumeIntegralInRange(0, int(std::size(kinds)));
    const RecordKind kind = command < int(std::size(kinds))
                                ? kinds[command]
                                : fields::RecordKinds[values.ConsumeIntegralInRange(0, 4)];
    const int entries = d.entryCount(kind);
    if (entries == 0) return std::nullopt;
    const int entry = values.ConsumeIntegralInRange(0, entries - 1);
    const auto moved = [&](Bar b) {
        // `start` is read only when another bar than the last is moved, so moving the same one
        // twice keeps the position from before the first move.
        if (!bar || !(*bar == b)) {
            b.start = barPosition(d, b);
            bar = b;
        }
        return barGroup(d, *bar, drawnPosition(*bar, values));
    };
    // Drawn for every command, though only three of the castle's use it.
    const int area = values.ConsumeIntegralInRange(0, castle::AreaCount - 1);
    switch (command) {
    case 0: {
        kontor::GoodsTexts texts;
        const TSaveRecord r = recordOf(d, kind, entry);
        for (int k = 0; k < goods::Count; ++k)
            texts[k] = QString::number(kontor::amount(r, k));
        texts[values.ConsumeIntegralInRange(0, goods::Count - 1)] =
            QString::fromLatin1(values.ConsumeRandomLengthString(5));
        return actions::kontorEnter(d, entry, kontor::enteredGoods(texts));
    }
    case 1:
        return actions::kontorAll(
            d, entry, values.ConsumeBool() ? kontor::HighestAmount : kontor::LowestAmount);
    case 2: {
        QList<int> places;
        const auto chosen = values.ConsumeIntegral<quint8>();
        for (int place = 1; place <= ship::CargoPlaces; ++place)
            if (chosen & (1 << (place - 1))) places.append(place);
        return actions::shipCargo(d, entry, places,
                                  values.ConsumeIntegralInRange<int>(0, cargo::Table.size() - 1));
    }
    case 3:
        return actions::shipMostCannons(d, entry);
    case 4:
        return actions::shipFullEnergy(d, entry);
    case 5:
        return actions::shipOwner(d, entry,
                                  values.ConsumeIntegralInRange<int>(0, ship::Owners.size() - 1));
    case 6:
        return actions::shipClass(d, entry,
                                  values.ConsumeIntegralInRange<int>(0, ship::Classes.size() - 1));
    case 7:
        return actions::yardShipType(d, entry,
                                     values.ConsumeIntegralInRange(0, yard::ShipTypeCount - 1));
    case 8:
        return moved({RecordKind::Yard, entry});
    case 9:
        return actions::yardFullWood(d, entry);
    case 10:
        return actions::castleUnit(d, entry, area,
                                   values.ConsumeIntegralInRange(0, castle::UnitKindCount - 1));
    case 11:
        return moved({RecordKind::Castle, entry, area});
    case 12:
        return actions::castleReady(d, entry, area, values.ConsumeBool());
    case 13:
        return actions::castleFullStock(d, entry,
                                        values.ConsumeIntegralInRange(0, castle::ArmsCount - 1));
    case 14:
        return moved({RecordKind::Player, entry});
    case 15:
        return actions::mayBuildAll(d, entry, values.ConsumeBool());
    default: {
        // May pick a garrison field of a natives' castle, for which edit then expects the refusal.
        const QList<fields::Field>& all = fields::catalogue(kind);
        const fields::Field& f = all[values.ConsumeIntegralInRange<qsizetype>(0, all.size() - 1)];
        return actions::assignment(kind, entry, &f, drawnValue(f, values), f.key);
    }
    }
}

} // namespace

void runHistory(SaveDocument& document, FuzzedDataProvider& values, const QByteArray& loaded) {
    History history(document);
    std::optional<Bar> bar;
    const int count = values.ConsumeIntegralInRange(1, 8);
    for (int n = 0; n < count; ++n) {
        // Five of the eight numbers draw a new group, so that undo and redo find steps to work on.
        switch (values.ConsumeIntegralInRange(0, 7)) {
        case 0:
            history.undo();
            break;
        case 1:
            history.redo();
            break;
        case 2: // the last bar moved again, or back to where it began
            if (bar && document.record(bar->kind, bar->entry)) {
                // Going back to `start` right after the moves can make the merged step vanish, the
                // third outcome that edit allows.
                const int position =
                    values.ConsumeBool() ? bar->start : drawnPosition(*bar, values);
                history.edit(barGroup(document, *bar, position));
            }
            break;
        default:
            if (const std::optional<EditGroup> group = drawnGroup(document, values, bar))
                history.edit(*group);
        }
    }
    history.undoAndRedoAll(loaded);
}
