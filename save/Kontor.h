#pragma once

// A kontor record: the trading office of one town. Of its 1004 bytes only the stock words of
// the 23 goods slots are read and written (see goods::stockWordField); every other byte,
// including the rest of each goods slot, stays as the file has it.

#include "save/Goods.h"
#include "save/SaveRecord.h"
#include "save/Sections.h"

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

// The texts of the 23 goods, in slot order.
using GoodsTexts = std::array<QString, goods::Count>;

// Stores all 23 goods from their texts in commit order (Alkohol last). A text that is no
// number throws its conversion error there, with the goods before it stored. Without a record
// (nothing loaded yet) the texts are still converted, so the same error is reported, but
// nothing is stored.
void WriteKontor(std::optional<TSaveRecord> kontor, const GoodsTexts& texts);

} // namespace kontor
