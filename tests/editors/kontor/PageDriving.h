#pragma once

// Driving the editor's pages as a user does, for the page tests of the Kontor and Ship pages.
#include "app/toolkit/Widgets.h"
#include "tests/support/EditorFixture.h"

#include <QAbstractItemView>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace driving {

// Clicks the tab of the page with this caption.
inline void openPage(EditorFixture& f, const QString& caption) {
    QTabBar* bar = f.form->TabbedNotebook1->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
}

// Chooses an entry with the arrow keys, as a user does with the picker focused; every entry
// passed on the way is chosen too.
inline void chooseByKeys(TPicker* picker, int entry) {
    picker->setFocus();
    while (picker->currentIndex() < entry)
        QTest::keyClick(picker, Qt::Key_Down);
    while (picker->currentIndex() > entry)
        QTest::keyClick(picker, Qt::Key_Up);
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

// Clicks a radio button on its indicator.
inline void clickRadio(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

// The offsets at which the file changed although the action may not write there.
inline QList<qint64> strayWrites(const QByteArray& before, const QByteArray& after,
                                 const QSet<qint64>& allowed) {
    QList<qint64> stray;
    for (qint64 at : changedOffsets(before, after))
        if (!allowed.contains(at))
            stray.append(at);
    return stray;
}

inline QSet<qint64> range(qint64 from, qint64 count) {
    QSet<qint64> s;
    for (qint64 i = 0; i < count; ++i)
        s.insert(from + i);
    return s;
}

} // namespace driving
