#pragma once

// A kontor record: the trading office of one town. Of its 1004 bytes only the stock words of
// the 23 goods slots are read and written (see goods::stockWordField); every other byte,
// including the rest of each goods slot, stays as the file has it.

#include "save/index/SaveRecord.h"
#include "save/index/Sections.h"
#include "save/records/Goods.h"

#include "text/EditorError.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace kontor {

inline constexpr qint32 RecordSize = sections::Kontor.recordSize;

// The stock word counts the amount in 32nds; the page shows whole amounts and stores at most
// 255 (stock word 8160) and at least 0.
inline constexpr int AmountUnit = 32;
inline constexpr qint32 HighestAmount = 255;
inline constexpr qint32 LowestAmount = 0;

// The amount shown for a goods slot: its stock word divided by 32, remainder dropped (0 to 2047).
int amount(const TSaveRecord& kontor, int slot);

// The stock word stored for an entered number: capped to 0 .. 255, times 32. Negative numbers
// store 0, as numbers above 255 store 255; nothing wraps into the word.
quint16 stockWordFor(qint32 entered);

// Converts `text` to a number and stores its stock word at `field` of the record. A text that
// is no number throws the conversion's EditorError before anything is stored.
void WriteGoodsSlot(TSaveRecord& kontor, qint32 field, QStringView text);

// The user types at most three characters into a goods box; a text set from code (an amount
// up to 2047) is shown whole.
inline constexpr int EnteredCharacters = 3;

// The texts of the 23 goods, in slot order.
using GoodsTexts = std::array<QString, goods::Count>;

// The numbers of the 23 goods texts in commit order (Alkohol last), up to the first text that
// is no number: Enter stores the goods before it and reports its conversion error, `stop`.
struct EnteredGoods {
    QList<std::pair<int, qint32>> amounts; // slot, the number as entered
    std::optional<EditorError> stop;
};
EnteredGoods enteredGoods(const GoodsTexts& texts);

} // namespace kontor
