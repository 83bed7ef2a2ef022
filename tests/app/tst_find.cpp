// Edit ▸ Find… as a user meets it: Ctrl+F opens the box, typing lists the records found by
// their label or a value the page shows, in any case; a result chosen (Enter, a double-click)
// shows its record on its page, chosen in the page's picker; the results follow the edits.
#include "app/FindBox.h"
#include "pages/BuildingsPage.h"
#include "pages/CastlePage.h"
#include "pages/KontorPage.h"
#include "pages/MoneyPage.h"
#include "pages/ShipPage.h"
#include "pages/ShipyardPage.h"
#include "testing/SettledSave.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace useractions;
using fields::RecordKind;

namespace {

// Numbers 0, codes their table's first row, flags false, but for these values, each shown by
// one record alone: ships Seeadler, Morgenwind and Graue Gans; towns Nordhafen, Südmark and
// Kaltenbruck; players Henrike, Jost, Marten and Wiebke.
struct Shown {
    // The kind, `entry` and `key` together pick one field of one record; findSave compares all
    // three.
    RecordKind kind;
    // Zero-based place among the records of its kind: ship 2 is Graue Gans, kontor 1 Südmark,
    // player 3 Wiebke.
    int entry;
    const char* key;
    const char* name; // of a code's row; nullptr: `value`
    // Read only if `name` is null. A flag takes its number here too: 1 is listed as "true".
    qint32 value;
};
// Two of the texts overlap on purpose of the searches: "pirat" is in both Pirat and Piratship, so
// it finds two ships. Holz is a cargo's name here and also the key of a kontor's field, yet "HOLZ"
// is expected to find the cargo alone: keys are not searched.
const Shown Values[] = {
    {RecordKind::Ship, 0, "owner", "Pirat", 0},
    {RecordKind::Ship, 1, "cargo3", "Holz", 0},
    {RecordKind::Ship, 2, "class", "Piratship", 0},
    {RecordKind::Ship, 2, "cannons", nullptr, 47},
    {RecordKind::Kontor, 1, "Holz", nullptr, 201},
    {RecordKind::Yard, 0, "type", "Big Warship", 0},
    {RecordKind::Castle, 1, "area2.unit", "Musketier, blau", 0},
    {RecordKind::Player, 3, "allBuildings", nullptr, 1},
};

// The values go by position, not by name: with other `ships` given, the first of them still has
// the owner Pirat and the third still has 47 cannons.
QByteArray findSave(const QList<QByteArray>& ships = SavePlan().ships) {
    SavePlan plan;
    plan.ships = ships;
    // The function is asked for the number of a field. For a code it gives the row that bears the
    // name, so a name in Values must be in that field's code table, as the result of rowNamed is
    // dereferenced at once.
    return settledSave(plan, [](RecordKind kind, int entry, const fields::Field& f) {
        for (const Shown& v : Values)
            if (v.kind == kind && v.entry == entry && f.key == QLatin1String(v.key))
                return v.name ? *f.codes->rowNamed(QString::fromUtf8(v.name)) : v.value;
        return 0;
    });
}

// Leads from the object name in a test row to the document's own index for that picker. A picker
// named in aChosenResultShowsItsRecord_data has to be listed here, since the test uses the entry
// it finds without checking for the end.
const std::pair<TSectionIndex::Picker, const char*> Pickers[] = {
    {TSectionIndex::Picker::Kontor, "ComboBoxkontor"},
    {TSectionIndex::Picker::Ship, "ComboBox2"},
    {TSectionIndex::Picker::Yard, "ComboBoxshipyard"},
    {TSectionIndex::Picker::Castle, "ComboBoxcastle"}};

// Drives the find box through key and mouse events and reads back what it lists. pressCtrlF must
// have found the box before any other method is called, as they all go through `box_`. The fixture
// has to outlive the user, which holds just a reference to it.
class User {
public:
    explicit User(EditorFixture& f) : f_(f) {}

