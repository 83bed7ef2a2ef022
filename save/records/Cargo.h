#pragma once

// What a ship's cargo place can hold: the 23 goods under their names from the goods table,
// the four kinds of soldier, and nothing ("-empty-"). One row per entry of the cargo picker,
// in its order, with the goods code that the cargo slot stores (low byte first).

#include "save/records/Goods.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace cargo {

struct Cargo {
    const char* name; // UTF-8
    quint16 code;
};

inline constexpr quint16 Empty = 0;

inline constexpr std::array<Cargo, 28> Table{{
    {goods::Table[goods::Alkohol].name, 0x0207},
    {goods::Table[goods::Eisen].name, 0x0209},
    {goods::Table[goods::Eisenerz].name, 0x0961},
    {goods::Table[goods::Gewuerze].name, 0x05DD},
    {goods::Table[goods::Gold].name, 0x0965},
    {goods::Table[goods::Holz].name, 0x07D1},
    {"Infanterist", 0x26AF},
    {goods::Table[goods::Kakao].name, 0x05E5},
    {goods::Table[goods::Kanonen].name, 0x020F},
    {"Kanonier", 0x26BB},
    {"Kavallerist", 0x26B3},
    {goods::Table[goods::Kleidung].name, 0x01F9},
    {goods::Table[goods::Korn].name, 0x05DF},
    {"Musketier", 0x26B7},
    {goods::Table[goods::Mehl].name, 0x01F5},
    {goods::Table[goods::Musketen].name, 0x0211},
    {goods::Table[goods::Nahrung].name, 0x0433},
    {goods::Table[goods::Schlachtvieh].name, 0x05E9},
    {goods::Table[goods::Schmuck].name, 0x0215},
    {goods::Table[goods::Schwerter].name, 0x0205},
    {goods::Table[goods::Stoffe].name, 0x01FB},
    {goods::Table[goods::Tabak].name, 0x05E3},
    {goods::Table[goods::Tabakwaren].name, 0x020D},
    {goods::Table[goods::Werkzeug].name, 0x0203},
    {goods::Table[goods::Wolle].name, 0x05E1},
    {goods::Table[goods::Ziegel].name, 0x0201},
    {goods::Table[goods::Zucker].name, 0x05E7},
    {"-empty-", Empty},
}};

// The cargo picker's entries, in table order.
QStringList names();

// The row with this goods code; none for a code that no row has.
std::optional<int> CargoRow(quint16 code);

// The name of the row with this goods code. A code that no row has is shown as "?" and the
// code in decimal ("? 1234"); that text names no row, so the slot keeps its bytes.
QString CargoName(quint16 code);

// The goods code of the row whose name equals the whole text letter for letter (capitals,
// the ü of "Gewürze" and blanks count); none for any other text.
std::optional<quint16> CargoCode(QStringView text);

} // namespace cargo
