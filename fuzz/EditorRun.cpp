#include "fuzz/EditorRun.h"

#include "save/Castle.h"
#include "save/Goods.h"
#include "save/Kontor.h"
#include "save/Player.h"
#include "save/Cargo.h"
#include "save/Ship.h"
#include "save/Yard.h"
#include "text/EditorError.h"
#include "text/IntegerText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Picker = TSectionIndex::Picker;

void fuzzFailure(const QString& message) {
    std::fprintf(stderr, "fuzz_save: %s\n", qPrintable(message));
    std::abort();
}

RecordWatch::RecordWatch(const TSaveImage& image, const allowed::Fields& fields, qint32 base)
    : image_(image), fields_(fields), base_(base), whole_(image.bytes()) {
    if (!image.contains(base, fields.recordSize))
        fuzzFailure(where() + " does not lie inside the file of " + QString::number(image.length()) +
                    " bytes");
}

QString RecordWatch::where() const {
    return QString("%1 record at %2").arg(fields_.editor).arg(base_);
}

QByteArray RecordWatch::recordBytes() const {
    return image_.bytes().mid(base_, fields_.recordSize);
}

void RecordWatch::compare(const char* action, const QByteArray& before, bool writing) const {
    const QByteArray after = recordBytes();
    if (image_.length() != whole_.size())
        fuzzFailure(where() + ": " + action + " changed the length of the file");
    for (qint32 field = 0; field < fields_.recordSize; ++field) {
        if (before[field] == after[field])
            continue;
        if (!writing || !fields_.mayWrite(field))
            fuzzFailure(QString("%1: %2 changed byte %3 of the record (0x%4 to 0x%5), which it %6")
                            .arg(where(), action)
                            .arg(field)
                            .arg(quint8(before[field]), 2, 16, QChar('0'))
                            .arg(quint8(after[field]), 2, 16, QChar('0'))
                            .arg(writing ? "may not write" : "only reads"));
    }
}

void RecordWatch::finish() const {
    const QByteArray& now = image_.bytes();
    const qint64 end = qint64(base_) + fields_.recordSize;
    if (now.size() != whole_.size() || std::memcmp(now.data(), whole_.data(), base_) != 0 ||
        std::memcmp(now.data() + end, whole_.data() + end, now.size() - end) != 0)
        fuzzFailure(where() + ": its editor changed bytes outside the record");
}

