#pragma once

#include "save/index/SaveRecord.h"

#include <iterator>
#include <optional>

// A yard record of the WERFT section (24 bytes): the kind of ship the yard is building, how
// far the building has come and the yard's wood. No other byte of the record is read or
// written; the label bytes and the 0xFF 0xFF that mark a yard belong to the section index.
namespace yard {

inline constexpr qint32 ShipTypeField = 6; // one byte: a code of ShipTypes
inline constexpr qint32 ProgressField = 8; // 16 bits, 0 to 65535
inline constexpr qint32 WoodField = 10;    // 16 bits, 0 to 65535
inline constexpr quint16 MostProgress = 0xFFFF;
inline constexpr quint16 FullWood = 0xFFFF;

// The kinds of ship a yard builds, in the order of the page's buttons from the top. These
// codes are the yard's own; a ship record's class codes are another table.
struct ShipType {
    quint8 code;
    const char* name;
};

inline constexpr ShipType ShipTypes[] = {
    {255, "-none-"},       {0, "Little Tradership"}, {1, "Big Tradership"},
    {2, "Little Warship"}, {3, "Big Warship"},
};
inline constexpr int ShipTypeCount = int(std::size(ShipTypes));

// The row of ShipTypes that stands for `code`; none for a code the table does not know.
std::optional<int> shipTypeRow(quint8 code);

// What the Shipyard page shows of a record.
quint8 shipType(const TSaveRecord& yard);
std::optional<int> shipTypeRow(const TSaveRecord& yard);
quint16 progress(const TSaveRecord& yard);
quint16 wood(const TSaveRecord& yard);

// The page's commands, each storing one field.
void setShipType(TSaveRecord& yard, int row);
void setProgress(TSaveRecord& yard, quint16 progress);
void setWood(TSaveRecord& yard, quint16 wood);
void setFullWood(TSaveRecord& yard);

} // namespace yard
