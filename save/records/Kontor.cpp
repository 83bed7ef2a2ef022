/*
 * Converts a goods slot's stock word to the whole amount shown and back, and turns the entered
 * texts into numbers to store.
 */
#include "save/records/Kontor.h"

#include "text/IntegerText.h"

#include <algorithm>

namespace kontor {

int amount(const TSaveRecord& kontor, int slot) {
    // Word 100 shows 3, and storing that 3 again writes 96: the remainder does not survive.
    return kontor.word(goods::stockWordField(slot)) / AmountUnit;
}

quint16 stockWordFor(qint32 entered) {
    return quint16(std::clamp(entered, LowestAmount, HighestAmount) * AmountUnit);
}

void WriteGoodsSlot(TSaveRecord& kontor, qint32 field, QStringView text) {
    kontor.setWord(field, stockWordFor(integerFromText(text)));
}

EnteredGoods enteredGoods(const GoodsTexts& texts) {
    EnteredGoods entered;
    for (int slot : goods::CommitOrder) {
        try {
            entered.amounts.append({slot, integerFromText(texts[slot])});
        } catch (const EditorError& e) {
            entered.stop = e;
            break;
        }
    }
    return entered;
}

} // namespace kontor
