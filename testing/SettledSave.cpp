/*
 * Makes saves in which tests know the field values, in two ways. settledSave loads a built save
 * into a document and sends the caller's values through the same refusal check and apply step as
 * an edit, one group per record. cleanSave writes fixed values straight into the built bytes,
 * without any document.
 */
#include "testing/SettledSave.h"

#include "save/records/Castle.h"
#include "save/records/Goods.h"
#include "save/records/Ship.h"
#include "testing/LoadedDocument.h"

QByteArray settledSave(const SavePlan& plan, const FieldValue& value) {
    SaveLayout built = buildSave(plan);
    // A castle is the natives' by the unit kind of its first area, and no edit stores a natives'
    // garrison: every castle is made another's first.
    for (int i = 0; i < plan.castles && plan.castleSection; ++i)
        built.setByte(built.castleRecord(i) + castle::Areas[0].unitKindField, 0);
    LoadedDocument loaded(built);
    SaveDocument& d = loaded.document;
    for (const fields::RecordKind kind : fields::RecordKinds)
        for (int entry = 0; entry < d.entryCount(kind); ++entry) {
            EditGroup group{kind, {}, "settled", 0};
            for (const fields::Field& field : fields::catalogue(kind))
                group.add(entry, &field, value(kind, entry, field));
            // Asked before applying: a value function that gives any field an unacceptable value
            // ends the test program here.
            if (d.refusal(group)) qFatal("a settled value is refused");
            d.apply(group);
        }
    return d.image().bytes();
}

SaveLayout cleanSave(const SavePlan& plan) {
    SaveLayout l = buildSave(plan);
    // The counts of kontors, yards, castles and players are fixed in these loops, so a plan must
    // have at least three, two, two and four of them. Only the ships follow the plan.
    for (int k = 0; k < 3; ++k)
        for (int g = 0; g < goods::Count; ++g)
            l.setWord(l.kontorRecord(k) + goods::stockWordField(g), quint16((10 + g) * 32));
    for (int s = 0; s < int(plan.ships.size()); ++s) {
        // This local shares its name with the namespace; before `::` the compiler still finds the
        // namespace.
        const qint32 ship = l.shipRecord(s);
        l.setByte(ship + ship::CannonField, 7);
        l.setByte(ship + ship::ClassField, 22);                  // Little Tradership
        l.setByte(ship + ship::OwnerField, 4);                   // Trader
        for (int place = 1; place <= ship::CargoPlaces; ++place) // Ziegel, loaded
            l.setBytes(ship + ship::cargoSlotField(place), QByteArray::fromHex("01025006"));
    }
    for (int y = 0; y < 2; ++y) {
        l.setByte(l.yardRecord(y) + 6, 1);
        l.setWord(l.yardRecord(y) + 8, 100);
        // The last word written ends at byte 11, just before the mark in bytes 12 and 13 that
        // keeps the yard in the list.
        l.setWord(l.yardRecord(y) + 10, 200);
    }
    for (int c = 0; c < 2; ++c) {
        // Eight areas of eight bytes fill bytes 16 to 79 of the record; area 3 starts at 40.
        for (int a = 0; a < 8; ++a)
            l.setBytes(l.castleRecord(c) + 16 + 8 * a, QByteArray::fromHex("0320000000003000"));
        l.setBytes(l.castleRecord(c) + 8, QByteArray::fromHex("0a000b000c00"));
    }
    for (int k = 0; k < 4; ++k) {
        l.setInt32(l.playerRecord(k), 5000 * (k + 1));
        l.setBytes(l.playerRecord(k) + 52, QByteArray(8, '\0'));
    }
    return l;
}
