// Edit ▸ Check… as a user meets it: opened from the Edit menu, a window beside the pages with
// the count of the findings and notes of haventide-cli check at its top and one row each of
// kind, record, field and finding; a row chosen (Enter, a double-click) shows its record on its
// page, chosen in the page's picker; the rows follow an edit, its undo, a reload when another
// program wrote the save, a restored version, a load; closed, it follows nothing and is made
// anew when it opens again.
#include "app/CheckView.h"
#include "pages/CastlePage.h"
#include "pages/KontorPage.h"
#include "pages/ShipPage.h"
#include "save/records/Goods.h"
#include "save/records/Ship.h"
#include "testing/SaveBuilder.h"
#include "testing/SettledSave.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"
#include "toolkit/VersionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace useractions;

namespace {

// Three towns, three ships, two yards, two castles and four players whose every value a page
// shows as the save holds it, but for what `known` puts in.
QByteArray checkedSave(bool known = true) {
    SaveLayout l = cleanSave();
    if (!known) return l.bytes;
    // Südmark's Holz stock word 321, no whole amount; Morgenwind's owner 9, outside the table;
    // Morgenwind's 150 cannons, which no page sets; player 3's money of 8,000,000, which no
    // bar sets; player 4's permission bytes neither all set nor all clear.
    l.setWord(l.kontorRecord(1) + goods::stockWordField(goods::Holz), 321);
    l.setByte(l.shipRecord(1) + ship::OwnerField, 9);
    l.setByte(l.shipRecord(1) + ship::CannonField, 150);
    l.setInt32(l.playerRecord(2), 8'000'000);
    l.setByte(l.playerRecord(3) + 52, 0xff);
    return l.bytes;
}

const QString Holz = "kontor | 2 \"S\u00fcdmark\" | Holz = 321 | the page shows 10 and would "
                     "store it as 40 01 when Enter stores all 23 goods";
const QString Owner = "ship | 2 \"Morgenwind\" | owner = 9 | code 9 is not in the table of owner";
const QString Cannons = "ship | 2 \"Morgenwind\" | cannons = 150 | note: the page shows 150, "
                        "outside the 0 to 99 it sets, and stores it back unchanged";
const QString Money = "player | 3 \"Marten\" | money = 8000000 | note: the page shows 8000000, "
                      "outside the 0 to 2000000 it sets, and stores it back unchanged";
const QString Buildings =
    "player | 4 \"Wiebke\" | allBuildings = ff 00 00 00 00 00 00 00 | note: the page shows "
    "false and would store it as 00 00 00 00 00 00 00 00, but only a store of this control "
    "itself does so";
const QStringList Known{Holz, Owner, Cannons, Money, Buildings};

class User {
public:
    explicit User(EditorFixture& f) : f_(f) {}

    // Edit ▸ Check… through the menu's mnemonics.
    TCheckView* openCheck() {
        f_.activate();
        QTest::keyClick(f_.form.get(), Qt::Key_D, Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return f_.form->editMenu->isVisible(); })) return nullptr;
        QTest::keyClick(f_.form->editMenu, Qt::Key_K);
        view_ = f_.form->findChild<TCheckView*>("checkView");
        return view_ && view_->isVisible() ? view_ : nullptr;
    }
    QString count() const { return view_->findChild<QLabel*>("checkCount")->text(); }
    QTableView* table() const { return view_->findChild<QTableView*>("checkRows"); }
    // Each row as "kind | record | field | finding".
    QStringList rows() const {
        QStringList l;
        const QAbstractItemModel* m = table()->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < m->columnCount(); ++column)
                cells.append(m->index(row, column).data().toString());
            l.append(cells.join(" | "));
        }
        return l;
    }
    // Chooses the row in the way named.
    void choose(const QString& how, int row) {
        QTableView* view = table();
        const QModelIndex index = view->model()->index(row, 1);
        view->scrollTo(index);
        if (how == "double-click") {
            const QPoint at = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else { // the arrow keys from the first row, then Enter
            view->setFocus();
            view->setCurrentIndex(view->model()->index(0, 0));
            for (int i = 0; i < row; ++i)
                QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
        }
    }

private:
    EditorFixture& f_;
    TCheckView* view_ = nullptr;
};

} // namespace

