#pragma once

// The 23 goods of the game, in the order of their slots in a kontor record. One row per good
// gives its name (German, as the game spells it), the Kontor page's edit box and caption, and
// the place of both on the page. The ship's cargo table names the same goods by these names.

#include <QString>
#include <QtGlobal>
#include <array>

namespace goods {

enum Slot : int {
    Eisenerz, Gold, Wolle, Zucker, Tabak, Schlachtvieh, Korn, Mehl, Eisen, Schwerter, Musketen,
    Kanonen, Nahrung, Tabakwaren, Gewuerze, Kakao, Alkohol, Stoffe, Kleidung, Schmuck,
    Werkzeug, Holz, Ziegel,
    Count
};

struct Good {
    Slot slot;
    const char* name;         // UTF-8
    const char* editBox;      // shows and takes the amount
    const char* captionLabel; // the label to the left of the box
    const char* caption;      // UTF-8
    int column, row;          // on the Kontor page, counted from 1
};

inline constexpr std::array<Good, Count> Table{{
    {Eisenerz, "Eisenerz", "labeleisenerz", "Label23", "Eisenerz :", 1, 3},
    {Gold, "Gold", "labelgold", "Label24", "Gold :", 1, 5},
    {Wolle, "Wolle", "labelwolle", "Label19", "Wolle :", 3, 5},
    {Zucker, "Zucker", "labelzucker", "Label20", "Zucker :", 3, 7},
    {Tabak, "Tabak", "labeltabak", "Label21", "Tabak :", 3, 2},
    {Schlachtvieh, "Schlachtvieh", "labelschlachtvieh", "Label22", "Schlachtvieh :", 2, 6},
    {Korn, "Korn", "labelkorn", "Label14", "Korn :", 2, 2},
    {Mehl, "Mehl", "labelmehl", "Label15", "Mehl :", 2, 3},
    {Eisen, "Eisen", "labeleisen", "Label16", "Eisen :", 1, 2},
    {Schwerter, "Schwerter", "labelschwerter", "Label17", "Schwerter :", 2, 8},
    {Musketen, "Musketen", "labelmusketen", "Label18", "Musketen :", 2, 4},
    {Kanonen, "Kanonen", "labelkanonen", "Label8", "Kanonen :", 1, 8},
    {Nahrung, "Nahrung", "labelnahrung", "Label9", "Nahrung :", 2, 5},
    {Tabakwaren, "Tabakwaren", "labeltabakwaren", "Label10", "Tabakwaren :", 3, 3},
    {Gewuerze, "Gew\u00fcrze", "labelgewuerze", "Label11", "Gew\u00fcrze : ", 1, 4},
    {Kakao, "Kakao", "labelkakao", "Label12", "Kakao :", 1, 7},
    {Alkohol, "Alkohol", "labelalkohol", "Label13", "Alkohol :", 1, 1},
    {Stoffe, "Stoffe", "labelstoffe", "Label3", "Stoffe :", 3, 1},
    {Kleidung, "Kleidung", "labelkleidung", "Label4", "Kleidung :", 2, 1},
    {Schmuck, "Schmuck", "labelschmuk", "Label5", "Schmuck : ", 2, 7},
    {Werkzeug, "Werkzeug", "labelwerkzeug", "Label6", "Werkzeug :", 3, 4},
    {Holz, "Holz", "labelholz", "Label7", "Holz :", 1, 6},
    {Ziegel, "Ziegel", "labelziegel", "Label2", "Ziegel :", 3, 6},
}};

constexpr bool rowsInSlotOrder() {
    for (int k = 0; k < Count; ++k)
        if (Table[k].slot != k)
            return false;
    return true;
}
static_assert(rowsInSlotOrder());

inline QString name(int slot) { return QString::fromUtf8(Table[slot].name); }

// Goods slot k of a kontor record: 20 bytes at 56 + 20 k, its stock word first.
inline constexpr qint32 FirstSlot = 56;
inline constexpr qint32 SlotSize = 20;
constexpr qint32 stockWordField(int slot) { return FirstSlot + SlotSize * slot; }

// The order in which the page stores the goods: slot order with "Alkohol" moved to the end,
// so that a text which is no number stops the store at that good.
constexpr std::array<int, Count> commitOrder() {
    std::array<int, Count> order{};
    int i = 0;
    for (int k = 0; k < Count; ++k)
        if (k != Alkohol)
            order[i++] = k;
    order[i] = Alkohol;
    return order;
}
inline constexpr std::array<int, Count> CommitOrder = commitOrder();

} // namespace goods
