#pragma once

// What a user does on a page, for the page tests: open the page by its tab, choose a picker
// entry with the arrow keys or from its list, retype a text, click a radio button or check
// box, move a scroll bar by its arrows, page areas, keys or thumb; and what a save may change
// afterwards.
#include "app/MainWindow.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ModalDialogs.h"
#include "toolkit/Widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace useractions {

// Clicks the tab with this caption; false if there is none.
inline bool openPage(TForm1& form, const QString& caption) {
    QTabWidget* tabs = form.TabbedNotebook1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                              tabs->tabBar()->tabRect(i).center());
            return tabs->currentIndex() == i;
        }
    return false;
}

// Chooses entry `entry` with the arrow keys; every entry passed on the way is chosen too, as
// when a user steps through the list. False if the entry cannot be reached.
inline bool pickByKeys(TPicker* picker, int entry) {
    picker->setFocus();
    for (int step = 0; step <= picker->count() && picker->currentIndex() != entry; ++step)
        QTest::keyClick(picker, picker->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
    return picker->currentIndex() == entry;
}

// Opens the picker's list and clicks the entry.
inline void chooseFromList(TPicker* picker, int entry) {
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = picker->view();
    const QModelIndex item = view->model()->index(entry, picker->modelColumn());
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

// Replaces the text of an edit box (or an editable picker) by typing.
inline void retype(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

// Clicks the round or square box of a radio button or check box.
inline void clickBox(QAbstractButton* button) {
    const int middle = button->height() / 2;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(middle, middle));
}

// Where a part of a horizontal scroll bar lies now: arrows, page areas, thumb.
inline QRect scrollBarPart(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The ways a user moves a scroll bar by one action.
enum class Move {
    RightArrow,
    LeftArrow,
    PageRight,
    PageLeft,
    RightKey,
    LeftKey,
    PageDownKey,
    HomeKey,
    EndKey
};

inline void move(QScrollBar* bar, Move how) {
    auto click = [bar](QStyle::SubControl part) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, scrollBarPart(bar, part).center());
    };
    auto key = [bar](Qt::Key k) {
        bar->setFocus();
        QTest::keyClick(bar, k);
    };
    switch (how) {
    case Move::RightArrow:
        click(QStyle::SC_ScrollBarAddLine);
        break;
    case Move::LeftArrow:
        click(QStyle::SC_ScrollBarSubLine);
        break;
    case Move::PageRight:
        click(QStyle::SC_ScrollBarAddPage);
        break;
    case Move::PageLeft:
        click(QStyle::SC_ScrollBarSubPage);
        break;
    case Move::RightKey:
        key(Qt::Key_Right);
        break;
    case Move::LeftKey:
        key(Qt::Key_Left);
        break;
    case Move::PageDownKey:
        key(Qt::Key_PageDown);
        break;
    case Move::HomeKey:
        key(Qt::Key_Home);
        break;
    case Move::EndKey:
        key(Qt::Key_End);
        break;
    }
}

// Drags the thumb from its middle through the given x positions and lets go; `atEach` runs
// after every step of the drag.
template <typename F> void dragThumb(QScrollBar* bar, const QList<int>& xs, F atEach) {
    const QPoint grip = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    for (int x : xs) {
        QTest::mouseMove(bar, QPoint(x, grip.y()));
        atEach();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {},
                        QPoint(xs.isEmpty() ? grip.x() : xs.last(), grip.y()));
}

// The `count` offsets from `from` on: a field an action may write.
inline QList<qint64> offsets(qint64 from, qint64 count) {
    QList<qint64> l;
    for (qint64 i = 0; i < count; ++i)
        l.append(from + i);
    return l;
}

using ::changedOutside;

} // namespace useractions
