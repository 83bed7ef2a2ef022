#include "save/Kontor.h"

#include "text/IntegerText.h"

#include <algorithm>

namespace kontor {

int amount(const TSaveRecord& kontor, int slot) {
    return kontor.word(goods::stockWordField(slot)) / AmountUnit;
}

quint16 stockWordFor(qint32 entered) {
    return quint16(std::clamp(entered, LowestAmount, HighestAmount) * AmountUnit);
}

void WriteGoodsSlot(TSaveRecord& kontor, qint32 field, QStringView text) {
    kontor.setWord(field, stockWordFor(integerFromText(text)));
}

void WriteKontor(std::optional<TSaveRecord> kontor, const GoodsTexts& texts) {
    for (int slot : goods::CommitOrder) {
        if (kontor)
            WriteGoodsSlot(*kontor, goods::stockWordField(slot), texts[slot]);
        else
            integerFromText(texts[slot]);
    }
}

} // namespace kontor
