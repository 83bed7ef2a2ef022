/*
 * Builds a sample save whose field values follow fixed formulas of record and field number, and
 * derives variants of a save with shifted or cut sections. buildSampleSave lets buildSave lay out
 * the records, then overwrites fields in place through the offsets of the returned SaveLayout. The
 * variant functions change the length or order of a copy and return bare bytes; the layout passed
 * in still describes the unaltered save.
 */
#include "testing/SampleSave.h"

#include "save/records/Cargo.h"
#include "save/records/Castle.h"
#include "save/records/Goods.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"

namespace {

// Rows of the cargo table the ships carry: Alkohol, Eisenerz, Gewürze, Holz, Infanterist,
// Nahrung, Ziegel and an empty place.
constexpr int SomeCargo[] = {0, 2, 3, 5, 6, 16, 25, 27};

} // namespace

SaveLayout buildSampleSave() {
    SavePlan plan;
    plan.towns = {{"Nordhafen", 0x80},
                  {"S\xFC"
                   "dmark",
                   0x40},
                  {"Kaltenbruck", 0x80},
                  {"Weidenau", 0x80},
                  {"Grauwacke", 0x40},
                  {"Lindholm", 0x80},
                  {"Ostersande", 0x80},
                  {"Rabenfurt", 0x40}};
    plan.ships.clear();
    const char* names[] = {"Seeadler",      "Morgenwind", "Graue Gans", "Hoffnung", "Elbkrone",
                           "Silberm\xF6we", "Nordlicht",  "Fortuna",    "Kranich",  "Wellenreiter"};
    // The ten names repeat with a number from the second round on: ship 0 is "Seeadler", ship 10
    // "Seeadler 2", ship 29 "Wellenreiter 3".
    for (int i = 0; i < 30; ++i)
        plan.ships.append(QByteArray(names[i % 10]) +
                          (i >= 10 ? " " + QByteArray::number(i / 10 + 1) : ""));
    plan.yards = 3;
    plan.castles = 12;
    SaveLayout l = buildSave(plan);

    for (int k = 0; k < plan.towns.size(); ++k)
        for (int g = 0; g < goods::Count; ++g)
            l.setWord(l.kontorRecord(k) + goods::stockWordField(g),
                      ((k * 37 + g * 11) % 240) * kontor::AmountUnit);
    for (int s = 0; s < plan.ships.size(); ++s) {
        const qint32 r = l.shipRecord(s);
        // The last ship gets 20000 + 1500 * 29 = 63500. From a 32nd ship on the sum would pass
        // 65535 and wrap in the 16-bit word.
        l.setWord(r + ship::EnergyField, 20000 + 1500 * s);
        l.setByte(r + ship::CannonField, (s * 3) % 40);
        // every class code in turn, both codes of each class
        l.setByte(r + ship::ClassField,
                  ship::Classes[s / 2 % ship::Classes.size()].shownFor[s % 2]);
        l.setByte(r + ship::OwnerField, ship::Owners[s % ship::Owners.size()].code);
        for (int place = 1; place <= ship::CargoPlaces; ++place) {
            // Each ship starts one row further in SomeCargo, so the empty place wanders: ship 0
            // has it in place 8, ship 1 in place 7.
            const quint16 code = cargo::Table[SomeCargo[(s + place - 1) % 8]].code;
            l.setWord(r + ship::cargoSlotField(place), code);
            l.setWord(r + ship::cargoSlotField(place) + ship::AmountField,
                      code == cargo::Empty ? 0 : ship::LoadedAmount);
        }
    }
    const qint32 money[] = {125000, 48000, 731500, 2500};
    for (int k = 0; k < 4; ++k) {
        l.setInt32(l.playerRecord(k) + player::MoneyField, money[k]);
        // player 3 may build everything
        l.setBytes(l.playerRecord(k) + player::PermissionField,
                   QByteArray(player::PermissionWritten, k == 2 ? '\xFF' : '\0'));
    }
    for (int y = 0; y < plan.yards; ++y) {
        // One entry per yard: a larger plan.yards needs more entries here.
        const quint8 types[] = {255, 0, 3};
        l.setByte(l.yardRecord(y) + yard::ShipTypeField, types[y]);
        l.setWord(l.yardRecord(y) + yard::ProgressField, 12000 * (y + 1));
        l.setWord(l.yardRecord(y) + yard::WoodField, 5000 * (y + 2));
    }
    for (int c = 0; c < plan.castles; ++c) {
        const qint32 r = l.castleRecord(c);
        // The address difference is the index of the stock, which works because the loop takes the
        // array's elements by reference. Castle 0 gets 300 in its first stock and 600 in its
        // second.
        for (const castle::Arms& arms : castle::ArmsStocks)
            l.setWord(r + arms.field, 300 * (c + 1 + int(&arms - castle::ArmsStocks)));
        for (int a = 0; a < castle::AreaCount; ++a) {
            const castle::Area& area = castle::Areas[a];
            // the last castle is a natives' castle
            l.setByte(r + area.unitKindField,
                      c == 11 ? castle::UnitKindCount : (c + a) % castle::UnitKindCount);
            l.setByte(r + area.readyField, castle::readyFlagFor((c + a) % 3 != 0));
            // Multiples of 16 from 0 to 320: castle 1, area 2 gives (7 + 26) % 21 = 12, stored as
            // 192.
            l.setWord(r + area.trainingField, ((c * 7 + a * 13) % 21) * 16);
        }
    }
    return l;
}

QByteArray withBytesInShip(const SaveLayout& save, int ship, int count) {
    QByteArray bytes = save.bytes;
    // Whatever lies behind the inserted bytes moves by `count`, so the offsets in `save` fit the
    // result only up to this point.
    return bytes.insert(save.shipRecord(ship) + 100, QByteArray(count, '\x01'));
}

QByteArray withCastleEndMoved(const SaveLayout& save, int by) {
    QByteArray bytes = save.bytes;
    return bytes.insert(save.siedle, QByteArray(by, '\0'));
}

QByteArray withKontorsPastTheEnd(const SaveLayout& save, int cut) {
    // The slice ends at the STADT header, so the save needs both sections, with KONTOR directly
    // before STADT.
    const QByteArray kontors = save.bytes.sliced(save.kontor, save.stadt - save.kontor);
    QByteArray bytes = save.bytes;
    bytes.remove(save.kontor, kontors.size());
    bytes += kontors;
    // The moved section ends with its filler, 40 bytes by default. The cut must be longer than
    // that to reach a record: a cut of 50 takes 10 bytes off the last one.
    bytes.chop(cut);
    return bytes;
}