class CheckViewTest : public QObject {
    Q_OBJECT
private slots:
    void theMenuOpensTheCheck();
    void aChosenRowShowsItsRecord_data();
    void aChosenRowShowsItsRecord();
    void aListOrSectionRowShowsItsPage();
    void theRowsFollowAnEditAndItsUndo();
    void theRowsFollowAReload();
    void theRowsFollowARestoredVersion();
    void theRowsFollowALoad();
    void closedItIsMadeAnewWhenOpened();
};

void CheckViewTest::theMenuOpensTheCheck() {
    EditorFixture f(checkedSave());
    auto* action = f.form->findChild<QAction*>("checkAction");
    QVERIFY(action);
    QCOMPARE(action->text(), "Chec&k\u2026");
    QVERIFY(f.form->editMenu->actions().contains(action));
    User user(f);
    TCheckView* view = user.openCheck();
    QVERIFY(view);
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }));
    QCOMPARE(QApplication::focusWidget(), user.table());
    QCOMPARE(view->windowTitle(), "Check");
    QCOMPARE(user.count(), "2 findings and 3 notes");
    QCOMPARE(user.rows(), Known);
    QCOMPARE(user.table()->model()->headerData(3, Qt::Horizontal).toString(), "Finding");

    QTest::keyClick(user.table(), Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    QCOMPARE(user.openCheck(), view); // the same window again
    QCOMPARE(user.rows(), Known);
}

void CheckViewTest::aChosenRowShowsItsRecord_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("picker"); // empty: the page has none (the players')
    QTest::addColumn<int>("entry");

    QTest::newRow("a kontor's finding by a double-click") << 0 << "double-click"
                                                          << "Kontor"
                                                          << "ComboBoxkontor" << 1;
    QTest::newRow("a ship's finding by Enter") << 1 << "Enter"
                                               << "Ship"
                                               << "ComboBox2" << 1;
    QTest::newRow("a ship's note by the arrows and Enter") << 2 << "Enter"
                                                           << "Ship"
                                                           << "ComboBox2" << 1;
    QTest::newRow("a player's money") << 3 << "double-click"
                                      << "Money" << QString() << 2;
    QTest::newRow("a player's permission") << 4 << "Enter"
                                           << "Buildings" << QString() << 3;
}

void CheckViewTest::aChosenRowShowsItsRecord() {
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(QString, page);
    QFETCH(QString, picker);
    QFETCH(int, entry);
    EditorFixture f(checkedSave());
    User user(f);
    TCheckView* view = user.openCheck();
    QVERIFY(view);
    user.choose(how, row);

    QTabWidget* tabs = f.form->TabbedNotebook1;
    QCOMPARE(tabs->tabText(tabs->currentIndex()), page);
    QVERIFY(view->isVisible()); // it stays open for the next row
    QCOMPARE(user.table()->currentIndex().row(), row);
    if (picker.isEmpty()) return;
    // Chosen as the user chooses it there: the picker names it, the page shows it.
    auto* p = f.find<TPicker>(picker.toLatin1().constData());
    QCOMPARE(p->currentIndex(), entry);
    QCOMPARE(p->currentText(), p->itemText(entry));
    if (page == "Ship") QCOMPARE(f.form->shipPage->cannon->text(), "150");
}

void CheckViewTest::aListOrSectionRowShowsItsPage() {
    QByteArray save = checkedSave(false);
    save.truncate(save.indexOf("SIEDLE")); // the castle list runs to the end of the file
    EditorFixture f(save);
    User user(f);
    QVERIFY(user.openCheck());
    QCOMPARE(user.rows().size(), 1);
    QVERIFY2(user.rows()[0].startsWith("castle | list |  | not the list the save format "
                                       "describes, so it is shown, never written: "),
             qPrintable(user.rows()[0]));
    QCOMPARE(user.count(), "1 finding");
    user.choose("double-click", 0);
    QTabWidget* tabs = f.form->TabbedNotebook1;
    QCOMPARE(tabs->tabText(tabs->currentIndex()), "Castle");
    QVERIFY(!f.form->document().currentEntry(TSectionIndex::Picker::Castle)); // none chosen
}