    // Sends the keys to the main window, not to the box, and then looks the box up among the
    // window's children. Returns null if there is none; a box found earlier is then kept in
    // `box_`.
    TFindBox* pressCtrlF() {
        QTest::keyClick(f_.form.get(), Qt::Key_F, Qt::ControlModifier);
        auto* box = f_.form->findChild<TFindBox*>("findBox");
        if (box) box_ = box;
        return box;
    }
    QLineEdit* text() const { return box_->findChild<QLineEdit*>("findText"); }
    QTableView* results() const { return box_->findChild<QTableView*>("findResults"); }
    QString summary() const { return box_->findChild<QLabel*>("findSummary")->text(); }
    void type(const QString& typed) {
        // With the old text selected, the first letter typed replaces it. For an empty `typed` no
        // key is sent, so the old text stays.
        text()->selectAll();
        // QTest::keyClicks takes ASCII; a letter beyond it comes as its text alone.
        if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; }))
            QTest::keyClicks(text(), typed);
        else
            typeText(text(), typed);
    }
    // Each result as "kind | label | field | value".
    QStringList rows() const {
        QStringList l;
        // Reads the model rather than the view, so results scrolled out of sight count too. A row
        // comes out as, say, "ship | Graue Gans | cannons | 47".
        const QAbstractItemModel* m = results()->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < m->columnCount(); ++column)
                cells.append(m->index(row, column).data().toString());
            l.append(cells.join(" | "));
        }
        return l;
    }
    // Chooses the result of `row` in the way named.
    void choose(const QString& how, int row) {
        QTableView* view = results();
        // Column 1 holds the record's label. The index serves the two ways that act on the table;
        // Enter in the text uses only the number of the row.
        const QModelIndex index = view->model()->index(row, 1);
        if (how == "Enter in the text") {
            // Enter alone chooses the first; the arrow keys move through the results.
            for (int i = 0; i < row; ++i)
                QTest::keyClick(text(), Qt::Key_Down);
            // For row 1 this follows a single Down. The Down keys and Return all go to the text
            // box, so the focus need not leave it.
            QTest::keyClick(text(), Qt::Key_Return);
        } else if (how == "double-click") {
            // A click, then the second press that makes it a double-click.
            view->scrollTo(index);
            // visualRect is in the viewport's coordinates, so the clicks go to the viewport too.
            // Scrolling comes first because the rectangle of a row out of sight would lie outside
            // it.
            const QPoint at = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else if (how == "Enter in the results") {
            // Return goes to the table itself, so the row must be made current beforehand; the
            // text box has no part in this way.
            view->setFocus();
            view->setCurrentIndex(index);
            QTest::keyClick(view, Qt::Key_Return);
        }
    }

private:
    EditorFixture& f_;
    // Null until pressCtrlF finds the box. It is a child of the window and not owned here.
    TFindBox* box_ = nullptr;
};

} // namespace

// Each test builds its own fixture and save, so no edit or open box carries over from one test, or
// one data row, to the next.
class FindTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlFOpensTheBoxAndEscapeClosesIt();
    void typingListsTheRecordsFound_data();
    void typingListsTheRecordsFound();
    void aChosenResultShowsItsRecord_data();
    void aChosenResultShowsItsRecord();
    void theResultsFollowTheEdits();
    void theResultsFollowALoad();
};

