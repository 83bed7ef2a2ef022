#include "fuzz/EditorRun.h"

#include "save/Cargo.h"
#include "save/Castle.h"
#include "save/Kontor.h"
#include "save/Player.h"
#include "save/Records.h"
#include "save/Ship.h"
#include "save/Yard.h"
#include "text/EditorError.h"
#include "text/IntegerText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using fields::RecordKind;

void fuzzFailure(const QString& message) {
    std::fprintf(stderr, "fuzz_save: %s\n", qPrintable(message));
    std::abort();
}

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

qint32 firstChangeOutside(const char* before, const char* after, qint32 size,
                          const std::vector<std::pair<qint32, qint32>>& ranges, char* scratch) {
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
                        .arg(own.empty() ? "only reads" : "may not write"));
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

// Every listed entry can be chosen and has its record. The editors then run on the first and
// the last entry and on one the fuzzer picks: the same code runs for every entry, and a file
// with hundreds of castles would otherwise cost a hundred times as much as one with three.
template <typename Body>
void forEachEntry(TSaveImage& image, TSectionIndex& index, RecordKind kind, FieldBytes& touched,
                  FuzzedDataProvider& values, Body body) {
    const Picker picker = *fields::pickerOf(kind);
    const QString name = fields::kindName(kind);
    const int entries = int(index.labels(picker).size());
    for (int i = 0; i < entries; ++i) {
        std::optional<TSaveRecord> e = entryRecord(image, index, picker, i);
        if (!index.choose(picker, i) || !e || index.current(picker) != e->base())
            fuzzFailure(
                QString("%1 entry %2 of %3 cannot be chosen").arg(name).arg(i).arg(entries));
    }
    if (index.choose(picker, entries) || index.choose(picker, -1))
        fuzzFailure(QString("%1 picker lets an entry it does not list be chosen").arg(name));
    if (entries == 0) return;
    const int picked = values.ConsumeIntegralInRange(0, entries - 1);
    std::vector<int> edited{0};
    for (int i : {picked, entries - 1})
        if (std::ranges::find(edited, i) == edited.end()) edited.push_back(i);
    for (int i : edited) {
        index.choose(picker, i);
        std::optional<TSaveRecord> r = currentRecord(image, index, picker);
        if (!r)
            fuzzFailure(QString("the %1 model has no record for listed entry %2").arg(name).arg(i));
        touched.add(kind, r->base());
        RecordWatch watch(image, kind, r->base());
        body(*r, watch);
    }
}

