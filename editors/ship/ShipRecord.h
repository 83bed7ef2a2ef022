#pragma once

// A ship record: of its 436 bytes the ship editor reads and writes only the energy, the cannon
// count, the class and owner codes and the eight cargo slots; the name (bytes 0 to 15) is the
// ship picker's label and every other byte stays as the file has it.

#include "image/SaveImage.h"
#include "image/Sections.h"

#include <array>
#include <optional>

namespace ship {

inline constexpr qint32 RecordSize = sections::Ship.recordSize;

inline constexpr qint32 EnergyField = 60; // 16 bits, unsigned
inline constexpr qint32 CannonField = 66; // 8 bits
inline constexpr qint32 ClassField = 72;  // 8 bits, see Classes
inline constexpr qint32 OwnerField = 75;  // 8 bits, see Owners

inline constexpr quint16 FullEnergy = 65535;
inline constexpr quint8 MostCannons = 99;

// Cargo place 1 to 8: an 8-byte slot, the goods code (16 bits) first, then the amount word.
// The last four bytes of a slot are not ours.
inline constexpr int CargoPlaces = 8;
inline constexpr qint32 FirstCargoSlot = 372;
inline constexpr qint32 CargoSlotSize = 8;
inline constexpr qint32 AmountField = 2; // within the slot
inline constexpr quint16 LoadedAmount = 1616; // the amount word of a slot that holds goods
constexpr qint32 cargoSlotField(int place) { return FirstCargoSlot + CargoSlotSize * (place - 1); }

// The ship record at `offset`, if there is one and it lies wholly in the file.
std::optional<TSaveRecord> record(TSaveImage& image, std::optional<qint32> offset);

quint16 cargoCode(const TSaveRecord& ship, int place);

// Stores a goods code in the slot at `slot` (low byte first) and its amount word: 1616 when
// both bytes of the code are non-zero, else 0.
void WriteCargoSlot(TSaveRecord& ship, qint32 slot, quint16 code);

// Who owns the ship, one radio button each.
struct Owner {
    quint8 code;
    const char* button;
    const char* caption;
};
inline constexpr std::array<Owner, 6> Owners{{
    {0, "owner_you", "Player 0"},
    {1, "owner_p1", "Player 1"},
    {2, "owner_p2", "Player 2"},
    {3, "owner_p3", "Player 3"},
    {4, "owner_trader", "Trader"},
    {5, "owner_pirat", "Pirat"},
}};

// The kind of ship. Two codes show the same button; the button stores one of them.
struct ShipClass {
    const char* button;
    const char* caption;
    std::array<quint8, 2> shownFor;
    quint8 stored;
};
inline constexpr std::array<ShipClass, 6> Classes{{
    {"class_littletrader", "Little Tradership", {21, 22}, 21},
    {"class_bigtrader", "Big Tradership", {23, 24}, 23},
    {"class_littlewarship", "Little Warship", {25, 26}, 25},
    {"class_bigwarship", "Big Warship", {27, 28}, 28},
    {"class_freetrader", "Free Tradership", {29, 30}, 30},
    {"class_piratship", "Piratship", {31, 32}, 32},
}};

// The row that shows a stored code; none for a code outside the table.
std::optional<int> ownerRow(quint8 code);
std::optional<int> classRow(quint8 code);

} // namespace ship
