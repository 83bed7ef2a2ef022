/*
 * Describes the editable fields of the five record kinds as data: key, place, range, and the
 * functions that read and store a value through the record models. One builder per kind makes a
 * list of these descriptions, and catalogue() keeps the lists for the life of the program.
 * findField() and indexInCatalogue() work with pointers into those lists, so fields must be passed
 * on by address, not as copies. The scratch store runs a field's own store function to learn which
 * bytes a value would produce.
 */
#include "save/records/Fields.h"

#include "save/index/Sections.h"
#include "save/records/Cargo.h"
#include "save/records/Castle.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"

#include <QHash>
#include <QStringList>
#include <array>

namespace fields {
namespace {

constexpr qint32 WordMost = 0xFFFF;

// The code tables of the coded fields, made from the models' own tables.
const TCodeTable& ownerCodes() {
    // Static because code() keeps only the table's address in the field; a table built per call
    // would leave that pointer dangling.
    static const TCodeTable table = [] {
        QList<TCodeTable::Row> rows;
        for (const ship::Owner& o : ship::Owners)
            rows.append({QString::fromUtf8(o.name), o.code, {o.code}});
        return TCodeTable(rows);
    }();
    return table;
}

const TCodeTable& classCodes() {
    static const TCodeTable table = [] {
        QList<TCodeTable::Row> rows;
        // A class has one code that is stored but two under which it is shown, so both shownFor
        // codes lead to the same row.
        for (const ship::ShipClass& c : ship::Classes)
            rows.append({QString::fromUtf8(c.name), c.stored, {c.shownFor[0], c.shownFor[1]}});
        return TCodeTable(rows);
    }();
    return table;
}

const TCodeTable& cargoCodes() {
    static const TCodeTable table = [] {
        QList<TCodeTable::Row> rows;
        for (const cargo::Cargo& c : cargo::Table)
            rows.append({QString::fromUtf8(c.name), c.code, {c.code}});
        return TCodeTable(rows);
    }();
    return table;
}

const TCodeTable& shipTypeCodes() {
    static const TCodeTable table = [] {
        QList<TCodeTable::Row> rows;
        for (const yard::ShipType& t : yard::ShipTypes)
            rows.append({QString::fromUtf8(t.name), t.code, {t.code}});
        return TCodeTable(rows);
    }();
    return table;
}

const TCodeTable& unitCodes() {
    static const TCodeTable table = [] {
        QList<TCodeTable::Row> rows;
        for (int kind = 0; kind < castle::UnitKindCount; ++kind)
            rows.append({QString::fromUtf8(castle::UnitKinds[kind]), kind, {kind}});
        // The extra name answers for kinds 17 and up, which have no row of their own: nameOf(20)
        // gives the natives' name while rowOf(20) gives none.
        return TCodeTable(rows, QString::fromUtf8(castle::NativesName));
    }();
    return table;
}

Field made(QString key, qint32 offset, qint32 width, Kind kind) {
    Field f;
    f.key = std::move(key);
    f.offset = offset;
    f.width = width;
    f.kind = kind;
    return f;
}

Field number(QString key, qint32 offset, qint32 width, qint32 highest,
             std::function<qint32(const TSaveRecord&)> shown,
             std::function<void(TSaveRecord&, qint32)> store) {
    // The functions work on the value as shown, not on raw bytes, so a model can scale it, as
    // castle training does between positions and words.
    Field f = made(std::move(key), offset, width, Kind::Number);
    f.highest = highest;
    f.shown = std::move(shown);
    f.store = std::move(store);
    return f;
}

Field code(QString key, qint32 offset, qint32 width, const TCodeTable& codes,
           std::function<qint32(const TSaveRecord&)> shown,
           std::function<void(TSaveRecord&, qint32)> store) {
    // Reading and storing are not symmetrical for cargo: shown returns the stored goods code, but
    // store receives a table row. For castle units the two numbers agree, since row and kind are
    // the same.
    Field f = made(std::move(key), offset, width, Kind::Code);
    f.codes = &codes;
    f.shown = std::move(shown);
    f.store = std::move(store);
    return f;
}

Field flag(QString key, qint32 offset, qint32 width, std::function<bool(const TSaveRecord&)> shown,
           std::function<void(TSaveRecord&, bool)> store) {
    Field f = made(std::move(key), offset, width, Kind::Flag);
    f.highest = 1;
    // Flags go through the same integer functions as numbers: true reads as 1, and a stored value
    // other than 0 counts as true.
    f.shown = [shown](const TSaveRecord& r) { return shown(r) ? 1 : 0; };
    f.store = [store](TSaveRecord& r, qint32 v) { store(r, v != 0); };
    return f;
}

QList<Field> kontorFields() {
    QList<Field> list;
    for (const goods::Good& g : goods::Table) {
        // The lambdas below copy the slot and the offset, because they run long after this loop's
        // variables are gone.
        const qint32 at = goods::stockWordField(g.slot);
        Field f = number(
            QString::fromUtf8(g.name), at, 2, kontor::HighestAmount,
            [slot = g.slot](const TSaveRecord& r) { return kontor::amount(r, slot); },
            [at](TSaveRecord& r, qint32 v) { kontor::WriteGoodsSlot(r, at, QString::number(v)); });
        f.lowest = kontor::LowestAmount;
        f.clamped = true;
        f.maxButton = kontor::HighestAmount;
        f.minButton = kontor::LowestAmount;
        f.storedWithItsGroup = true;
        // Works from the raw stock word rather than from kontor::amount, which supplies the shown
        // value.
        f.unshown = [at](const TSaveRecord& r) { return unshown::stockWord(r.word(at)); };
        list.append(f);
    }
    return list;
}

QList<Field> shipFields() {
    QList<Field> list;
    Field cannons =
        number("cannons", ship::CannonField, 1, ship::MostCannons, ship::cannons, ship::setCannons);
    cannons.maxButton = ship::MostCannons;
    cannons.storedWithItsGroup = true;
    list.append(cannons);
    // The highest value is the full 16-bit range, so the cast to quint16 loses nothing up to
    // 65535; the button offers FullEnergy instead.
    Field energy = number("energy", ship::EnergyField, 2, WordMost, ship::energy,
                          [](TSaveRecord& r, qint32 v) { ship::setEnergy(r, quint16(v)); });
    energy.maxButton = ship::FullEnergy;
    list.append(energy);
    list.append(code(
        "owner", ship::OwnerField, 1, ownerCodes(),
        [](const TSaveRecord& r) { return qint32(r.byte(ship::OwnerField)); }, ship::setOwner));
    // last() is the field appended just above, so this assignment must stay directly behind its
    // append.
    list.last().unshown = [](const TSaveRecord& r) {
        return unshown::buttonCode(r.byte(ship::OwnerField), ship::ownerRow(r).has_value(),
                                   "owner");
    };
    list.append(code(
        "class", ship::ClassField, 1, classCodes(),
        [](const TSaveRecord& r) { return qint32(r.byte(ship::ClassField)); }, ship::setClass));
    list.last().unshown = [](const TSaveRecord& r) {
        return unshown::buttonCode(r.byte(ship::ClassField), ship::classRow(r).has_value(),
                                   "class");
    };
    for (int place = 1; place <= ship::CargoPlaces; ++place) {
        const qint32 at = ship::cargoSlotField(place);
        // The width runs from the start of the slot to two bytes past AmountField, taking in the
        // amount along with the goods code. bytesStored() compares and restores just this span.
        list.append(code(
            QStringLiteral("cargo%1").arg(place), at, ship::AmountField + 2, cargoCodes(),
            [place](const TSaveRecord& r) { return qint32(ship::storedCargo(r, place)); },
            [at](TSaveRecord& r, qint32 row) {
                // The row becomes the code here: row 6 stores 0x26AF. The row is used as an index,
                // so it must be one of the table's 28.
                ship::WriteCargoSlot(r, at, cargo::Table[row].code);
            }));
        list.last().storedWithItsGroup = true;
        list.last().unshown = [place](const TSaveRecord& r) {
            return unshown::cargo(ship::storedCargo(r, place));
        };
    }
    return list;
}

QList<Field> yardFields() {
    QList<Field> list;
    list.append(code(
        "type", yard::ShipTypeField, 1, shipTypeCodes(),
        [](const TSaveRecord& r) { return qint32(yard::shipType(r)); }, yard::setShipType));
    list.last().unshown = [](const TSaveRecord& r) {
        return unshown::buttonCode(yard::shipType(r), yard::shipTypeRow(r).has_value(),
                                   "ship type");
    };
    list.append(number("progress", yard::ProgressField, 2, yard::MostProgress, yard::progress,
                       [](TSaveRecord& r, qint32 v) { yard::setProgress(r, quint16(v)); }));
    Field wood = number("wood", yard::WoodField, 2, yard::FullWood, yard::wood,
                        [](TSaveRecord& r, qint32 v) { yard::setWood(r, quint16(v)); });
    wood.maxButton = yard::FullWood;
    list.append(wood);
    return list;
}

// The page offers no garrison editing for a natives' castle.
Field garrison(Field f) {
    // The test is kept as a function and not as a result, because the same field description
    // serves every castle record.
    f.locked = castle::isNativesCastle;
    f.lockedWhy = "is a natives' castle, whose garrison is not edited";
    return f;
}

QList<Field> castleFields() {
    QList<Field> list;
    for (int area = 0; area < castle::AreaCount; ++area) {
        const castle::Area& a = castle::Areas[area];
        // Keys count areas from 1 while the lambdas keep the row from 0: "area1.unit" reads offset
        // 16 through row 0, "area8.unit" offset 72 through row 7.
        const QString prefix = QStringLiteral("area%1.").arg(area + 1);
        list.append(garrison(code(
            prefix + "unit", a.unitKindField, 1, unitCodes(),
            [area](const TSaveRecord& r) { return qint32(castle::unitKind(r, area)); },
            [area](TSaveRecord& r, qint32 row) { castle::setUnitKind(r, area, quint8(row)); })));
        Field training = number(
            prefix + "training", a.trainingField, 2, castle::MostTraining,
            [area](const TSaveRecord& r) { return castle::shownTraining(r, area); },
            [area](TSaveRecord& r, qint32 v) { castle::setTraining(r, area, v); });
        training.step = castle::TrainingStep;
        // Needs the stored word because the shown position hides part of it: words 320 and 400
        // both show 100, though 400 stands for 125.
        training.unshown = [area](const TSaveRecord& r) {
            return unshown::training(castle::storedTraining(r, area), castle::isNativesCastle(r));
        };
        // garrison() takes its field by value, so step and unshown have to be set before this call
        // to reach the list.
        list.append(garrison(training));
        list.append(garrison(flag(
            prefix + "ready", a.readyField, 1,
            [area](const TSaveRecord& r) { return castle::isReady(r, area); },
            [area](TSaveRecord& r, bool v) { castle::setReady(r, area, v); })));
    }
    // The arms stocks do not pass through garrison(), so this lock does not apply to them in a
    // natives' castle.
    for (int arms = 0; arms < castle::ArmsCount; ++arms) {
        Field f = number(
            castle::ArmsStocks[arms].key, castle::ArmsStocks[arms].field, 2, castle::FullStock,
            [arms](const TSaveRecord& r) { return qint32(castle::stock(r, arms)); },
            [arms](TSaveRecord& r, qint32 v) { castle::setStock(r, arms, quint16(v)); });
        f.maxButton = castle::FullStock;
        list.append(f);
    }
    return list;
}

QList<Field> playerFields() {
    // The limit is the last position times the step, since the field holds an amount of money and
    // not a position.
    Field money =
        number("money", player::MoneyField, 4, player::HighestMoneyPosition * player::MoneyStep,
               player::money, player::setMoney);
    money.storedWithItsGroup = true;
    money.unshown = [](const TSaveRecord& r) { return unshown::money(player::money(r)); };
    return {money, flag("allBuildings", player::PermissionField, player::PermissionWritten,
                        player::mayBuildAll, player::setMayBuildAll)};
}

} // namespace

QString kindName(RecordKind kind) {
    switch (kind) {
    case RecordKind::Kontor:
        return "kontor";
    case RecordKind::Ship:
        return "ship";
    case RecordKind::Yard:
        return "yard";
    case RecordKind::Castle:
        return "castle";
    case RecordKind::Player:
        return "player";
    }
    return {};
}

std::optional<RecordKind> kindNamed(QStringView name) {
    // Compares with the names that kindName() gives, so the two directions cannot drift apart;
    // case counts, and "Ship" finds nothing.
    for (RecordKind kind : RecordKinds)
        if (kindName(kind) == name) return kind;
    return std::nullopt;
}

QStringList kindNames() {
    QStringList names;
    for (RecordKind kind : RecordKinds)
        names.append(kindName(kind));
    return names;
}

std::optional<TSectionIndex::Picker> pickerOf(RecordKind kind) {
    using Picker = TSectionIndex::Picker;
    switch (kind) {
    case RecordKind::Kontor:
        return Picker::Kontor;
    case RecordKind::Ship:
        return Picker::Ship;
    case RecordKind::Yard:
        return Picker::Yard;
    case RecordKind::Castle:
        return Picker::Castle;
    case RecordKind::Player:
        return std::nullopt;
    }
    return std::nullopt;
}

qint32 recordSize(RecordKind kind) {
    const std::optional<TSectionIndex::Picker> picker = pickerOf(kind);
    // Players have no picker, so their size comes straight from the section table: 1072 bytes.
    return picker ? TSectionIndex::recordSize(*picker) : sections::Player.recordSize;
}

const QList<Field>& catalogue(RecordKind kind) {
    // The lists must stand in the order of the RecordKind values, which index them below. All five
    // are built on the first call and then stay unchanged, which keeps pointers to their fields
    // valid.
    static const QList<Field> lists[] = {kontorFields(), shipFields(), yardFields(), castleFields(),
                                         playerFields()};
    return lists[int(kind)];
}

int indexInCatalogue(RecordKind kind, const Field* field) {
    // Pointer subtraction, so the field must be an element of this kind's own list; a copy or a
    // field of another kind gives a meaningless number.
    return int(field - catalogue(kind).constData());
}

const Field* findField(RecordKind kind, const QString& key) {
    // The pages look up every key of every change notice: by hash, not by walking the list.
    static const auto byKey = [] {
        std::array<QHash<QString, const Field*>, std::size(RecordKinds)> all;
        for (RecordKind k : RecordKinds)
            for (const Field& f : catalogue(k))
                all[int(k)].insert(f.key, &f);
        return all;
    }();
    // An unknown key yields a null pointer, the default value of the hash's pointer type, so
    // callers have to test the result.
    return byKey[int(kind)].value(key);
}

QByteArray ScratchStore::bytesStored(const Field& field, const TSaveRecord& record, qint32 value) {
    // Opens the record at the same base and size in the scratch image, so the trial store never
    // touches the caller's record. If no such record can be opened there, the result is empty.
    std::optional<TSaveRecord> copy = scratch_.record(record.base(), record.size());
    if (!copy) return {};
    // Copies the bytes out before storing; a mere view would show the new bytes afterwards and
    // leave nothing to restore from.
    const QByteArray before = copy->bytes(field.offset, field.width).toByteArray();
    field.store(*copy, value);
    const QByteArray after = copy->bytes(field.offset, field.width).toByteArray();
    // Puts the scratch bytes back so that the next trial does not start from this one. Only offset
    // to offset + width is restored, so a field's width must cover every byte its store function
    // writes.
    for (qint32 i = 0; i < before.size(); ++i)
        copy->setByte(field.offset + i, quint8(before[i]));
    return after;
}

std::optional<Unshown> unshownOf(const Field& field, const TSaveRecord& record) {
    // A field without this function has nothing to report; calling an empty std::function would
    // throw.
    if (!field.unshown) return std::nullopt;
    return field.unshown(record);
}

QStringList keys(RecordKind kind) {
    QStringList list;
    for (const Field& f : catalogue(kind))
        list.append(f.key);
    return list;
}

} // namespace fields