// Catalogue stores of a few fields the fuzzer picks, each with a drawn value: only the field's
// own bytes change, and the shown value is what the store promises.
void storeSomeFields(RecordKind kind, TSaveRecord& r, RecordWatch& watch,
                     FuzzedDataProvider& values) {
    const QList<fields::Field>& all = fields::catalogue(kind);
    for (int n = 0; n < 4; ++n) {
        const fields::Field& f = all[values.ConsumeIntegralInRange<qsizetype>(0, all.size() - 1)];
        qint32 value = 0;
        if (f.kind == fields::Kind::Code)
            value = values.ConsumeIntegralInRange<qint32>(0, qint32(f.codes->rows().size()) - 1);
        else if (f.clamped)
            value = values.ConsumeIntegral<qint32>();
        else
            value = f.step *
                    values.ConsumeIntegralInRange<qint32>(f.lowest / f.step, f.highest / f.step);
        const fields::Field* const own[] = {&f};
        watch.write("a catalogue store", own, [&] { f.store(r, value); });
        const qint32 shown = f.shown(r);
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

const FieldSet& shipStoreFields() {
    static const FieldSet set =
        fieldsOf(RecordKind::Ship, {u"cannons", u"cargo1", u"cargo2", u"cargo3", u"cargo4",
                                    u"cargo5", u"cargo6", u"cargo7", u"cargo8"});
    return set;
}

// Per castle area, its unit, ready and training fields; then the three arms stocks.
const std::vector<FieldSet>& castleFields() {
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

void runKontors(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values,
                FieldBytes& touched) {
    forEachEntry(
        image, index, RecordKind::Kontor, touched, values, [&](TSaveRecord& r, RecordWatch& watch) {
            kontor::GoodsTexts texts;
            watch.read("showing the kontor", [&] {
                for (int k = 0; k < goods::Count; ++k)
                    texts[k] = QString::number(kontor::amount(r, k));
            });
            for (QString& text : texts)
                text = typedText(values, text.toInt());
            // As Enter on the page: all goods in commit order, up to a text that is no
            // number.
            bool refused = false;
            watch.write("storing the goods", goodsFields(), [&] {
                try {
                    kontor::WriteKontor(r, texts);
                } catch (const EditorError&) {
                    refused = true;
                }
            });
            for (int k : goods::CommitOrder) {
                const std::optional<qint32> entered = parseInteger(texts[k]);
                if (!entered) {
                    if (!refused) fuzzFailure("a text that is no number was stored: " + texts[k]);
                    break;
                }
                if (r.word(goods::stockWordField(k)) != kontor::stockWordFor(*entered) ||
                    kontor::amount(r, k) != std::clamp(*entered, 0, 255))
                    fuzzFailure("a goods slot does not read back what was stored: " + texts[k]);
            }
            storeSomeFields(RecordKind::Kontor, r, watch, values);
        });
}

void runShips(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values,
              FieldBytes& touched) {
    forEachEntry(
        image, index, RecordKind::Ship, touched, values, [&](TSaveRecord& r, RecordWatch& watch) {
            ship::CargoTexts labels;
            watch.read("showing the ship", [&] {
                for (int k = 0; k < ship::CargoPlaces; ++k) {
                    const quint16 code = ship::storedCargo(r, k + 1);
                    labels[k] = ship::cargoName(r, k + 1);
                    const std::optional<quint16> back = cargo::CargoCode(labels[k]);
                    if (back && *back != code)
                        fuzzFailure("a cargo name does not give back its code: " + labels[k]);
                }
                (void)ship::ownerRow(r);
                (void)ship::classRow(r);
                (void)ship::energy(r);
            });
            const int place = values.ConsumeIntegralInRange(0, ship::CargoPlaces - 1);
            labels[place] =
                values.ConsumeBool()
                    ? QString::fromUtf8(cargo::Table[values.ConsumeIntegralInRange<size_t>(
                                                         0, cargo::Table.size() - 1)]
                                            .name)
                    : QString::fromLatin1(values.ConsumeRandomLengthString(12));
            const QString cannons = QString::number(ship::cannons(r));
            watch.write("choosing a cargo", shipStoreFields(),
                        [&] { ship::WriteShip(r, cannons, labels); });
            for (int k = 0; k < ship::CargoPlaces; ++k) {
                const std::optional<quint16> code = cargo::CargoCode(labels[k]);
                const bool loaded = code && (*code & 0xFF) && (*code >> 8);
                if (code && (ship::storedCargo(r, k + 1) != *code ||
                             r.word(ship::cargoSlotField(k + 1) + ship::AmountField) !=
                                 (loaded ? ship::LoadedAmount : 0)))
                    fuzzFailure("a cargo slot does not read back what was stored");
            }
            watch.write("cannons to the maximum", shipStoreFields(),
                        [&] { ship::WriteShip(r, QString::number(ship::MostCannons), labels); });
            watch.write("energy to the maximum", u"energy", [&] { ship::setFullEnergy(r); });
            const int owner = values.ConsumeIntegralInRange<int>(0, ship::Owners.size() - 1);
            watch.write("choosing the owner", u"owner", [&] { ship::setOwner(r, owner); });
            const int shipClass = values.ConsumeIntegralInRange<int>(0, ship::Classes.size() - 1);
            watch.write("choosing the class", u"class", [&] { ship::setClass(r, shipClass); });
            if (ship::cannons(r) != ship::MostCannons || ship::energy(r) != ship::FullEnergy ||
                ship::ownerRow(r) != owner || ship::classRow(r) != shipClass)
                fuzzFailure("a ship record does not read back what was written");
            storeSomeFields(RecordKind::Ship, r, watch, values);
        });
}

void runYards(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values,
              FieldBytes& touched) {
    forEachEntry(
        image, index, RecordKind::Yard, touched, values, [&](TSaveRecord& r, RecordWatch& watch) {
            watch.read("showing the yard", [&] {
                (void)yard::shipTypeRow(r);
                (void)yard::progress(r);
                (void)yard::wood(r);
            });
            const int type = values.ConsumeIntegralInRange(0, yard::ShipTypeCount - 1);
            watch.write("choosing a ship type", u"type", [&] { yard::setShipType(r, type); });
            const auto progress = values.ConsumeIntegral<quint16>();
            watch.write("moving the progress bar", u"progress",
                        [&] { yard::setProgress(r, progress); });
            watch.write("wood to the maximum", u"wood", [&] { yard::setFullWood(r); });
            if (yard::shipTypeRow(r) != type || yard::progress(r) != progress ||
                yard::wood(r) != yard::FullWood)
                fuzzFailure("a yard record does not read back what was written");
            storeSomeFields(RecordKind::Yard, r, watch, values);
        });
}

void runCastles(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values,
                FieldBytes& touched) {
    forEachEntry(
        image, index, RecordKind::Castle, touched, values, [&](TSaveRecord& r, RecordWatch& watch) {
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
            // The catalogue lists unit, training and ready of each area, then the arms stocks.
            const std::vector<FieldSet>& own = castleFields();
            for (int area = 0; area < castle::AreaCount; ++area) {
                const auto kind =
                    values.ConsumeIntegralInRange<quint8>(0, castle::UnitKindCount - 1);
                watch.write("choosing a unit", own[3 * area],
                            [&] { castle::setUnitKind(r, area, kind); });
                const bool ready = values.ConsumeBool();
                watch.write("clicking a ready box", own[3 * area + 2],
                            [&] { castle::setReady(r, area, ready); });
                const int position = values.ConsumeIntegralInRange(0, castle::MostTraining);
                watch.write("moving a training bar", own[3 * area + 1],
                            [&] { castle::setTraining(r, area, position); });
                if (castle::unitKind(r, area) != kind || castle::isReady(r, area) != ready ||
                    castle::storedTraining(r, area) != castle::trainingWord(position))
                    fuzzFailure("a castle area does not read back what was written");
            }
            for (int arms = 0; arms < castle::ArmsCount; ++arms)
                watch.write("an arms stock to the maximum", own[3 * castle::AreaCount + arms],
                            [&] { castle::setFullStock(r, arms); });
            storeSomeFields(RecordKind::Castle, r, watch, values);
        });
}

void runPlayers(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values,
                FieldBytes& touched) {
    player::Records players;
    for (int k = 0; k < player::Count; ++k) {
        players[k] = playerRecord(image, index, k);
        if (players[k].has_value() != index.playerRecord(k).has_value())
            fuzzFailure("the player model and the index disagree on a player record");
    }
    if (!players[0]) return;
    player::MoneyTexts texts;
    for (int k = 0; k < player::Count; ++k) {
        touched.add(RecordKind::Player, players[k]->base());
        RecordWatch watch(image, RecordKind::Player, players[k]->base());
        watch.read("showing the player", [&] {
            texts[k] = QString::number(player::money(*players[k]));
            (void)player::moneyPosition(player::money(*players[k]));
            (void)player::name(*players[k]);
            (void)player::mayBuildAll(*players[k]);
        });
        const bool allowed = values.ConsumeBool();
        watch.write("clicking the building box", u"allBuildings",
                    [&] { player::setMayBuildAll(*players[k], allowed); });
        if (player::mayBuildAll(*players[k]) != allowed)
            fuzzFailure("a player record does not read back its building permission");
        storeSomeFields(RecordKind::Player, *players[k], watch, values);
    }
    const int moved = values.ConsumeIntegralInRange(0, player::Count - 1);
    texts[moved] =
        player::moneyText(values.ConsumeIntegralInRange(0, player::HighestMoneyPosition));
    player::WriteMoney(players, texts);
    for (int k = 0; k < player::Count; ++k)
        if (QString::number(player::money(*players[k])) != texts[k])
            fuzzFailure("a player's money does not read back what was stored");
}

} // namespace

void runEditors(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    // Kept from one input to the next: allocating two buffers of the file's size for every
    // input cost more than most of the checks.
    static std::vector<char> before, scratch;
    before.assign(image.bytes().cbegin(), image.bytes().cend());
    scratch.resize(before.size());
    FieldBytes touched;
    runKontors(image, index, values, touched);
    runShips(image, index, values, touched);
    runPlayers(image, index, values, touched);
    runYards(image, index, values, touched);
    runCastles(image, index, values, touched);
    // A record's operations reach the image only through that record (TSaveRecord keeps them
    // inside it); one pass over the image checks that nothing else changed.
    const QByteArray& after = image.bytes();
    if (size_t(after.size()) != before.size())
        fuzzFailure("the editors changed the length of the file");
    if (const qint32 at = firstChangeOutside(before.data(), after.constData(), qint32(after.size()),
                                             touched.ranges, scratch.data());
        at >= 0)
        fuzzFailure(QString("byte %1 changed, which no field of a listed record covers").arg(at));
}
