/*
 * Translates between a ship record's bytes and what the page shows: table rows for owner and
 * class, a name for cargo, numbers for cannons and energy. The record overloads fetch the byte and
 * leave the search to the code lookups; stores go from row to code.
 */
#include "save/records/Ship.h"

#include "save/records/Cargo.h"

#include <algorithm>

namespace ship {

std::optional<int> ownerRow(quint8 code) {
    for (int i = 0; i < int(Owners.size()); ++i)
        if (Owners[i].code == code) return i;
    return std::nullopt;
}

std::optional<int> classRow(quint8 code) {
    for (int i = 0; i < int(Classes.size()); ++i)
        if (std::ranges::find(Classes[i].shownFor, code) != Classes[i].shownFor.end()) return i;
    return std::nullopt;
}

quint16 storedCargo(const TSaveRecord& ship, int place) {
    return ship.word(cargoSlotField(place));
}

QString cargoName(const TSaveRecord& ship, int place) {
    return cargo::CargoName(storedCargo(ship, place));
}

int cannons(const TSaveRecord& ship) {
    return ship.byte(CannonField);
}

quint16 energy(const TSaveRecord& ship) {
    return ship.word(EnergyField);
}

std::optional<int> ownerRow(const TSaveRecord& ship) {
    return ownerRow(ship.byte(OwnerField));
}

std::optional<int> classRow(const TSaveRecord& ship) {
    return classRow(ship.byte(ClassField));
}

void WriteCargoSlot(TSaveRecord& ship, qint32 slot, quint16 code) {
    ship.setWord(slot, code);
    // Code 0x0100 has a zero low byte, so its amount becomes 0, while 0x0101 gets LoadedAmount.
    const bool loaded = (code & 0xFF) != 0 && (code >> 8) != 0;
    ship.setWord(slot + AmountField, loaded ? LoadedAmount : 0);
}

void setCannons(TSaveRecord& ship, qint32 count) {
    ship.setByte(CannonField, quint8(count));
}

void setEnergy(TSaveRecord& ship, quint16 energy) {
    ship.setWord(EnergyField, energy);
}

void setFullEnergy(TSaveRecord& ship) {
    setEnergy(ship, FullEnergy);
}

void setOwner(TSaveRecord& ship, int row) {
    ship.setByte(OwnerField, Owners[row].code);
}

void setClass(TSaveRecord& ship, int row) {
    // A code outside the table yields no row, which equals no number, so any chosen class then
    // replaces it.
    if (classRow(ship) == row) return;
    ship.setByte(ClassField, Classes[row].stored);
}

} // namespace ship
