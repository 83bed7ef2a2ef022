#pragma once

// The 23 goods of the game, in the order of their slots in a kontor record, by their names
// (German, as the game spells them). The ship's cargo table names the same goods by these
// names, and the field catalogue keys the kontor's goods by them.

#include <QString>
#include <QtGlobal>
#include <array>

namespace goods {

enum Slot : int {
    Eisenerz,
    Gold,
    Wolle,
    Zucker,
    Tabak,
    Schlachtvieh,
    Korn,
    Mehl,
    Eisen,
    Schwerter,
    Musketen,
    Kanonen,
    Nahrung,
    Tabakwaren,
    Gewuerze,
    Kakao,
    Alkohol,
    Stoffe,
    Kleidung,
    Schmuck,
    Werkzeug,
    Holz,
    Ziegel,
    Count
};

struct Good {
    Slot slot;
    const char* name; // UTF-8
};

inline constexpr std::array<Good, Count> Table{{
    {Eisenerz, "Eisenerz"},
    {Gold, "Gold"},
    {Wolle, "Wolle"},
    {Zucker, "Zucker"},
    {Tabak, "Tabak"},
    {Schlachtvieh, "Schlachtvieh"},
    {Korn, "Korn"},
    {Mehl, "Mehl"},
    {Eisen, "Eisen"},
    {Schwerter, "Schwerter"},
    {Musketen, "Musketen"},
    {Kanonen, "Kanonen"},
    {Nahrung, "Nahrung"},
    {Tabakwaren, "Tabakwaren"},
    {Gewuerze, "Gew\u00fcrze"},
    {Kakao, "Kakao"},
    {Alkohol, "Alkohol"},
    {Stoffe, "Stoffe"},
    {Kleidung, "Kleidung"},
    {Schmuck, "Schmuck"},
    {Werkzeug, "Werkzeug"},
    {Holz, "Holz"},
    {Ziegel, "Ziegel"},
}};

constexpr bool rowsInSlotOrder() {
    for (int k = 0; k < Count; ++k)
        if (Table[k].slot != k) return false;
    return true;
}
static_assert(rowsInSlotOrder());

inline QString name(int slot) {
    return QString::fromUtf8(Table[slot].name);
}

// Goods slot k of a kontor record: 20 bytes at 56 + 20 k, its stock word first.
inline constexpr qint32 FirstSlot = 56;
inline constexpr qint32 SlotSize = 20;
constexpr qint32 stockWordField(int slot) {
    return FirstSlot + SlotSize * slot;
}

// The order in which a kontor's goods are stored: slot order with "Alkohol" moved to the end,
// so that a text which is no number stops the store at that good.
constexpr std::array<int, Count> commitOrder() {
    std::array<int, Count> order{};
    int i = 0;
    for (int k = 0; k < Count; ++k)
        if (k != Alkohol) order[i++] = k;
    order[i] = Alkohol;
    return order;
}
inline constexpr std::array<int, Count> CommitOrder = commitOrder();

} // namespace goods
