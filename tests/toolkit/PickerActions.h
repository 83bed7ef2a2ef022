#pragma once

// What a user does with a record picker, for the toolkit's and the pages' tests: keys go where
// the keyboard sends them (to the popup of found entries while it is shown), clicks through the
// window as the window system delivers them.
#include "tests/support/ModalDialogs.h"
#include "toolkit/Picker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

namespace pickeractions {

// The offscreen platform activates every window it shows, a popup too, and leaves none active
// when the popup closes; a desktop keeps the window active, as the window's shortcuts and the
// focus that a click gives need.
inline void keepTheWindowActive(QWidget* widget) {
    QWidget* window = widget->window();
    if (QApplication::activePopupWidget() || QApplication::activeWindow() == window) return;
    window->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
}

// Where the keyboard sends a key now: to the popup shown (the completer's list takes the keys
// and hands the picker what it does not use itself), else to the widget.
inline QWidget* keyTarget(QWidget* widget) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    keepTheWindowActive(widget);
    return widget;
}

inline void typeAsUser(QWidget* widget, const QString& text) {
    for (QChar c : text)
        typeText(keyTarget(widget), QString(c));
}

inline void keyAsUser(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(keyTarget(widget), key, modifiers);
}

// A click as the window system delivers it, through the window: while a popup is shown it goes
// to the popup, which it closes; some platforms then replay the press on the widget under the
// pointer (not the offscreen one, nor X11).
inline void clickAsUser(QWidget* widget, QPoint at) {
    keepTheWindowActive(widget);
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
    QCoreApplication::processEvents();
}
inline void clickAsUser(QWidget* widget) {
    clickAsUser(widget, widget->rect().center());
}

// A click into the middle of the picker's text.
inline void clickIntoText(TPicker* picker) {
    clickAsUser(picker->lineEdit());
}

// The popup of the entries found as the user types, and the labels it lists.
inline QAbstractItemView* foundEntries(TPicker* picker) {
    return picker->completer()->popup();
}
inline QStringList rowsOf(const QAbstractItemView* view) {
    QStringList rows;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        rows.append(view->model()->index(r, 0).data().toString());
    return rows;
}

// Clicks a row of the popup of found entries.
inline void clickFoundRow(TPicker* picker, int row) {
    QAbstractItemView* found = foundEntries(picker);
    const QModelIndex item = found->model()->index(row, 0);
    found->scrollTo(item);
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, found->visualRect(item).center());
}

} // namespace pickeractions
