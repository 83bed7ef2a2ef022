/*
 * Runs the editors of a loaded save document with drawn values and aborts at the first result that
 * contradicts the record model. runEditors copies the image, then visits the five record kinds:
 * each has its entries checked, but only one drawn kind is edited. Except for the players' money
 * command, stores run under a RecordWatch, which copies the record before and compares it after;
 * the values are then read back. Each edited record adds its field ranges to one FieldBytes, which
 * the last pass over the image takes as the bytes that may differ.
 */
#include "fuzz/EditorRun.h"

#include "save/Actions.h"
#include "save/records/Cargo.h"
#include "save/records/Castle.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"
#include "text/IntegerText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using fields::RecordKind;

// abort raises a signal, at which libFuzzer reports a crash and keeps the input. Callers count on
// it not returning: forEachEntry and runPlayers dereference a record right after the test that
// ends here when it is missing.
void fuzzFailure(const QString& message) {
    std::fprintf(stderr, "fuzz_save: %s\n", qPrintable(message));
    std::abort();
}

// The bounds test here is the only one: remember and compare read size_ bytes from base_ without
// asking again. The image is held by reference and must outlive the watch. size_ is declared
// before the two buffers, so it is already set when they take their length from it.
RecordWatch::RecordWatch(const TSaveImage& image, RecordKind kind, qint32 base)
    : image_(image), kind_(kind), base_(base), size_(fields::recordSize(kind)), before_(size_),
      expected_(size_) {
    if (!image.contains(base, size_))
        fuzzFailure(where() + " does not lie inside the file of " +
                    QString::number(image.length()) + " bytes");
}

QString RecordWatch::where() const {
    return QString("%1 record at %2").arg(fields::kindName(kind_)).arg(base_);
}

void RecordWatch::remember() {
    std::memcpy(before_.data(), image_.bytes().constData() + base_, size_);
}

// Builds in scratch what the image would be had only the ranges changed: the old bytes with the
// ranges taken from the new ones. With before 1 2 3 4, after 1 9 3 8 and the range (1, 1), scratch
// becomes 1 9 3 4 and the result is 3. Ranges must lie below size, as nothing here checks them;
// overlapping or repeated ones do no harm, since each copies the same new bytes.
qint32 firstChangeOutside(const char* before, const char* after, qint32 size,
                          const std::vector<std::pair<qint32, qint32>>& ranges, char* scratch) {
    // Nothing can differ in an empty buffer, and its data pointer may be null, which memcpy does
    // not accept even for zero bytes.
    if (size <= 0) return -1;
    // Whole blocks: a loop over the bytes took most of the fuzzer's time.
    std::memcpy(scratch, before, size);
    for (auto [offset, width] : ranges)
        std::memcpy(scratch + offset, after + offset, width);
    if (std::memcmp(scratch, after, size) == 0) return -1;
    for (qint32 at = 0; at < size; ++at)
        if (scratch[at] != after[at]) return at;
    return -1;
}

// Ranges are relative to the record here, because both buffers start at its first byte. An empty
// `own` leaves no range, so a change to any byte fails: reads and refused stores are checked this
// way.
void RecordWatch::compare(const char* action, Fields own) {
    ranges_.clear();
    for (const fields::Field* f : own)
        ranges_.emplace_back(f->offset, f->width);
    const char* after = image_.bytes().constData() + base_;
    const qint32 b = firstChangeOutside(before_.data(), after, size_, ranges_, expected_.data());
    if (b >= 0)
        fuzzFailure(QString("%1: %2 changed byte %3 of the record (0x%4 to 0x%5), which it %6")
                        .arg(where(), action)
                        .arg(b)
                        .arg(quint8(before_[b]), 2, 16, QChar('0'))
                        .arg(quint8(after[b]), 2, 16, QChar('0'))
                        .arg(own.empty() ? "may not change" : "may not write"));
}

// Decided by the key's prefix, so only catalogue keys that begin with "area" are locked in a
// natives' castle; runCastles stores the arms stocks in every castle.
bool garrisonLocked(RecordKind kind, const fields::Field& f, const TSaveRecord& r) {
    return kind == RecordKind::Castle && f.key.startsWith(u"area") && castle::isNativesCastle(r);
}

