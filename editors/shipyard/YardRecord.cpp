/*
 * Gives access to the chosen yard's ship type, progress and wood, each setter writing its one
 * field unchecked by any table or limit.
 */
#include "editors/shipyard/YardRecord.h"

#include "image/SectionIndex.h"
#include "image/Sections.h"

namespace yard {

// The result is a row, not a code: 255 gives row 0 and code 0 gives row 1, so the two must not be
// mixed.
std::optional<int> shipTypeRow(quint8 code) {
    for (int row = 0; row < ShipTypeCount; ++row)
        if (ShipTypes[row].code == code)
            return row;
    return std::nullopt;
}

std::optional<TSaveRecord> currentRecord(TSaveImage& image, const TSectionIndex& index) {
    const std::optional<qint32> at = index.current(TSectionIndex::Picker::Yard);
    // No chosen yard means no record, so callers must test the result before using it.
    if (!at)
        return std::nullopt;
    return image.record(*at, sections::Yard.recordSize);
}

quint8 shipType(const TSaveRecord& r) { return r.byte(ShipTypeField); }
void setShipType(TSaveRecord& r, quint8 code) { r.setByte(ShipTypeField, code); }

quint16 progress(const TSaveRecord& r) { return r.word(ProgressField); }
void setProgress(TSaveRecord& r, quint16 progress) { r.setWord(ProgressField, progress); }

quint16 wood(const TSaveRecord& r) { return r.word(WoodField); }
void setWood(TSaveRecord& r, quint16 wood) { r.setWord(WoodField, wood); }

} // namespace yard