namespace {

template <typename Body>
void forEachEntry(TSaveImage& image, TSectionIndex& index, Picker picker,
                  const allowed::Fields& fields, Body body) {
    const int entries = int(index.labels(picker).size());
    for (int i = 0; i < entries; ++i) {
        if (!index.choose(picker, i))
            fuzzFailure(QString("%1 entry %2 of %3 cannot be chosen").arg(fields.editor).arg(i).arg(entries));
        body(RecordWatch(image, fields, *index.current(picker)));
    }
    if (index.choose(picker, entries) || index.choose(picker, -1))
        fuzzFailure(QString("%1 picker lets an entry it does not list be chosen").arg(fields.editor));
}

template <typename Record>
Record present(std::optional<Record> r, const char* editor) {
    if (!r)
        fuzzFailure(QString("the %1 editor has no record for a listed entry").arg(editor));
    return *r;
}

// A text as the user may leave it in a box: mostly a number, sometimes anything.
QString typedText(FuzzedDataProvider& values, int shown) {
    if (values.ConsumeBool())
        return QString::number(shown);
    return QString::fromLatin1(values.ConsumeRandomLengthString(5));
}

void runKontors(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    forEachEntry(image, index, Picker::Kontor, allowed::Kontor, [&](RecordWatch watch) {
        TSaveRecord r = present(kontor::record(image, index.current(Picker::Kontor)), "kontor");
        int shown[goods::Count];
        watch.read("showing the kontor", [&] {
            for (int k = 0; k < goods::Count; ++k)
                shown[k] = kontor::amount(r, k);
        });
        for (int store = 0; store < 2; ++store) {
            QString texts[goods::Count];
            for (int k = 0; k < goods::Count; ++k)
                texts[k] = typedText(values, shown[k]);
            // As Enter on the page: all goods in commit order, up to a text that is no number.
            watch.write("storing the goods", [&] {
                for (int k : goods::CommitOrder) {
                    const std::optional<qint32> entered = parseInteger(texts[k]);
                    try {
                        kontor::WriteGoodsSlot(r, goods::stockWordField(k), texts[k]);
                    } catch (const EditorError&) {
                        if (entered)
                            fuzzFailure("a number was refused: " + texts[k]);
                        break;
                    }
                    if (!entered || r.word(goods::stockWordField(k)) != kontor::stockWordFor(*entered) ||
                        kontor::amount(r, k) != std::clamp(*entered, 0, 255))
                        fuzzFailure("a goods slot does not read back what was stored: " + texts[k]);
                }
            });
        }
        watch.finish();
    });
}

// What the Ship page's store does with the texts of its cargo labels and cannon count.
void writeShip(TSaveRecord& r, const QString (&labels)[ship::CargoPlaces]) {
    r.setByte(ship::CannonField, quint8(integerFromText(QString::number(r.byte(ship::CannonField)))));
    for (int k = 0; k < ship::CargoPlaces; ++k)
        if (const std::optional<quint16> code = cargo::CargoCode(labels[k]))
            ship::WriteCargoSlot(r, ship::cargoSlotField(k + 1), *code);
}

void runShips(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    forEachEntry(image, index, Picker::Ship, allowed::Ship, [&](RecordWatch watch) {
        TSaveRecord r = present(ship::record(image, index.current(Picker::Ship)), "ship");
        QString labels[ship::CargoPlaces];
        watch.read("showing the ship", [&] {
            for (int k = 0; k < ship::CargoPlaces; ++k) {
                const quint16 code = ship::cargoCode(r, k + 1);
                labels[k] = cargo::CargoName(code);
                const std::optional<quint16> back = cargo::CargoCode(labels[k]);
                if (back && *back != code)
                    fuzzFailure("a cargo name does not give back its code: " + labels[k]);
            }
            (void)ship::ownerRow(r.byte(ship::OwnerField));
            (void)ship::classRow(r.byte(ship::ClassField));
            (void)r.word(ship::EnergyField);
        });
        const int place = values.ConsumeIntegralInRange(0, ship::CargoPlaces - 1);
        labels[place] = values.ConsumeBool()
                            ? QString::fromUtf8(cargo::Table[values.ConsumeIntegralInRange<size_t>(0, cargo::Table.size() - 1)].name)
                            : QString::fromLatin1(values.ConsumeRandomLengthString(12));
        watch.write("choosing a cargo", [&] { writeShip(r, labels); });
        for (int k = 0; k < ship::CargoPlaces; ++k) {
            const quint16 code = ship::cargoCode(r, k + 1);
            const bool loaded = (code & 0xFF) && (code >> 8);
            if (cargo::CargoCode(labels[k]) && (code != *cargo::CargoCode(labels[k]) ||
                r.word(ship::cargoSlotField(k + 1) + ship::AmountField) != (loaded ? ship::LoadedAmount : 0)))
                fuzzFailure("a cargo slot does not read back what was stored");
        }
        watch.write("cannons to the maximum", [&] {
            r.setByte(ship::CannonField, ship::MostCannons);
            writeShip(r, labels);
        });
        watch.write("energy to the maximum", [&] { r.setWord(ship::EnergyField, ship::FullEnergy); });
        const auto& owner = ship::Owners[values.ConsumeIntegralInRange<size_t>(0, ship::Owners.size() - 1)];
        watch.write("choosing the owner", [&] { r.setByte(ship::OwnerField, owner.code); });
        const auto& shipClass = ship::Classes[values.ConsumeIntegralInRange<size_t>(0, ship::Classes.size() - 1)];
        watch.write("choosing the class", [&] { r.setByte(ship::ClassField, shipClass.stored); });
        if (r.byte(ship::CannonField) != ship::MostCannons || r.word(ship::EnergyField) != ship::FullEnergy ||
            r.byte(ship::OwnerField) != owner.code || r.byte(ship::ClassField) != shipClass.stored)
            fuzzFailure("a ship record does not read back what was written");
        watch.finish();
    });
}

void runYards(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    forEachEntry(image, index, Picker::Yard, allowed::Yard, [&](RecordWatch watch) {
        TSaveRecord r = present(yard::currentRecord(image, index), "yard");
        watch.read("showing the yard", [&] {
            (void)yard::shipTypeRow(yard::shipType(r));
            (void)yard::progress(r);
            (void)yard::wood(r);
        });
        const auto& type = yard::ShipTypes[values.ConsumeIntegralInRange(0, yard::ShipTypeCount - 1)];
        watch.write("choosing a ship type", [&] { yard::setShipType(r, type.code); });
        const auto progress = values.ConsumeIntegral<quint16>();
        watch.write("moving the progress bar", [&] { yard::setProgress(r, progress); });
        watch.write("wood to the maximum", [&] { yard::setWood(r, yard::FullWood); });
        if (yard::shipType(r) != type.code || yard::progress(r) != progress ||
            yard::wood(r) != yard::FullWood)
            fuzzFailure("a yard record does not read back what was written");
        watch.finish();
    });
}

void runCastles(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    forEachEntry(image, index, Picker::Castle, allowed::Castle, [&](RecordWatch watch) {
        TSaveRecord r = present(castle::currentRecord(image, index), "castle");
        watch.read("showing the castle", [&] {
            for (int area = 0; area < castle::AreaCount; ++area) {
                (void)castle::UnitKindName(castle::unitKind(r, area));
                (void)castle::isReadyFlag(castle::readyFlagOf(r, area));
                (void)castle::shownTrainingPosition(castle::trainingWordOf(r, area));
            }
            for (int arms = 0; arms < castle::ArmsCount; ++arms)
                (void)castle::stock(r, arms);
            (void)castle::isNativesCastle(r);
        });
        for (int area = 0; area < castle::AreaCount; ++area) {
            const auto kind = values.ConsumeIntegralInRange<quint8>(0, castle::UnitKindCount - 1);
            watch.write("choosing a unit", [&] { castle::setUnitKind(r, area, kind); });
            const bool ready = values.ConsumeBool();
            watch.write("clicking a ready box", [&] { castle::setReady(r, area, ready); });
            const int position = values.ConsumeIntegralInRange(0, castle::MostTraining);
            watch.write("moving a training bar", [&] { castle::setTraining(r, area, position); });
            if (castle::unitKind(r, area) != kind || castle::isReadyFlag(castle::readyFlagOf(r, area)) != ready ||
                castle::trainingWordOf(r, area) != castle::trainingWord(position))
                fuzzFailure("a castle area does not read back what was written");
        }
        for (int arms = 0; arms < castle::ArmsCount; ++arms)
            watch.write("an arms stock to the maximum", [&] { castle::setStock(r, arms, castle::FullStock); });
        watch.finish();
    });
}

void runPlayers(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    for (int k = 0; k < 4; ++k) {
        const auto at = index.playerRecord(k);
        if (!at) {
            if (player::record(image, index, k))
                fuzzFailure("the player editor has a record that the index does not give");
            continue;
        }
        RecordWatch watch(image, allowed::Player, *at);
        TSaveRecord r = present(player::record(image, index, k), "player");
        watch.read("showing the player", [&] {
            (void)player::moneyPosition(player::money(r));
            (void)player::name(r);
            (void)player::mayBuildAll(r);
        });
        const auto money = values.ConsumeIntegral<qint32>();
        watch.write("storing the money", [&] { player::setMoney(r, money); });
        const bool allowed = values.ConsumeBool();
        watch.write("clicking the building box", [&] { player::setMayBuildAll(r, allowed); });
        if (player::money(r) != money || player::mayBuildAll(r) != allowed)
            fuzzFailure("a player record does not read back what was written");
        watch.finish();
    }
}

} // namespace

void runEditors(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    runKontors(image, index, values);
    runShips(image, index, values);
    runPlayers(image, index, values);
    runYards(image, index, values);
    runCastles(image, index, values);
}