// For a code field the value is a row of its table, not the code itself; storeSomeFields looks the
// row up again to check the result.
qint32 drawnValue(const fields::Field& f, FuzzedDataProvider& values) {
    if (f.kind == fields::Kind::Code)
        return values.ConsumeIntegralInRange<qint32>(0, qint32(f.codes->rows().size()) - 1);
    if (f.clamped) return values.ConsumeIntegral<qint32>();
    // Drawn in steps and multiplied back, so the value is a multiple of the step: with step 100
    // and a range of 0 to 1000 the draw is 0 to 10, and 7 gives 700. The step must not be 0, and
    // `lowest` must be a multiple of it to remain the lower end, since the division rounds towards
    // zero.
    return f.step * values.ConsumeIntegralInRange<qint32>(f.lowest / f.step, f.highest / f.step);
}

namespace {

// The bytes of the image that the catalogued fields of listed records cover.
class FieldBytes {
public:
    void add(RecordKind kind, qint32 base) {
        for (const fields::Field& f : fields::catalogue(kind))
            ranges.emplace_back(base + f.offset, f.width);
    }
    std::vector<std::pair<qint32, qint32>> ranges;
};

// The fields of `kind` with these keys, looked up once.
FieldSet fieldsOf(RecordKind kind, std::initializer_list<QStringView> keys) {
    FieldSet set;
    for (QStringView key : keys)
        set.push_back(fields::findField(kind, key));
    return set;
}

FieldSet allFieldsOf(RecordKind kind) {
    FieldSet set;
    for (const fields::Field& f : fields::catalogue(kind))
        set.push_back(&f);
    return set;
}

// A group the page offers for the record: the document must store it.
void stored(SaveDocument& d, const EditGroup& group) {
    // apply must also report success for a group that changes no byte: runShips stores the class
    // already shown through here and then checks that the journal did not grow.
    if (!d.apply(group)) fuzzFailure("the document refused \"" + group.description + "\"");
}

// A group of a natives' castle's garrison: the document must refuse it (that it says why is
// checked by the history's run).
void refused(SaveDocument& d, const EditGroup& group) {
    const int steps = d.journal().count();
    if (d.apply(group) || d.journal().count() != steps)
        fuzzFailure("the document stored \"" + group.description + "\" into a natives' castle");
}

// Every listed entry can be chosen and has its record. If `edit`, the editors then run on one
// entry the fuzzer picks: the same code runs for every entry, and every edit is a group stored
// through the document, which costs far more than the check of the bytes it changed.
template <typename Body>
void forEachEntry(SaveDocument& d, RecordKind kind, bool edit, FieldBytes& touched,
                  FuzzedDataProvider& values, Body body) {
    const SaveDocument::Picker picker = *fields::pickerOf(kind);
    const QString name = fields::kindName(kind);
    const int entries = d.entryCount(kind);
    for (int i = 0; i < entries; ++i) {
        const auto e = d.record(kind, i);
        const bool chosen = d.choose(picker, i);
        const auto c = d.current(picker);
        // The two records are tested before their bases are compared, so neither is dereferenced
        // empty. Equal bases show that the picker's current record is the listed one and not
        // merely some record of the kind.
        if (!chosen || !e || !c || c->base() != e->base() || d.currentEntry(picker) != i)
            fuzzFailure(
                QString("%1 entry %2 of %3 cannot be chosen").arg(name).arg(i).arg(entries));
    }
    // One past the end and one before the start. In a document without entries this tries 0 and
    // -1, so an empty list must refuse both.
    if (d.choose(picker, entries) || d.choose(picker, -1))
        fuzzFailure(QString("%1 picker lets an entry it does not list be chosen").arg(name));
    // Leaving before the first draw means that the kinds that are not edited take nothing from the
    // input, which is left to the edited one.
    if (!edit || entries == 0) return;
    const int i = values.ConsumeIntegralInRange(0, entries - 1);
    d.choose(picker, i);
    const auto r = d.current(picker);
    if (!r) fuzzFailure(QString("the %1 model has no record for listed entry %2").arg(name).arg(i));
    touched.add(kind, r->base());
    RecordWatch watch(d.image(), kind, r->base());
    body(i, *r, watch);
}

// Catalogue stores of a few fields the fuzzer picks, each with a drawn value, as the command
// line's assignments make them: only the field's own bytes change, and the shown value is
// what the store promises. A natives' castle's garrison is refused and keeps its bytes.
void storeSomeFields(SaveDocument& d, RecordKind kind, int entry, const TSaveRecord& r,
                     RecordWatch& watch, FuzzedDataProvider& values) {
    const QList<fields::Field>& all = fields::catalogue(kind);
    for (int n = 0; n < 2; ++n) {
        const fields::Field& f = all[values.ConsumeIntegralInRange<qsizetype>(0, all.size() - 1)];
        const qint32 value = drawnValue(f, values);
        const EditGroup group = actions::assignment(kind, entry, &f, value, f.key);
        // The lock is asked before the store, while the castle holds what the document will judge.
        // A refused value was not stored, so the read-back below is skipped.
        if (garrisonLocked(kind, f, r)) {
            watch.write("a refused catalogue store", Fields{}, [&] { refused(d, group); });
            continue;
        }
        const fields::Field* const own[] = {&f};
        watch.write("a catalogue store", own, [&] { stored(d, group); });
        const qint32 shown = f.shown(r);
        // A code field must show one of the codes that its row lists, which may be several. For
        // other fields the clamp covers both cases: in a clamped field of 0 to 255 a drawn 1000
        // must show as 255, while a value drawn inside the range must show as itself.
        const bool ok = f.kind == fields::Kind::Code
                            ? f.codes->rows()[value].shownCodes.contains(shown)
                            : shown == std::clamp(value, f.lowest, f.highest);
        if (!ok)
            fuzzFailure(QString("%1 %2: stored %3, shown %4")
                            .arg(fields::kindName(kind), f.key)
                            .arg(value)
                            .arg(shown));
    }
}

// The fields that the page's stores write: all goods; the cannons and the eight cargo places.
const FieldSet& goodsFields() {
    static const FieldSet set = allFieldsOf(RecordKind::Kontor);
    return set;
}

// Cannons are in the set as well as the cargo, since both page commands are watched with it. The
// watch therefore lets a cargo choice write the cannon field, and runShips compares the cannon
// count itself.
const FieldSet& shipStoreFields() {
    static const FieldSet set =
        fieldsOf(RecordKind::Ship, {u"cannons", u"cargo1", u"cargo2", u"cargo3", u"cargo4",
                                    u"cargo5", u"cargo6", u"cargo7", u"cargo8"});
    return set;
}

// Per castle area, its unit, training and ready fields; then the three arms stocks.
const std::vector<FieldSet>& castleFields() {
    // One set for each field, in catalogue order, which runCastles turns into indices: area 2 has
    // its unit at 6, training at 7 and ready at 8, and with eight areas the arms stocks begin at
    // 24. Reordering the castle catalogue would make the watch allow the wrong field.
    static const std::vector<FieldSet> sets = [] {
        std::vector<FieldSet> s;
        for (const fields::Field& f : fields::catalogue(RecordKind::Castle))
            s.push_back({&f});
        return s;
    }();
    return sets;
}

// A text as the user may leave it in a box: mostly a number, sometimes anything.
QString typedText(FuzzedDataProvider& values, int shown) {
    if (values.ConsumeBool()) return QString::number(shown);
    return QString::fromLatin1(values.ConsumeRandomLengthString(5));
}

// Enter stores the goods in commit order up to the first text that is no number, each read
// back as its stock word and amount.
void checkEntered(const TSaveRecord& r, const kontor::GoodsTexts& texts,
                  const kontor::EnteredGoods& entered) {
    qsizetype i = 0;
    for (int k : goods::CommitOrder) {
        const std::optional<qint32> number = parseInteger(texts[k]);
        // With the third text in commit order unreadable, Enter must have set `stop` and hold
        // exactly two amounts. The goods after it are not looked at.
        if (!number) {
            if (!entered.stop || entered.amounts.size() != i)
                fuzzFailure("Enter does not stop at a text that is no number: " + texts[k]);
            return;
        }
        // The list holds the number as typed, and only the record shows it limited. Typing 300
        // must give 300 in the list and 255 from amount; a number below 0 must show as 0.
        if (i >= entered.amounts.size() || entered.amounts[i] != std::pair{k, *number})
            fuzzFailure("Enter does not take the goods in commit order: " + texts[k]);
        if (r.word(goods::stockWordField(k)) != kontor::stockWordFor(*number) ||
            kontor::amount(r, k) != std::clamp(*number, 0, 255))
            fuzzFailure("a goods slot does not read back what was stored: " + texts[k]);
        ++i;
    }
    if (entered.stop || entered.amounts.size() != goods::Count)
        fuzzFailure("Enter stopped although every text is a number");
}

// Enter comes first and is checked at once, since the All button then overwrites the goods slots
// it wrote; the catalogue stores come last because they may change any of them.
void runKontors(SaveDocument& d, bool edit, FuzzedDataProvider& values, FieldBytes& touched) {
    forEachEntry(d, RecordKind::Kontor, edit, touched, values,
                 [&](int entry, const TSaveRecord& r, RecordWatch& watch) {
                     kontor::GoodsTexts texts;
                     watch.read("showing the kontor", [&] {
                         for (int k = 0; k < goods::Count; ++k)
                             texts[k] = QString::number(kontor::amount(r, k));
                     });
                     for (QString& text : texts)
                         text = typedText(values, text.toInt());
                     const kontor::EnteredGoods entered = kontor::enteredGoods(texts);
                     watch.write("storing the goods", goodsFields(),
                                 [&] { stored(d, actions::kontorEnter(d, entry, entered)); });
                     checkEntered(r, texts, entered);
                     const qint32 all =
                         values.ConsumeBool() ? kontor::HighestAmount : kontor::LowestAmount;
                     watch.write("All MAX or All MIN", goodsFields(),
                                 [&] { stored(d, actions::kontorAll(d, entry, all)); });
                     for (int k = 0; k < goods::Count; ++k)
                         if (kontor::amount(r, k) != all)
                             fuzzFailure("a goods slot does not show the amount of its button");
                     storeSomeFields(d, RecordKind::Kontor, entry, r, watch, values);
                 });
}

// The code and the amount word of the eight cargo slots.
using CargoSlots = std::array<std::pair<quint16, quint16>, ship::CargoPlaces>;

CargoSlots cargoSlots(const TSaveRecord& r) {
    CargoSlots held;
    for (int place = 1; place <= ship::CargoPlaces; ++place)
        held[place - 1] = {ship::storedCargo(r, place),
                           r.word(ship::cargoSlotField(place) + ship::AmountField)};
    return held;
}

// After a store of the page: the chosen places hold `code`, the other places the page shows
// by a name keep their code, each with the amount word of its code; a place whose code the
// table does not know keeps both words.
void checkCargo(const TSaveRecord& r, const CargoSlots& before, const QList<int>& places,
                quint16 code) {
    const CargoSlots after = cargoSlots(r);
    for (int place = 1; place <= ship::CargoPlaces; ++place) {
        const auto [was, amount] = before[place - 1];
        const quint16 expected = places.contains(place) ? code : was;
        const bool named = places.contains(place) || cargo::CargoRow(was);
        // A code counts as loaded only when both of its bytes are non-zero: 0x0305 gets
        // LoadedAmount, while 0x0300 and 0x0005 get the amount word 0.
        const bool loaded = (expected & 0xFF) && (expected >> 8);
        const quint16 amountAfter = named ? (loaded ? ship::LoadedAmount : 0) : amount;
        if (after[place - 1] != std::pair{expected, amountAfter})
            fuzzFailure(QString("cargo place %1 does not read back what was stored").arg(place));
    }
}

// The page's commands run in a fixed order, and cannons, energy, owner and class are read back
// together after the last of them, so a command that disturbs an earlier one's field is caught
// too. The catalogue stores follow, since they may overwrite any of these fields.
void runShips(SaveDocument& d, bool edit, FuzzedDataProvider& values, FieldBytes& touched) {
    forEachEntry(
        d, RecordKind::Ship, edit, touched, values,
        [&](int entry, const TSaveRecord& r, RecordWatch& watch) {
            watch.read("showing the ship", [&] {
                for (int k = 0; k < ship::CargoPlaces; ++k) {
                    const quint16 code = ship::storedCargo(r, k + 1);
                    const QString label = ship::cargoName(r, k + 1);
                    const std::optional<quint16> back = cargo::CargoCode(label);
                    if (back && *back != code)
                        fuzzFailure("a cargo name does not give back its code: " + label);
                }
                (void)ship::ownerRow(r);
                (void)ship::classRow(r);
                (void)ship::energy(r);
            });
            QList<int> places;
            // Bit 0 stands for place 1: a drawn 5 chooses places 1 and 3. A drawn 0 leaves the
            // list empty, and the document must still accept the group.
            const auto chosen = values.ConsumeIntegral<quint8>();
            for (int place = 1; place <= ship::CargoPlaces; ++place)
                if (chosen & (1 << (place - 1))) places.append(place);
            const int row = values.ConsumeIntegralInRange<int>(0, cargo::Table.size() - 1);
            const int cannons = ship::cannons(r);
            CargoSlots before = cargoSlots(r);
            watch.write("choosing a cargo", shipStoreFields(),
                        [&] { stored(d, actions::shipCargo(d, entry, places, row)); });
            checkCargo(r, before, places, cargo::Table[row].code);
            if (ship::cannons(r) != cannons) fuzzFailure("a cargo choice changed the cannons");
            // Taken again because the cargo choice has just changed the slots. The cannon command
            // is checked with an empty list of places, so the codes must stay and the 0 passed as
            // code is not used.
            before = cargoSlots(r);
            watch.write("cannons to the maximum", shipStoreFields(),
                        [&] { stored(d, actions::shipMostCannons(d, entry)); });
            checkCargo(r, before, {}, 0);
            watch.write("energy to the maximum", u"energy",
                        [&] { stored(d, actions::shipFullEnergy(d, entry)); });
            const int owner = values.ConsumeIntegralInRange<int>(0, ship::Owners.size() - 1);
            watch.write("choosing the owner", u"owner",
                        [&] { stored(d, actions::shipOwner(d, entry, owner)); });
            const int shipClass = values.ConsumeIntegralInRange<int>(0, ship::Classes.size() - 1);
            if (ship::classRow(r) == shipClass) {
                // The class the page shows already keeps its stored code, and no step is made.
                const int steps = d.journal().count();
                watch.write("choosing the class it shows", Fields{},
                            [&] { stored(d, actions::shipClass(d, entry, shipClass)); });
                if (d.journal().count() != steps)
                    fuzzFailure("a group that changed no byte was made a step");
            } else {
                watch.write("choosing the class", u"class",
                            [&] { stored(d, actions::shipClass(d, entry, shipClass)); });
            }
            if (ship::cannons(r) != ship::MostCannons || ship::energy(r) != ship::FullEnergy ||
                ship::ownerRow(r) != owner || ship::classRow(r) != shipClass)
                fuzzFailure("a ship record does not read back what was written");
            storeSomeFields(d, RecordKind::Ship, entry, r, watch, values);
        });
}

void runYards(SaveDocument& d, bool edit, FuzzedDataProvider& values, FieldBytes& touched) {
    forEachEntry(d, RecordKind::Yard, edit, touched, values,
                 [&](int entry, const TSaveRecord& r, RecordWatch& watch) {
                     watch.read("showing the yard", [&] {
                         (void)yard::shipTypeRow(r);
                         (void)yard::progress(r);
                         (void)yard::wood(r);
                     });
                     const int type = values.ConsumeIntegralInRange(0, yard::ShipTypeCount - 1);
                     watch.write("choosing a ship type", u"type",
                                 [&] { stored(d, actions::yardShipType(d, entry, type)); });
                     // Drawn from the full quint16 range and compared unchanged below, so a
                     // progress of 65535 must be stored as it is and not be limited.
                     const auto progress = values.ConsumeIntegral<quint16>();
                     watch.write("moving the progress bar", u"progress",
                                 [&] { stored(d, actions::yardProgress(d, entry, progress)); });
                     watch.write("wood to the maximum", u"wood",
                                 [&] { stored(d, actions::yardFullWood(d, entry)); });
                     if (yard::shipTypeRow(r) != type || yard::progress(r) != progress ||
                         yard::wood(r) != yard::FullWood)
                         fuzzFailure("a yard record does not read back what was written");
                     storeSomeFields(d, RecordKind::Yard, entry, r, watch, values);
                 });
}

void runCastles(SaveDocument& d, bool edit, FuzzedDataProvider& values, FieldBytes& touched) {
    forEachEntry(
        d, RecordKind::Castle, edit, touched, values,
        [&](int entry, const TSaveRecord& r, RecordWatch& watch) {
            watch.read("showing the castle", [&] {
                for (int area = 0; area < castle::AreaCount; ++area) {
                    (void)castle::unitName(r, area);
                    (void)castle::isReady(r, area);
                    (void)castle::shownTraining(r, area);
                }
                for (int arms = 0; arms < castle::ArmsCount; ++arms)
                    (void)castle::stock(r, arms);
                (void)castle::isNativesCastle(r);
            });
            // The page edits no garrison of a natives' castle: every such group is refused.
            const auto garrison = [&](const char* action, const FieldSet& own,
                                      const EditGroup& group) {
                // Asked anew for each command. The returned bool tells the caller whether there is
                // a stored value to read back, as a refused group leaves the area as it was.
                if (castle::isNativesCastle(r)) {
                    watch.write("a garrison group of a natives' castle", Fields{},
                                [&] { refused(d, group); });
                    return false;
                }
                watch.write(action, own, [&] { stored(d, group); });
                return true;
            };
            // The catalogue lists unit, training and ready of each area, then the arms stocks.
            // The page's commands run on one area and one stock the fuzzer picks: they differ
            // only in the offsets of the model's tables.
            const std::vector<FieldSet>& own = castleFields();
            {
                const int area = values.ConsumeIntegralInRange(0, castle::AreaCount - 1);
                const auto kind =
                    values.ConsumeIntegralInRange<quint8>(0, castle::UnitKindCount - 1);
                const bool ready = values.ConsumeBool();
                const int position = values.ConsumeIntegralInRange(0, castle::MostTraining);
                // Unit, ready and training are stored in this order but lie as unit, training,
                // ready in the catalogue, hence the offsets 0, 2 and 1; for area 1 the indices are
                // 3, 5 and 4.
                const bool unitStored = garrison("choosing a unit", own[3 * area],
                                                 actions::castleUnit(d, entry, area, kind));
                const bool readyStored = garrison("clicking a ready box", own[3 * area + 2],
                                                  actions::castleReady(d, entry, area, ready));
                const bool trainingStored =
                    garrison("moving a training bar", own[3 * area + 1],
                             actions::castleTraining(d, entry, area, position));
                // Read after all three stores, so one that spoils another's field is noticed.
                // Training is compared as a stored word with what trainingWord makes of the
                // position, not through the shown value.
                if ((unitStored && castle::unitKind(r, area) != kind) ||
                    (readyStored && castle::isReady(r, area) != ready) ||
                    (trainingStored &&
                     castle::storedTraining(r, area) != castle::trainingWord(position)))
                    fuzzFailure("a castle area does not read back what was written");
            }
            {
                const int arms = values.ConsumeIntegralInRange(0, castle::ArmsCount - 1);
                watch.write("an arms stock to the maximum", own[3 * castle::AreaCount + arms],
                            [&] { stored(d, actions::castleFullStock(d, entry, arms)); });
                if (castle::stock(r, arms) != castle::FullStock)
                    fuzzFailure("an arms stock does not read back what was written");
            }
            storeSomeFields(d, RecordKind::Castle, entry, r, watch, values);
        });
}

// Players are visited together and not as one drawn entry: the building box is clicked for each of
// them, and the money command then has the other players to be compared with.
void runPlayers(SaveDocument& d, bool edit, FuzzedDataProvider& values, FieldBytes& touched) {
    for (int k = 0; k < player::Count; ++k)
        if (d.record(RecordKind::Player, k).has_value() != d.index().playerRecord(k).has_value())
            fuzzFailure("the player model and the index disagree on a player record");
    if (!edit || d.entryCount(RecordKind::Player) == 0) return;
    std::array<qint32, player::Count> money;
    const int assigned = values.ConsumeIntegralInRange(0, player::Count - 1);
    for (int k = 0; k < player::Count; ++k) {
        const auto r = d.record(RecordKind::Player, k);
        // Players come all or none: as soon as the document lists one, each index below Count must
        // have a record.
        if (!r) fuzzFailure(QString("player %1 has no record beside the others").arg(k));
        touched.add(RecordKind::Player, r->base());
        RecordWatch watch(d.image(), RecordKind::Player, r->base());
        watch.read("showing the player", [&] {
            (void)player::moneyPosition(player::money(*r));
            (void)player::name(*r);
            (void)player::mayBuildAll(*r);
        });
        const bool allowed = values.ConsumeBool();
        watch.write("clicking the building box", u"allBuildings",
                    [&] { stored(d, actions::mayBuildAll(d, k, allowed)); });
        if (player::mayBuildAll(*r) != allowed)
            fuzzFailure("a player record does not read back its building permission");
        // The money is noted only after this, because a catalogue store may pick the money field.
        if (k == assigned) storeSomeFields(d, RecordKind::Player, k, *r, watch, values);
        money[k] = player::money(*r);
    }
    // The money command runs outside a RecordWatch. Comparing the money of all players finds a
    // store that went to the wrong one, and the last pass of runEditors looks at the bytes outside
    // the catalogued fields.
    const int moved = values.ConsumeIntegralInRange(0, player::Count - 1);
    const int position = values.ConsumeIntegralInRange(0, player::HighestMoneyPosition);
    stored(d, actions::money(d, moved, position));
    money[moved] = position * player::MoneyStep;
    for (int k = 0; k < player::Count; ++k)
        if (player::money(*d.record(RecordKind::Player, k)) != money[k])
            fuzzFailure("a player's money does not read back what was stored");
}

} // namespace

