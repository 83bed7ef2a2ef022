#pragma once

#include "image/SaveImage.h"

#include <iterator>
#include <optional>

class TSectionIndex;

// A yard record of the WERFT section (24 bytes): the kind of ship the yard is building, how
// far the building has come and the yard's wood. No other byte of the record is read or
// written; the label bytes and the 0xFF 0xFF that mark a yard belong to the section index.
namespace yard {

inline constexpr qint32 ShipTypeField = 6; // one byte: a code of ShipTypes
inline constexpr qint32 ProgressField = 8; // 16 bits, 0 to 65535
inline constexpr qint32 WoodField = 10;    // 16 bits, 0 to 65535
inline constexpr quint16 MostProgress = 0xFFFF;
inline constexpr quint16 FullWood = 0xFFFF;

// The kinds of ship a yard builds, in the order of their radio buttons from the top. These
// codes are the yard's own; a ship record's class codes are another table.
struct ShipType {
    quint8 code;
    const char* button; // the radio button's name
    const char* caption;
};

inline constexpr ShipType ShipTypes[] = {
    {255, "shipyardnone", "-none-"},
    {0, "shipyardlittletrader", "Little Tradership"},
    {1, "shipyardbigtrader", "Big Tradership"},
    {2, "shipyardlittlewar", "Little Warship"},
    {3, "shipyardbigwar", "Big Warship"},
};
inline constexpr int ShipTypeCount = int(std::size(ShipTypes));

// The row of ShipTypes that stands for `code`; none for a code the table does not know.
std::optional<int> shipTypeRow(quint8 code);

// The yard the user has chosen in the loaded file, if any.
std::optional<TSaveRecord> currentRecord(TSaveImage& image, const TSectionIndex& index);

quint8 shipType(const TSaveRecord& r);
void setShipType(TSaveRecord& r, quint8 code);

quint16 progress(const TSaveRecord& r);
void setProgress(TSaveRecord& r, quint16 progress);

quint16 wood(const TSaveRecord& r);
void setWood(TSaveRecord& r, quint16 wood);

} // namespace yard
