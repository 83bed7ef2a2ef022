// The menu bar and what a desktop program's window is expected to do: the standard keys of
// Load, Save and Exit, the recent saves, Undo and Redo that name their step, Help and About,
// a title that names the save, and a file that is no save refused without touching the one open.
#include "pages/KontorPage.h"
#include "pages/ShipPage.h"
#include "save/files/SaveFolders.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

using namespace useractions;

namespace {

// A menu item's text as the user reads it, without its mnemonic's mark.
QString shownText(const QAction* action) {
    return QString(action->text()).remove(QRegularExpression("&(?!&)")).replace("&&", "&");
}

// The Kontor page's All MAX on the first town: one step of the history.
void allMaxOnTheFirstTown(EditorFixture& f) {
    QVERIFY(openPage(*f.form, "Kontor"));
    QVERIFY(pickByKeys(f.form->kontorPage->ComboBoxkontor, 0));
    QTest::mouseClick(f.form->kontorPage->buttonkontormax, Qt::LeftButton);
}

QStringList recentShown(EditorFixture& f) {
    QMenu* recent = f.form->recentMenu;
    emit recent->aboutToShow(); // as when the user opens it
    QStringList shown;
    for (const QAction* a : recent->actions())
        shown.append(a->isEnabled() ? a->data().toString() : shownText(a));
    return shown;
}

} // namespace

class WindowMenusTest : public QObject {
    Q_OBJECT
private slots:
    void theMenusLeaveTheButtonsTheirKeys();
    void standardKeysRunTheCommands_data();
    void standardKeysRunTheCommands();
    void undoAndRedoNameTheirStep();
    void theRecentSavesAreKeptAcrossRuns();
    void aRecentSaveThatIsGoneIsToldAndDropped();
    void theTitleNamesTheSave();
    void aFileThatIsNoSaveKeepsTheOpenSave();
    void helpShowsItsPage();
    void aboutBoxes_data();
    void aboutBoxes();
};

void WindowMenusTest::theMenusLeaveTheButtonsTheirKeys() {
    EditorFixture f;
    const QList<QKeySequence> buttons{QKeySequence(Qt::ALT | Qt::Key_L),
                                      QKeySequence(Qt::ALT | Qt::Key_S),
                                      QKeySequence(Qt::ALT | Qt::Key_E)};
    QStringList titles;
    for (const QAction* menu : f.form->menuBar()->actions()) {
        titles.append(shownText(menu));
        QVERIFY2(!buttons.contains(QKeySequence::mnemonic(menu->text())), qPrintable(menu->text()));
    }
    QCOMPARE(titles, (QStringList{"File", "Edit", "Help"}));
    // The client area below the menu bar is the designed window: the controls keep their places.
    QCOMPARE(f.form->client->geometry().top(), f.form->menuBar()->geometry().bottom() + 1);
    QCOMPARE(f.form->client->size(), QSize(612, 492));
    QCOMPARE(f.form->ButtonLoad->geometry(), QRect(17, 428, 73, 24));
}

void WindowMenusTest::standardKeysRunTheCommands_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("byMenu"); // through the menu, opened by its mnemonic, else the key
    QTest::newRow("Ctrl+S") << QKeySequence(QKeySequence::Save) << false;
    QTest::newRow("File, Save") << QKeySequence(Qt::Key_S) << true;
}