void runEditors(SaveDocument& document, FuzzedDataProvider& values) {
    // Kept from one input to the next: allocating two buffers of the file's size for every
    // input cost more than most of the checks.
    static std::vector<char> before, scratch;
    before.assign(document.image().bytes().cbegin(), document.image().bytes().cend());
    scratch.resize(before.size());
    // Every picker is checked; the editors of one record kind, which the fuzzer picks, run.
    const int edited = values.ConsumeIntegralInRange(0, 4);
    // Stays empty when the edited kind has no entries, and then the last pass demands an image
    // without a single changed byte.
    FieldBytes touched;
    runKontors(document, edited == 0, values, touched);
    runShips(document, edited == 1, values, touched);
    runPlayers(document, edited == 2, values, touched);
    runYards(document, edited == 3, values, touched);
    runCastles(document, edited == 4, values, touched);
    // A record's stores reach the image only through that record (TSaveRecord keeps them
    // inside it); one pass over the image checks that nothing else changed.
    const QByteArray& after = document.image().bytes();
    // The lengths are compared first because firstChangeOutside reads that many bytes from both
    // buffers.
    if (size_t(after.size()) != before.size())
        fuzzFailure("the editors changed the length of the file");
    if (const qint32 at = firstChangeOutside(before.data(), after.constData(), qint32(after.size()),
                                             touched.ranges, scratch.data());
        at >= 0)
        fuzzFailure(QString("byte %1 changed, which no field of a listed record covers").arg(at));
}