void FindTest::ctrlFOpensTheBoxAndEscapeClosesIt() {
    EditorFixture f(findSave());
    User user(f);
    QCOMPARE(f.form->findChild<QAction*>("findAction")->shortcut(), QKeySequence::Find);
    TFindBox* box = user.pressCtrlF();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // A window becomes active only once the window system says so, hence the wait; focusWidget
    // tells of the active window, and asked too early it could not name the text box.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
    QCOMPARE(QApplication::focusWidget(), user.text());
    // Typed into whatever has the focus, not into text(), to show that the user can type right
    // after Ctrl+F.
    QTest::keyClicks(QApplication::focusWidget(), "gans");
    QCOMPARE(user.rows().size(), 1);

    QTest::keyClick(user.text(), Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    // Opened again with its text kept and selected: typing replaces it.
    f.activate();
    // The same object comes back: Escape hides the box and does not destroy it, which is how text
    // and results are kept.
    QCOMPARE(user.pressCtrlF(), box);
    QVERIFY(box->isVisible());
    QCOMPARE(user.text()->selectedText(), "gans");
    QCOMPARE(user.rows().size(), 1);
}

void FindTest::typingListsTheRecordsFound_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");

    // A record found by its label has "label" in the field column and the label again as its
    // value.
    const QString seeadler = "ship | Seeadler | label | Seeadler";
    QTest::newRow("a ship's name") << "seeadler" << QStringList{seeadler};
    QTest::newRow("case ignored") << "SEEadler" << QStringList{seeadler};
    QTest::newRow("a code by its name")
        << "pirat"
        << QStringList{"ship | Seeadler | owner | Pirat", "ship | Graue Gans | class | Piratship"};
    QTest::newRow("a cargo") << "HOLZ" << QStringList{"ship | Morgenwind | cargo3 | Holz"};
    QTest::newRow("a number") << "47" << QStringList{"ship | Graue Gans | cannons | 47"};
    QTest::newRow("a good's amount") << "201" << QStringList{"kontor | S\u00fcdmark | Holz | 201"};
    QTest::newRow("a town's name, case ignored")
        << "S\u00dcD" << QStringList{"kontor | S\u00fcdmark | label | S\u00fcdmark"};
    // YARD and CASTLE stand for labels known only once the save is loaded; the test puts them in.
    QTest::newRow("a yard's type") << "big war" << QStringList{"yard | YARD | type | Big Warship"};
    QTest::newRow("a castle's unit")
        << "musketier" << QStringList{"castle | CASTLE | area2.unit | Musketier, blau"};
    QTest::newRow("a player") << "wiebke" << QStringList{"player | Wiebke | label | Wiebke"};
    QTest::newRow("a player's flag")
        << "true" << QStringList{"player | Wiebke | allBuildings | true"};
    QTest::newRow("nothing") << "zzz" << QStringList{};
}

void FindTest::typingListsTheRecordsFound() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    EditorFixture f(findSave());
    User user(f);
    QVERIFY(user.pressCtrlF());
    user.type(typed);
    // The yards and castles are labelled by their first bytes, as their pickers show them.
    rows.replaceInStrings("YARD", f.find<TPicker>("ComboBoxshipyard")->itemText(0));
    // Item 0 for the yard and item 1 for the castle are the entries that Values gives a type and a
    // unit.
    rows.replaceInStrings("CASTLE", f.find<TPicker>("ComboBoxcastle")->itemText(1));
    QCOMPARE(user.rows(), rows);
    // Three wordings, by the number of rows: none quotes the typed text, one is in the singular,
    // and "pirat" gives "2 records found."
    QCOMPARE(user.summary(), rows.isEmpty()     ? "No record contains \u201c" + typed + "\u201d."
                             : rows.size() == 1 ? QString("1 record found.")
                                                : QString("%1 records found.").arg(rows.size()));
}

void FindTest::aChosenResultShowsItsRecord_data() {
    QTest::addColumn<QString>("typed");
    // Place in the list of results, not in the picker: for "pirat", row 1 is Graue Gans, which is
    // `entry` 2 among the ships.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("picker"); // empty: the page has none (the players')
    QTest::addColumn<int>("entry");

    QTest::newRow("a ship by Enter") << "gans" << 0 << "Enter in the text"
                                     << "Ship"
                                     << "ComboBox2" << 2;
    QTest::newRow("a ship by a double-click") << "pirat" << 1 << "double-click"
                                              << "Ship"
                                              << "ComboBox2" << 2;
    QTest::newRow("a ship by the arrows and Enter") << "pirat" << 1 << "Enter in the text"
                                                    << "Ship"
                                                    << "ComboBox2" << 2;
    QTest::newRow("a ship by Enter in the results") << "holz" << 0 << "Enter in the results"
                                                    << "Ship"
                                                    << "ComboBox2" << 1;
    QTest::newRow("a kontor") << "201" << 0 << "double-click"
                              << "Kontor"
                              << "ComboBoxkontor" << 1;
    QTest::newRow("a yard") << "big war" << 0 << "Enter in the text"
                            << "Shipyard"
                            << "ComboBoxshipyard" << 0;
    QTest::newRow("a castle") << "musketier" << 0 << "Enter in the text"
                              << "Castle"
                              << "ComboBoxcastle" << 1;
    // The page depends on the field found, not on the kind alone: a player's name leads to Money,
    // the allBuildings flag to Buildings.
    QTest::newRow("a player's money") << "henrike" << 0 << "Enter in the text"
                                      << "Money" << QString() << 0;
    QTest::newRow("a player's permission") << "true" << 0 << "double-click"
                                           << "Buildings" << QString() << 3;
}

