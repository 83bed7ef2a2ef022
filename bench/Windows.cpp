/*
 * Builds plain windows to time the editor against and drives windows through the event loop on the
 * calling thread. The window with menus is the help page window with a menu bar added, while the
 * bare one is built separately. Callers own the window returned, and the window owns its tabs and
 * pages.
 */
#include "bench/Windows.h"

#include "app/MainWindow.h"
#include "pages/HelpPage.h"
#include "toolkit/Layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

std::unique_ptr<QWidget> bareWindow() {
    auto window = std::make_unique<QMainWindow>();
    auto* tabs = new QTabWidget;
    for (int i = 0; i < 8; ++i)
        tabs->addTab(new QWidget, QString("Page %1").arg(i + 1));
    window->setCentralWidget(tabs);
    window->resize(612, 492);
    return window;
}

std::unique_ptr<QWidget> bareWindowWithTheHelpPage(const QString& helpText) {
    auto window = std::make_unique<QMainWindow>();
    auto* tabs = new QTabWidget;
    auto* help = new THelpPage;
    help->Memo2->setPlainText(helpText);
    tabs->addTab(help, "HELP");
    // The help page, added first, became current; each insert at i lands before it and shifts it
    // right, so it ends at index 7, still current.
    for (int i = 0; i < 7; ++i)
        tabs->insertTab(i, new QWidget, QString("Page %1").arg(i + 1));
    window->setCentralWidget(tabs);
    window->resize(612, 492);
    return window;
}

std::unique_ptr<QWidget> bareWindowWithTheMenusAndHelpPage(const QString& helpText) {
    std::unique_ptr<QWidget> window = bareWindowWithTheHelpPage(helpText);
    QMenuBar* bar = static_cast<QMainWindow*>(window.get())->menuBar();
    using K = QKeySequence;
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Load\u2026")->setShortcuts(K::Open);
    file->addMenu("Open &Recent");
    file->addAction("&Save")->setShortcuts(K::Save);
    file->addSeparator();
    file->addAction("E&xit")->setShortcuts(K::Quit);
    QMenu* edit = bar->addMenu("E&dit");
    edit->addAction("&Undo")->setShortcuts(K::Undo);
    edit->addAction("&Redo")->setShortcuts({K(Qt::CTRL | Qt::Key_Y), K::Redo});
    QMenu* help = bar->addMenu("&Help");
    help->addAction("&HELP")->setShortcuts(K::HelpContents);
    help->addSeparator();
    help->addAction("&About");
    help->addAction("About &Qt");
    window->setFont(layout::font(13)); // the editor's window font
    // Measured after the menus and font are set, since both decide the bar's height; adding it
    // leaves the tabs their 612 by 492.
    window->resize(612, 492 + bar->heightForWidth(612));
    return window;
}

void showUntilPainted(QWidget& window) {
    PaintSeen seen;
    window.installEventFilter(&seen);
    window.show();
    // The filter sees the paint event before the window handles it, but the flag is tested only
    // once processEvents has returned. The limit counts rounds, not time, as a round with no
    // events pending returns at once.
    for (int round = 0; !seen.painted; ++round) {
        if (round == 100000) {
            std::fprintf(stderr, "the window was never painted\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    window.removeEventFilter(&seen);
}

void openEveryPage(TForm1& window) {
    QTabWidget* tabs = window.TabbedNotebook1;
    const int help = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Handles the events this page has posted before the next page replaces it.
        QCoreApplication::processEvents();
    }
    tabs->setCurrentIndex(help);
    QCoreApplication::processEvents();
}