void CheckViewTest::theRowsFollowAnEditAndItsUndo() {
    EditorFixture f(checkedSave());
    User user(f);
    QVERIFY(user.openCheck());
    user.choose("Enter", 1); // Morgenwind on the Ship page
    TShipPage* ship = f.form->shipPage;
    QCOMPARE(ship->ComboBox2->currentText(), "Morgenwind");

    clickBox(ship->ownerButtons[2]); // Player 2: the owner is in the table
    QTRY_COMPARE(user.rows(), (QStringList{Holz, Cannons, Money, Buildings}));
    QCOMPARE(user.count(), "1 finding and 3 notes");
    QTest::mouseClick(ship->buttoncannonmax, Qt::LeftButton); // 99 cannons
    QTRY_COMPARE(user.rows(), (QStringList{Holz, Money, Buildings}));

    // On the Kontor page: All MAX stores Südmark's goods as whole amounts.
    QVERIFY(openPage(*f.form, "Kontor"));
    QVERIFY(pickByKeys(f.form->kontorPage->ComboBoxkontor, 1));
    QTest::mouseClick(f.form->kontorPage->buttonkontormax, Qt::LeftButton);
    QTRY_COMPARE(user.rows(), (QStringList{Money, Buildings}));
    QCOMPARE(user.count(), "No findings; 2 notes");

    f.activate();
    for (int undo = 0; undo < 3; ++undo)
        QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(user.rows(), Known);
    QTest::keyClick(f.form.get(), Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(user.rows(), (QStringList{Holz, Cannons, Money, Buildings}));
}

void CheckViewTest::theRowsFollowAReload() {
    EditorFixture f(checkedSave());
    User user(f);
    QVERIFY(user.openCheck());
    QCOMPARE(user.rows(), Known);
    // The game saves the file while nothing is unsaved: the editor loads it again at once.
    QVERIFY(writeFile(f.savePath(), checkedSave(false)));
    QTRY_COMPARE_WITH_TIMEOUT(f.form->image().bytes(), checkedSave(false), 5000);
    QTRY_COMPARE(user.rows(), QStringList{});
    QCOMPARE(user.count(), "No findings and no notes: the check finds nothing.");
}

void CheckViewTest::theRowsFollowARestoredVersion() {
    EditorFixture f(checkedSave());
    User user(f);
    // The owner set and saved: the save as loaded is kept as a version.
    QVERIFY(openPage(*f.form, "Ship"));
    QVERIFY(pickByKeys(f.form->shipPage->ComboBox2, 1));
    clickBox(f.form->shipPage->ownerButtons[2]);
    f.saveAndRead();
    QVERIFY(user.openCheck());
    QCOMPARE(user.rows(), (QStringList{Holz, Cannons, Money, Buildings}));

    f.form->findChild<QAction*>("versionsAction")->trigger();
    auto* versions = f.form->findChild<TVersionsDialog*>("versionsDialog");
    QVERIFY(versions);
    versions->versionsList->setCurrentItem(versions->versionsList->topLevelItem(0));
    QTest::mouseClick(versions->restoreVersion, Qt::LeftButton);
    QCOMPARE(f.form->image().bytes(), checkedSave());
    QTRY_COMPARE(user.rows(), Known);
    versions->close();
    f.activate();
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(user.rows(), (QStringList{Holz, Cannons, Money, Buildings}));
}

void CheckViewTest::theRowsFollowALoad() {
    EditorFixture f(checkedSave());
    User user(f);
    QVERIFY(user.openCheck());
    QVERIFY(writeFile(f.path("other.gam"), checkedSave(false)));
    f.load(f.path("other.gam"));
    QTRY_COMPARE(user.rows(), QStringList{});
    f.load(f.savePath());
    QTRY_COMPARE(user.rows(), Known);
}

void CheckViewTest::closedItIsMadeAnewWhenOpened() {
    EditorFixture f(checkedSave());
    User user(f);
    TCheckView* view = user.openCheck();
    QVERIFY(view);
    view->close();
    QVERIFY(openPage(*f.form, "Ship"));
    QVERIFY(pickByKeys(f.form->shipPage->ComboBox2, 1));
    clickBox(f.form->shipPage->ownerButtons[2]);
    QCOMPARE(user.rows(), Known); // closed, it follows nothing
    QCOMPARE(user.openCheck(), view);
    QCOMPARE(user.rows(), (QStringList{Holz, Cannons, Money, Buildings})); // made anew at once
    QCOMPARE(user.count(), "1 finding and 3 notes");
}

QTEST_MAIN(CheckViewTest)
#include "tst_checkview.moc"
