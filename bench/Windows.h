#pragma once

#include <QEvent>
#include <QWidget>
#include <memory>

// The reference window: a bare QMainWindow the size of the editor's, holding a QTabWidget of
// eight empty pages.
std::unique_ptr<QWidget> bareWindow();

// The bare window with the editor's own HELP page, showing `helpText`, as its current page:
// what the editor's first paint draws beyond the bare window, apart from the window's buttons.
std::unique_ptr<QWidget> bareWindowWithTheHelpPage(const QString& helpText);

// That window with a menu bar of the editor's menus, commands and keys, in the editor's window
// font: the reference of the editor's start-up.
std::unique_ptr<QWidget> bareWindowWithTheMenusAndHelpPage(const QString& helpText);

// Notes that a widget it watches got a paint event.
class PaintSeen : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Shows the window and runs the event loop until its first paint event has been handled.
void showUntilPainted(QWidget& window);

// Opens every page of the editor's notebook once, as a user clicking through the tabs, and
// returns to the HELP page: the pages make their controls when first opened.
class TForm1;
void openEveryPage(TForm1& window);

// Dialogs answered as soon as they are shown: the tests' polling would add its interval.
inline constexpr int AnswerAtOnce = 0;
