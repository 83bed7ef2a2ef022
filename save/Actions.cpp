/*
 * Turns each editing command into an EditGroup: the record kind, the field values to store, a
 * description for the user and, for scroll bars, a merge key. The functions only read the
 * SaveDocument; the pages pass the finished group to store(). Commands for one field go through
 * single, while cargo, cannons, goods and money build groups of several stores. For values the
 * page cannot show, changedToFit counts the stores that alter them and toldAfterFitting puts that
 * count into words.
 */
#include "save/Actions.h"

#include "save/records/Cargo.h"
#include "save/records/Castle.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"

#include <QCoreApplication>

using fields::RecordKind;

namespace actions {
namespace {

// Free functions have no QObject::tr of their own, so the translation context "actions" is named
// here. Placeholders such as %1 are filled after translation and must be kept in translated texts.
QString tr(const char* text) {
    return QCoreApplication::translate("actions", text);
}

// The key has to be in the catalogue of its kind. Q_ASSERT checks this in debug builds only.
const fields::Field* field(RecordKind kind, QStringView key) {
    const fields::Field* f = fields::findField(kind, key);
    Q_ASSERT(f);
    return f;
}

// The slot is used directly as an index, so it must lie inside the Kontor catalogue.
const fields::Field* goodsField(int slot) {
    return &fields::catalogue(RecordKind::Kontor)[slot]; // the goods are catalogued by slot
}

// Areas count from 0 in the code and from 1 in the keys: area 0 with "unit" gives "area1.unit".
QString areaKey(int area, const char* what) {
    return QStringLiteral("area%1.%2").arg(area + 1).arg(QLatin1StringView(what));
}

// A group of one field of one record; a scroll bar's groups merge into one step.
EditGroup single(RecordKind kind, int entry, QStringView key, qint32 value, QString description,
                 bool merging = false) {
    EditGroup g{kind, {}, std::move(description), 0};
    g.add(entry, field(kind, key), value);
    // The key is taken from the store added just above, so the order of these two lines matters.
    // It is made from kind, entry and field, which ties merging to one field of one record.
    if (merging) g.mergeKey = mergeKeyOf(kind, entry, g.stores.first().field);
    return g;
}

QString shipTitle(const SaveDocument& d, int entry) {
    return QStringLiteral("Ship %1: ").arg(d.label(RecordKind::Ship, entry));
}

QString yardTitle(const SaveDocument& d, int entry) {
    return QStringLiteral("Shipyard %1: ").arg(d.label(RecordKind::Yard, entry));
}

QString castleTitle(const SaveDocument& d, int entry) {
    return QStringLiteral("Castle %1: ").arg(d.label(RecordKind::Castle, entry));
}

// The number shown counts from 1: k = 2 gives "Player 3", followed by the player's label and a
// colon.
QString playerTitle(const SaveDocument& d, int k) {
    return QStringLiteral("Player %1 %2: ").arg(k + 1).arg(d.label(RecordKind::Player, k));
}

// The cannon count and every cargo place whose code the table names, as the page shows them,
// with `cargoRow` in the given places.
EditGroup shipStore(const SaveDocument& d, int entry, int cannons, const QList<int>& places,
                    int cargoRow, QString description) {
    EditGroup g{RecordKind::Ship, {}, std::move(description), 0};
    g.add(entry, field(RecordKind::Ship, u"cannons"), cannons);
    const std::optional<const TSaveRecord> r = d.record(RecordKind::Ship, entry);
    for (int place = 1; place <= ship::CargoPlaces; ++place) {
        // There are three cases for a place. With places {3} and cargoRow 5, place 3 stores row 5,
        // and the other places store the row of the cargo they hold now. A place whose code has no
        // row is left out of the group. Without a record, only the listed places are stored.
        std::optional<int> row;
        if (places.contains(place))
            row = cargoRow;
        else if (r)
            row = cargo::CargoRow(ship::storedCargo(*r, place));
        // A code outside the table is shown as "? code", which names no cargo: its slot stays.
        if (row) g.add(entry, field(RecordKind::Ship, QStringLiteral("cargo%1").arg(place)), *row);
    }
    return g;
}

} // namespace

EditGroup kontorEnter(const SaveDocument& d, int entry, const kontor::EnteredGoods& entered) {
    // Goods missing from entered.amounts are not part of the group and keep their value. If
    // nothing was entered, the group has no stores, a case toldAfterFitting checks for.
    EditGroup g{
        RecordKind::Kontor, {}, "Enter: all goods of " + d.label(RecordKind::Kontor, entry), 0};
    g.stores.reserve(entered.amounts.size());
    for (const auto& [slot, amount] : entered.amounts)
        g.add(entry, goodsField(slot), amount);
    return g;
}

EditGroup kontorAll(const SaveDocument& d, int entry, qint32 amount) {
    // The button's name is derived from the amount alone: anything other than HighestAmount is
    // described as "All MIN", so callers should pass just the two limits.
    const QString button = amount == kontor::HighestAmount ? "All MAX" : "All MIN";
    EditGroup g{
        RecordKind::Kontor, {}, button + ": all goods of " + d.label(RecordKind::Kontor, entry), 0};
    for (int slot : goods::CommitOrder)
        g.add(entry, goodsField(slot), amount);
    return g;
}

EditGroup shipCargo(const SaveDocument& d, int entry, const QList<int>& places, int cargoRow) {
    const std::optional<const TSaveRecord> r = d.record(RecordKind::Ship, entry);
    // The cannon count is stored back as read, or as 0 if there is no record. cargoRow also
    // indexes cargo::Table for the description and therefore has to be a valid row.
    return shipStore(d, entry, r ? ship::cannons(*r) : 0, places, cargoRow,
                     shipTitle(d, entry) + "cargo " +
                         QString::fromUtf8(cargo::Table[cargoRow].name));
}

EditGroup shipMostCannons(const SaveDocument& d, int entry) {
    // With an empty list of places the cargo row of 0 is never used, and each place keeps its own
    // cargo.
    return shipStore(d, entry, ship::MostCannons, {}, 0,
                     shipTitle(d, entry) + QStringLiteral("%1 cannons").arg(ship::MostCannons));
}

EditGroup shipFullEnergy(const SaveDocument& d, int entry) {
    return single(RecordKind::Ship, entry, u"energy", ship::FullEnergy,
                  shipTitle(d, entry) + "full energy");
}

// The group carries the table row as its value. The same number indexes ship::Owners for the
// description, so it must be a row of that table.
EditGroup shipOwner(const SaveDocument& d, int entry, int row) {
    return single(RecordKind::Ship, entry, u"owner", row,
                  shipTitle(d, entry) + "owner " + QString::fromUtf8(ship::Owners[row].name));
}

EditGroup shipClass(const SaveDocument& d, int entry, int row) {
    return single(RecordKind::Ship, entry, u"class", row,
                  shipTitle(d, entry) + "class " + QString::fromUtf8(ship::Classes[row].name));
}

EditGroup yardShipType(const SaveDocument& d, int entry, int row) {
    return single(RecordKind::Yard, entry, u"type", row,
                  yardTitle(d, entry) + "builds " + QString::fromUtf8(yard::ShipTypes[row].name));
}

// The final true asks for a merge key, because a drag of the scroll bar calls this for each
// position.
EditGroup yardProgress(const SaveDocument& d, int entry, int position) {
    return single(RecordKind::Yard, entry, u"progress", position,
                  yardTitle(d, entry) + QStringLiteral("progress %1").arg(position), true);
}

EditGroup yardFullWood(const SaveDocument& d, int entry) {
    return single(RecordKind::Yard, entry, u"wood", yard::FullWood,
                  yardTitle(d, entry) + "full wood");
}

EditGroup castleUnit(const SaveDocument& d, int entry, int area, int kind) {
    return single(RecordKind::Castle, entry, areaKey(area, "unit"), kind,
                  castleTitle(d, entry) +
                      QStringLiteral("area %1 %2").arg(area + 1).arg(castle::UnitKindName(kind)));
}

// Merges like the shipyard's progress. The area is part of the field key, so each area's training
// is a field of its own and merges separately.
EditGroup castleTraining(const SaveDocument& d, int entry, int area, int position) {
    return single(RecordKind::Castle, entry, areaKey(area, "training"), position,
                  castleTitle(d, entry) +
                      QStringLiteral("area %1 training %2").arg(area + 1).arg(position),
                  true);
}

EditGroup castleReady(const SaveDocument& d, int entry, int area, bool ready) {
    return single(
        RecordKind::Castle, entry, areaKey(area, "ready"), ready ? 1 : 0,
        castleTitle(d, entry) +
            QStringLiteral("area %1 %2").arg(area + 1).arg(ready ? "ready" : "not ready"));
}

EditGroup castleFullStock(const SaveDocument& d, int entry, int arms) {
    // One string serves twice: it is the field's key in the catalogue and the word for the stock
    // in the description.
    const char* key = castle::ArmsStocks[arms].key;
    return single(RecordKind::Castle, entry, QString::fromLatin1(key), castle::FullStock,
                  castleTitle(d, entry) + "full " + key + " stock");
}

EditGroup money(const SaveDocument& d, int k, int position) {
    // The bar counts in steps, not in coins: with a step of 1000, position 25 stores 25000.
    const qint32 value = qint32(position) * player::MoneyStep;
    EditGroup g{
        RecordKind::Player, {}, playerTitle(d, k) + QStringLiteral("money %1").arg(value), 0};
    const fields::Field* f = field(RecordKind::Player, u"money");
    for (int i = 0; i < player::Count; ++i) {
        const std::optional<const TSaveRecord> r = d.record(RecordKind::Player, i);
        // Returns a new group instead of g, which may already hold stores for earlier players. If
        // the third record is missing, the first two stores are dropped as well, so money is
        // stored for all players or for none.
        if (!r) return {RecordKind::Player, {}, g.description, 0}; // no players: nothing stored
        g.add(i, f, i == k ? value : player::money(*r));
    }
    // The key names player k explicitly. The first store in the group is player 0's whichever bar
    // moved, so a key taken from it, as in single, would be the same for all the bars.
    g.mergeKey = mergeKeyOf(RecordKind::Player, k, f);
    return g;
}

EditGroup mayBuildAll(const SaveDocument& d, int k, bool allowed) {
    return single(RecordKind::Player, k, u"allBuildings", allowed ? 1 : 0,
                  playerTitle(d, k) +
                      (allowed ? "may build all buildings" : "may not build all buildings"));
}

// Has to run before the group is applied: both the held value and the value shown for it are read
// from the record as it stands. Stores whose entry has no record are not counted.
int changedToFit(const SaveDocument& d, const EditGroup& group) {
    int fitted = 0;
    for (const FieldStore& s : group.stores) {
        const std::optional<const TSaveRecord> r = d.record(group.kind, s.entry);
        if (!r) continue;
        const std::optional<Unshown> u = fields::unshownOf(*s.field, *r);
        // The value the page shows, stored as it stands: not one the user typed or chose.
        if (u && u->changedByItsGroup && s.field->kind == fields::Kind::Number &&
            s.value == s.field->shown(*r))
            ++fitted;
    }
    return fitted;
}

// Meant for a count of 1 or more; 0 would fall through to the plural sentence at the end.
QString toldAfterFitting(const SaveDocument& d, const EditGroup& group, int fitted) {
    QString head = group.description;
    if (group.kind == RecordKind::Kontor && !group.stores.isEmpty()) {
        // "Enter: all goods of Nordhafen" tells the command before its colon.
        const QString command = group.description.section(u':', 0, 0);
        const int stored = int(group.stores.size());
        // The first store is enough to find the town, since a goods group is built for a single
        // entry. "Enter" with three goods becomes "Enter stored 3 goods of Nordhafen".
        const QString town = d.label(RecordKind::Kontor, group.stores.first().entry);
        head = stored == 1 ? tr("%1 stored 1 good of %2").arg(command, town)
                           : tr("%1 stored %2 goods of %3").arg(command).arg(stored).arg(town);
    }
    if (fitted == 1)
        return head +
               tr("; 1 held a value the page cannot show and was changed to fit; Ctrl+Z takes it "
                  "back");
    return head +
           tr("; %1 held values the page cannot show and were changed to fit; Ctrl+Z takes them "
              "back")
               .arg(fitted);
}

// For callers that already have the field and the finished text. No merge key is set, so repeated
// assignments to one field are not marked for merging.
EditGroup assignment(RecordKind kind, int entry, const fields::Field* f, qint32 value,
                     const QString& text) {
    EditGroup g{kind, {}, text, 0};
    g.add(entry, f, value);
    return g;
}

} // namespace actions
