/*
 * Converts between a goods slot's stock word and the amount shown, which is the word divided by
 * AmountUnit, remainder dropped.
 */
#include "editors/kontor/KontorRecord.h"

#include "editors/kontor/Goods.h"
#include "text/IntegerText.h"

#include <algorithm>

namespace kontor {

std::optional<TSaveRecord> record(TSaveImage& image, std::optional<qint32> offset) {
    if (!offset)
        return std::nullopt;
    return image.record(*offset, RecordSize);
}

int amount(const TSaveRecord& kontor, int slot) {
    return kontor.word(goods::stockWordField(slot)) / AmountUnit;
}

quint16 stockWordFor(qint32 entered) {
    // Clamping before multiplying stores an entry beyond the limits as the nearer limit.
    return quint16(std::clamp(entered, LowestAmount, HighestAmount) * AmountUnit);
}

void WriteGoodsSlot(TSaveRecord& kontor, qint32 field, QStringView text) {
    kontor.setWord(field, stockWordFor(integerFromText(text)));
}

} // namespace kontor
