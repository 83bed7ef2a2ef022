/*
 * Translates between the fixed fields of a yard's record and the values of the page, the ship type
 * going through its row in ShipTypes both ways.
 */
#include "save/records/Yard.h"

namespace yard {

std::optional<int> shipTypeRow(quint8 code) {
    // Codes are not rows: 255 gives row 0 and 3 gives row 4.
    for (int row = 0; row < ShipTypeCount; ++row)
        if (ShipTypes[row].code == code) return row;
    return std::nullopt;
}

quint8 shipType(const TSaveRecord& yard) {
    return yard.byte(ShipTypeField);
}

std::optional<int> shipTypeRow(const TSaveRecord& yard) {
    return shipTypeRow(shipType(yard));
}

quint16 progress(const TSaveRecord& yard) {
    return yard.word(ProgressField);
}

quint16 wood(const TSaveRecord& yard) {
    return yard.word(WoodField);
}

void setShipType(TSaveRecord& yard, int row) {
    // `row` must be from 0 to ShipTypeCount - 1, as nothing here checks it.
    yard.setByte(ShipTypeField, ShipTypes[row].code);
}

void setProgress(TSaveRecord& yard, quint16 progress) {
    yard.setWord(ProgressField, progress);
}

void setWood(TSaveRecord& yard, quint16 wood) {
    yard.setWord(WoodField, wood);
}

void setFullWood(TSaveRecord& yard) {
    setWood(yard, FullWood);
}

} // namespace yard
