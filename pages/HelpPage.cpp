/*
 * Builds two teal title lines and a read-only memo holding a single blank, all in the constructor,
 * which is what sets the class's three uninitialised pointers.
 */
#include "pages/HelpPage.h"

#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

#include <QLabel>
#include <QPlainTextEdit>

using layout::place;

THelpPage::THelpPage(QWidget* parent) : QWidget(parent) {
    const QFont titleFont = layout::font(30);
    const auto title = [&](const char* name, const QString& text, layout::Place p) {
        QLabel* l = layout::caption(this, name, text, p, &titleFont);
        layout::setColor(l, QPalette::WindowText, QColor(0, 128, 128)); // teal
        return l;
    };
    Label35 = title("Label35", "HAVENTIDE  SAVE-GAME-EDITOR", {40, 16, 481, 36});
    Label34 = title("Label34", "Keep a copy of your save", {40, 64, 483, 36});

    Memo2 = place(new QPlainTextEdit(" "), this, "Memo2", {49, 121, 464, 169});
    Memo2->setReadOnly(true);
    // Lines keep their own breaks; one wider than the memo is reached with the horizontal scroll
    // bar.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    accessible::describe(Memo2, "Help text");
    // Comes last, once the memo has its place.
    accessible::orderTabsByPlace(this);
}
