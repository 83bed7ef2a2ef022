#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A value that the save holds and its page cannot show as it is: a stock word that is no whole
// amount or above 255 × 32, money outside the bar's 0 to 2,000,000, a code that no name or
// button of the page stands for, a training beyond its bar's 100. It tells, in the user's words,
// what the save holds, what the page shows in its place and what the page's stores write there:
// "the save holds 39083; shown as 1221; Enter stores 255 here". The field catalogue gives each
// field its rule (fields::Field::unshown); the pages only show what it says.
struct Unshown {
    QString held;  // as the save holds it: "39083", "336, read as 105"
    QString shown; // what the page shows instead: "1221", "? 1234", "no owner"
    QString store; // what the page's stores do with it: "Enter stores 255 here"
    // The store of the field's group (Enter stores all 23 goods) writes the shown value in its
    // place: the save changes there though the user typed nothing into that control.
    bool changedByItsGroup = false;

    // "the save holds 39083; shown as 1221; Enter stores 255 here"
    QString text() const;
};

namespace unshown {

// A kontor's stock word: a whole amount of at most 255 is shown as it is.
std::optional<Unshown> stockWord(quint16 word);
// A player's money: the bar shows 0 to 2,000,000 (the money label shows every value as it is).
std::optional<Unshown> money(qint32 money);
// A cargo place's goods code: one that no row of the cargo table has is shown as "? CODE".
std::optional<Unshown> cargo(quint16 code);
// A code shown by the radio buttons of a box, `named` if one of them stands for it; `what`
// names what the buttons stand for ("owner", "class", "ship type").
std::optional<Unshown> buttonCode(int code, bool named, const char* what);
// A castle area's training word, read beyond the bar's 100; `locked` where the page stores
// no training of the castle (a natives' castle).
std::optional<Unshown> training(quint16 word, bool locked);

} // namespace unshown
