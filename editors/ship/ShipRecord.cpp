/*
 * Finds a ship's record, reads and writes its cargo slots, and maps stored owner and class codes
 * to button rows.
 */
#include "editors/ship/ShipRecord.h"

#include <algorithm>

namespace ship {

std::optional<TSaveRecord> record(TSaveImage& image, std::optional<qint32> offset) {
    if (!offset)
        return std::nullopt;
    return image.record(*offset, RecordSize);
}

quint16 cargoCode(const TSaveRecord& ship, int place) { return ship.word(cargoSlotField(place)); }

void WriteCargoSlot(TSaveRecord& ship, qint32 slot, quint16 code) {
    ship.setWord(slot, code);
    // Both halves of the code must be non-zero: 0x0105 counts as loaded, 0x0005 and 0x0100 do not.
    const bool loaded = (code & 0xFF) != 0 && (code >> 8) != 0;
    ship.setWord(slot + AmountField, loaded ? LoadedAmount : 0);
}

std::optional<int> ownerRow(quint8 code) {
    for (int i = 0; i < int(Owners.size()); ++i)
        if (Owners[i].code == code)
            return i;
    return std::nullopt;
}

std::optional<int> classRow(quint8 code) {
    // Either code of a pair matches: 21 and 22 both give row 0, so the row alone does not tell
    // which was stored.
    for (int i = 0; i < int(Classes.size()); ++i)
        if (std::ranges::find(Classes[i].shownFor, code) != Classes[i].shownFor.end())
            return i;
    return std::nullopt;
}

} // namespace ship