void WindowMenusTest::standardKeysRunTheCommands() {
    QFETCH(QKeySequence, keys);
    QFETCH(bool, byMenu);
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    allMaxOnTheFirstTown(f);
    const QByteArray edited = f.form->image().bytes();
    QVERIFY(edited != original);
    f.form->kontorPage->boxes[0]->setFocus(); // Ctrl+S with the focus in a Kontor box
    if (byMenu) {
        QTest::keyClick(f.form.get(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(f.form->fileMenu->isVisible());
        QTest::keyClick(f.form->fileMenu, keys[0].key());
    } else {
        QTest::keySequence(QApplication::focusWidget(), keys);
    }
    QTRY_COMPARE(f.fileBytes(), edited);
    QVERIFY(f.dialogs.boxes.isEmpty());

    // Ctrl+O runs Load: its dialog, here cancelled; Ctrl+Q closes the window.
    f.dialogs.cancelFile();
    QTest::keySequence(f.form.get(), QKeySequence::Open);
    QCOMPARE(f.dialogs.fileDialogs, QStringList(2, "OpenDialog1")); // the load, then this
    if (!QKeySequence::keyBindings(QKeySequence::Quit).isEmpty()) { // none on Windows: Alt+F4
        QTest::keySequence(f.form.get(), QKeySequence::Quit);
        QVERIFY(!f.form->isVisible());
    }
}

void WindowMenusTest::undoAndRedoNameTheirStep() {
    EditorFixture f(buildSave().bytes);
    QVERIFY(!f.form->undoAction->isEnabled() && !f.form->redoAction->isEnabled());
    QCOMPARE(shownText(f.form->undoAction), "Undo");
    allMaxOnTheFirstTown(f);
    const QString step = "All MAX: all goods of Nordhafen";
    QCOMPARE(shownText(f.form->undoAction), "Undo " + step);
    QVERIFY(f.form->undoAction->isEnabled());
    const QByteArray edited = f.form->image().bytes();
    f.form->undoAction->trigger(); // Edit, Undo
    QVERIFY(f.form->image().bytes() != edited);
    QCOMPARE(shownText(f.form->redoAction), "Redo " + step);
    QCOMPARE(shownText(f.form->undoAction), "Undo");
    f.form->redoAction->trigger();
    QCOMPARE(f.form->image().bytes(), edited);
}

void WindowMenusTest::theRecentSavesAreKeptAcrossRuns() {
    EditorFixture f(buildSave().bytes, false);
    QCOMPARE(recentShown(f), QStringList{"No save loaded yet"});
    QStringList saves;
    for (int i = 0; i < savefolders::RecentCount + 1; ++i) {
        saves.prepend(f.path(QString("save%1.gam").arg(i)));
        QVERIFY(writeFile(saves.first(), buildSave().bytes));
        f.load(saves.first());
    }
    f.load(saves.last()); // loaded again: first, and listed once
    saves.move(saves.size() - 1, 0);
    saves = saves.mid(0, savefolders::RecentCount);
    QCOMPARE(recentShown(f), saves);
    f.restart();
    QCOMPARE(recentShown(f), saves);
    f.form->recentMenu->actions().at(3)->trigger();
    QCOMPARE(f.form->document().path(), saves[3]);
    QCOMPARE(recentShown(f).first(), saves[3]);
    QVERIFY(f.dialogs.boxes.isEmpty());
}

void WindowMenusTest::aRecentSaveThatIsGoneIsToldAndDropped() {
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    const QString gone = f.path("gone.gam");
    QVERIFY(writeFile(gone, original));
    f.load(gone);
    f.load(f.savePath());
    QVERIFY(QFile::remove(gone));
    QCOMPARE(recentShown(f), (QStringList{f.savePath(), gone}));
    f.form->recentMenu->actions().at(1)->trigger();
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not open file !"});
    QCOMPARE(f.dialogs.boxes[0].informative, "there is no such file");
    QCOMPARE(f.form->document().path(), f.savePath());
    QCOMPARE(recentShown(f), QStringList{f.savePath()});
}

void WindowMenusTest::theTitleNamesTheSave() {
    EditorFixture f(buildSave().bytes, false);
    QCOMPARE(f.form->windowTitle(), TForm1::Caption);
    f.load(f.savePath());
    const QString named = TForm1::Caption + " - test.gam";
    QCOMPARE(f.form->windowTitle(), named);
    allMaxOnTheFirstTown(f);
    QCOMPARE(f.form->windowTitle(), named + " *");
    QTest::keySequence(f.form.get(), QKeySequence::Save);
    QCOMPARE(f.form->windowTitle(), named);
}

void WindowMenusTest::aFileThatIsNoSaveKeepsTheOpenSave() {
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    allMaxOnTheFirstTown(f);
    QVERIFY(openPage(*f.form, "Ship"));
    QVERIFY(pickByKeys(f.form->shipPage->ComboBox2, 1));
    const QByteArray edited = f.form->image().bytes();
    const QString title = f.form->windowTitle();
    const QString notes = f.path("notes.txt");
    QVERIFY(writeFile(notes, "my notes on the game\n"));
    f.load(notes);
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not open file !"});
    QVERIFY(f.dialogs.boxes[0].informative.contains("no HAVENTIDE save"));
    QCOMPARE(f.form->image().bytes(), edited);
    QCOMPARE(f.form->document().path(), f.savePath());
    QCOMPARE(f.form->windowTitle(), title);
    QVERIFY(f.form->document().isModified());
    QCOMPARE(f.form->shipPage->ComboBox2->currentIndex(), 1);
    QCOMPARE(f.form->document().currentEntry(TSectionIndex::Picker::Ship), 1);
    QCOMPARE(f.saveAndRead(), edited);
    QVERIFY(!QFile::exists(notes + ".bak"));
    QTest::keySequence(f.form.get(), QKeySequence::Undo); // the history is the save's still
    QCOMPARE(f.form->image().bytes(), original);
}

void WindowMenusTest::helpShowsItsPage() {
    EditorFixture f;
    QVERIFY(openPage(*f.form, "Money"));
    f.form->helpAction->trigger();
    QCOMPARE(f.form->TabbedNotebook1->currentIndex(), 7); // HELP
}

void WindowMenusTest::aboutBoxes_data() {
    QTest::addColumn<int>("key"); // of the item in the Help menu, opened by Alt+H
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("parts");
    // The licences where the installed program has them: beside it on Windows, in the
    // package's copyright file elsewhere.
#ifdef Q_OS_WIN
    const QString licences =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + "\\licences";
#else
    const QString licences = "/share/doc/haventide-editor/copyright";
#endif
    QTest::newRow("About") << int(Qt::Key_A) << "About " + QCoreApplication::applicationName()
                           << QStringList{"version 1.2", "MIT License",
                                          QString("running on Qt ") + qVersion(),
                                          "GNU LGPL version 3", licences};
    QTest::newRow("About Qt") << int(Qt::Key_Q) << "About Qt"
                              << QStringList{QString("uses Qt version ") + qVersion()};
}

void WindowMenusTest::aboutBoxes() {
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QStringList, parts);
    EditorFixture f;
    QTest::keyClick(f.form.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(f.form->helpMenu->isVisible());
    QTest::keyClick(f.form->helpMenu, Qt::Key(key));
    QTRY_COMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, title);
    for (const QString& part : parts)
        QVERIFY2(f.dialogs.boxes[0].text.contains(part), qPrintable(f.dialogs.boxes[0].text));
}

QTEST_MAIN(WindowMenusTest)
#include "tst_windowmenus.moc"
