#pragma once

// A ship record: of its 436 bytes the ship editor reads and writes only the energy, the cannon
// count, the class and owner codes and the eight cargo slots; the name (bytes 0 to 15) is the
// ship picker's label and every other byte stays as the file has it.

#include "save/index/SaveRecord.h"
#include "save/index/Sections.h"

#include <QString>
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
inline constexpr qint32 AmountField = 2;      // within the slot
inline constexpr quint16 LoadedAmount = 1616; // the amount word of a slot that holds goods
constexpr qint32 cargoSlotField(int place) {
    return FirstCargoSlot + CargoSlotSize * (place - 1);
}

// Who owns the ship, in the order of the page's buttons.
struct Owner {
    quint8 code;
    const char* name;
};
inline constexpr std::array<Owner, 6> Owners{{
    {0, "Player 0"},
    {1, "Player 1"},
    {2, "Player 2"},
    {3, "Player 3"},
    {4, "Trader"},
    {5, "Pirat"},
}};

// The kind of ship. Two codes show the same class; choosing the class stores one of them.
struct ShipClass {
    const char* name;
    std::array<quint8, 2> shownFor;
    quint8 stored;
};
inline constexpr std::array<ShipClass, 6> Classes{{
    {"Little Tradership", {21, 22}, 21},
    {"Big Tradership", {23, 24}, 23},
    {"Little Warship", {25, 26}, 25},
    {"Big Warship", {27, 28}, 28},
    {"Free Tradership", {29, 30}, 30},
    {"Piratship", {31, 32}, 32},
}};

// The row that shows a stored code; none for a code outside the table.
std::optional<int> ownerRow(quint8 code);
std::optional<int> classRow(quint8 code);

// What the Ship page shows of a record.
quint16 storedCargo(const TSaveRecord& ship, int place); // the goods code, place 1 to 8
QString cargoName(const TSaveRecord& ship, int place);   // see cargo::CargoName
int cannons(const TSaveRecord& ship);
quint16 energy(const TSaveRecord& ship);
std::optional<int> ownerRow(const TSaveRecord& ship);
std::optional<int> classRow(const TSaveRecord& ship);

// Stores a goods code in the slot at `slot` (low byte first) and its amount word: 1616 when
// both bytes of the code are non-zero, else 0.
void WriteCargoSlot(TSaveRecord& ship, qint32 slot, quint16 code);

// The other commands of the page, each storing one field, and the stores of a single field.
void setCannons(TSaveRecord& ship, qint32 count); // its low eight bits
void setEnergy(TSaveRecord& ship, quint16 energy);
void setFullEnergy(TSaveRecord& ship);
void setOwner(TSaveRecord& ship, int row);
// A class whose button already shows keeps its stored code (22 stays 22, not 21).
void setClass(TSaveRecord& ship, int row);

} // namespace ship