void FindTest::aChosenResultShowsItsRecord() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(QString, page);
    QFETCH(QString, picker);
    QFETCH(int, entry);
    EditorFixture f(findSave());
    User user(f);
    TFindBox* box = user.pressCtrlF();
    QVERIFY(box);
    user.type(typed);
    user.choose(how, row);

    QTabWidget* tabs = f.form->TabbedNotebook1;
    QCOMPARE(tabs->tabText(tabs->currentIndex()), page);
    QVERIFY(box->isVisible()); // it stays open for the next result
    if (picker.isEmpty()) return;
    // Chosen as the user chooses it there: the picker names it, the page shows it.
    auto* p = f.find<TPicker>(picker.toLatin1().constData());
    QCOMPARE(p->currentIndex(), entry);
    QCOMPARE(p->currentText(), p->itemText(entry));
    // The picker's index could be right while the document still points elsewhere, so its current
    // entry is compared as well: "ComboBox2" gives Picker::Ship, whose entry must be 2 for Graue
    // Gans.
    const auto pickerKind = std::find_if(std::begin(Pickers), std::end(Pickers),
                                         [&](const auto& k) { return picker == k.second; });
    QCOMPARE(f.form->document().currentEntry(pickerKind->first), entry);
}

void FindTest::theResultsFollowTheEdits() {
    EditorFixture f(findSave());
    User user(f);
    QVERIFY(user.pressCtrlF());
    // Finds the two ships whose owner was left at the first row, "Player 0"; Seeadler belongs to
    // Pirat. The players themselves are not listed, so the kind column is not searched.
    user.type("player");
    QCOMPARE(user.rows(), (QStringList{"ship | Morgenwind | owner | Player 0",
                                       "ship | Graue Gans | owner | Player 0"}));
    user.choose("Enter in the text", 1); // Graue Gans on the Ship page
    TShipPage* ship = f.form->shipPage;
    QCOMPARE(ship->ComboBox2->currentText(), "Graue Gans");
    QCOMPARE(ship->cannon->text(), "47"); // the page shows the ship chosen

    // "Player 2" still contains "player", so the row stays and only its value changes. Nothing is
    // typed again from here on: the box has to notice the edits itself.
    clickBox(ship->ownerButtons[2]); // Player 2
    QCOMPARE(user.rows(), (QStringList{"ship | Morgenwind | owner | Player 0",
                                       "ship | Graue Gans | owner | Player 2"}));
    clickBox(ship->ownerButtons[5]); // Pirat: no longer found
    QCOMPARE(user.rows(), QStringList{"ship | Morgenwind | owner | Player 0"});
    QCOMPARE(user.summary(), "1 record found.");
    // The undo key is meant for the main window, so that is made active first. One undo takes back
    // the last click alone: the owner is Player 2 again, not Player 0.
    f.activate();
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(user.rows(), (QStringList{"ship | Morgenwind | owner | Player 0",
                                       "ship | Graue Gans | owner | Player 2"}));
}

void FindTest::theResultsFollowALoad() {
    EditorFixture f(findSave());
    User user(f);
    QVERIFY(user.pressCtrlF());
    user.type("wind");
    QCOMPARE(user.rows(), QStringList{"ship | Morgenwind | label | Morgenwind"});
    // "wind" stays in the box during the load. Morgenwind must go, and Nordwind and Westwind
    // appear; Seeadler, in both saves, matches in neither.
    QVERIFY(writeFile(f.path("other.gam"), findSave({"Nordwind", "Seeadler", "Westwind"})));
    f.load(f.path("other.gam"));
    QCOMPARE(user.rows(), (QStringList{"ship | Nordwind | label | Nordwind",
                                       "ship | Westwind | label | Westwind"}));
}

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FindTest)
#include "tst_find.moc"
