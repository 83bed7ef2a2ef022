// The Ship page as a user meets it: choosing a ship, cargo into a cargo place, the two MAX
// buttons, owner and class; every action checked against the bytes of the saved file.
#include "pages/ShipPage.h"
#include "save/records/Cargo.h"
#include "testing/SaveBuilder.h"
#include "tests/support/UserActions.h"
#include "tests/toolkit/PickerActions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace useractions;
using namespace pickeractions;

namespace {

// One row per test ship, used twice: shipSave writes the values into the file, and the tests
// compare against the same row afterwards. choosingAShipShowsIt_data and
// nameInAnyCaseChoosesTheShip_data spell out captions and numbers by hand, so a changed row needs
// those tables changed too.
struct ShipFields {
    quint16 energy;
    quint8 cannons, shipClass, owner;
    std::array<quint16, 8> cargo;
};

// The ships of the test save. Amount words and the last four bytes of each slot are odd
// values, so that a store shows in them.
const ShipFields Ships[] = {
    {20000, 7, 23, 1, {0x07D1, 0x0961, 0, 0x26AF, 0x05DD, 0x0201, 0x0207, 0}},
    {0xFFFF, 255, 22, 4, {0x0433, 0, 0x0215, 0x01F9, 0x020F, 0x26BB, 0x05E7, 0x0965}},
    {0, 0, 27, 5, {0x0965, 0x01F5, 0x0211, 0x05E9, 0x0205, 0x01FB, 0x05E3, 0x020D}},
    {1234, 12, 40, 9, {1234, 0x0100, 0x0203, 0x05E1, 0x26B3, 0x26B7, 0x05DF, 0x05E5}},
};
// Taken from the table, so a new row is written by shipSave without further edits. The list of
// names in shipSave has to grow with it, because the loop there asks for a ship record per row and
// choosingAShipShowsIt expects as many picker entries.
constexpr int ShipCount = int(std::size(Ships));

// Lets buildSave lay out the file first and then overwrites single fields at fixed offsets from
// each ship's record: energy as a word at 60, cannons at 66, class at 72 and owner at 75, one byte
// each.
SaveLayout shipSave() {
    SavePlan plan;
    plan.ships = {"Seeadler", "Morgenwind", "Graue Gans", "Hoffnung"};
    SaveLayout l = buildSave(plan);
    for (int s = 0; s < ShipCount; ++s) {
        const qint32 r = l.shipRecord(s);
        l.setWord(r + 60, Ships[s].energy);
        l.setByte(r + 66, Ships[s].cannons);
        l.setByte(r + 72, Ships[s].shipClass);
        l.setByte(r + 75, Ships[s].owner);
        for (int k = 0; k < 8; ++k) {
            // Slots are 8 bytes apart from offset 372: k = 0 gives 372 and k = 7 gives 428, so the
            // last slot ends at 436, which is also the distance between two ship records.
            // ShipDriver::slot computes the same address from a place counted from 1.
            const qint32 slot = r + 372 + 8 * k;
            l.setWord(slot, Ships[s].cargo[k]);
            // The amounts run from 0x1111 in the first slot to 0x8888 in the last. None of them is
            // 1616 or 0, the two values a cargo store writes, so a rewritten amount word can be
            // told from an untouched one.
            l.setWord(slot + 2, quint16(0x1111 * (k + 1)));
            // These four bytes differ from slot to slot and lie outside what cargoStore allows, so
            // a store that writes too far, or copies one slot onto another, is noticed.
            l.setInt32(slot + 4, 0x0A0B0C00 + k);
        }
    }
    return l;
}

// Reads a word with its low byte first: the bytes D1 07 give 0x07D1. The casts to quint8 matter
// because char may be signed, and 0xD1 would then be widened to a negative number that sets the
// high bits too. Both at and at + 1 must lie inside the file.
quint16 wordAt(const QByteArray& file, qint64 at) {
    return quint16(quint8(file[at]) | quint8(file[at + 1]) << 8);
}

// Joins the captions of the checked buttons. An empty result means that none is checked, and two
// buttons checked at once give a joined text that equals no expected caption, so one comparison
// also tests that the choice is exclusive.
QString checkedCaption(const auto& buttons) {
    QString c;
    for (const TRadioButton* b : buttons)
        if (b->isChecked()) c += b->text();
    return c;
}

// Holds an editor with a save loaded next to the untouched layout of that save. Tests act through
// the page, save, and compare the file with layout.bytes; the offsets come from the layout and not
// from the editor, so both sides stay independent.
struct ShipDriver {
    explicit ShipDriver(const SaveLayout& save = shipSave()) : layout(save), f(save.bytes) {
        page = f.form->shipPage;
        openPage(*f.form, "Ship");
    }
    // The entry counts from 0 and is at the same time the index into Ships, because the picker
    // lists the ships in the order of the save.
    void chooseShip(int entry) { pickByKeys(page->ComboBox2, entry); }
    qint32 record(int ship) const { return layout.shipRecord(ship); }
    // The place counts from 1, as in the captions of the cargo places: place 1 lies at 372 and
    // place 8 at 428. The page's RadioButton and cargopos arrays count from 0, so tests that use
    // both subtract 1 there.
    qint32 slot(int ship, int place) const { return record(ship) + 372 + 8 * (place - 1); }
    // What a store of the cargo may write: the cannon count and the first four bytes of
    // each slot.
    QList<qint64> cargoStore(int ship) const {
        // The list holds 33 offsets: the cannon byte and 8 times 4 slot bytes. It says what may
        // change, not what must, so callers check the values themselves as well.
        QList<qint64> s{record(ship) + 66};
        for (int place = 1; place <= 8; ++place)
            s += offsets(slot(ship, place), 4);
        return s;
    }
    TRadioButton* button(const char* name) const { return f.find<TRadioButton>(name); }
    // The user clicks into the ship picker, selects its text and types over it.
    void typeIntoShipPicker(const QString& text) const {
        TPicker* picker = page->ComboBox2;
        clickIntoText(picker);
        // Selecting and deleting first makes the typed text stand alone. Typed straight after the
        // click, it could end up inside the label that is already there.
        keyAsUser(picker, Qt::Key_A, Qt::ControlModifier);
        keyAsUser(picker, Qt::Key_Delete);
        typeAsUser(picker, text);
    }
    // Cannon MAX clicked as a user clicks it: the click takes the focus first. A click that
    // only closes the popup of found ships (where the platform does not replay it on the
    // button) does nothing else, and the user clicks again.
    void clickCannonMax() const {
        // The popup state and the cannon count are read before the click, since the click closes
        // the popup and may change the count.
        const bool popup = foundEntries(page->ComboBox2)->isVisible();
        const QString cannons = page->cannon->text();
        clickAsUser(page->buttoncannonmax);
        // A second click is allowed only if the popup was open and the button did not get the
        // focus. Without an open popup, a click that misses the button is not repeated and fails
        // at the last check.
        if (popup && !page->buttoncannonmax->hasFocus()) {
            QVERIFY(!foundEntries(page->ComboBox2)->isVisible());
            QCOMPARE(page->cannon->text(), cannons);
            clickAsUser(page->buttoncannonmax);
        }
        // QVERIFY returns from the function it stands in, so a failure here marks the test as
        // failed but the calling test runs on to its next line.
        QVERIFY(page->buttoncannonmax->hasFocus());
    }

    // The save as it was loaded. It serves as the state before the action in the comparisons and
    // as the source of record offsets, so a test must not change it.
    SaveLayout layout;
    EditorFixture f;
    // Borrowed from the form inside f, and so usable only as long as f lives.
    TShipPage* page;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data is not a test itself but fills
// the rows for the slot of the same name, which then runs once per row. Each test builds its own
// editor, so none depends on what another left behind.
class ShipPageTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void nothingOfTheLayoutIsCut();
    void choosingAShipShowsIt_data();
    void choosingAShipShowsIt();
    void codesOutsideTheTables();
    void cargoChoice_data();
    void cargoChoice();
    void typedCargoText_data();
    void typedCargoText();
    void cannonMax();
    void typedTextNamingNoShipIsPutBack_data();
    void typedTextNamingNoShipIsPutBack();
    void typedNameOfAnotherShip_data();
    void typedNameOfAnotherShip();
    void nameInAnyCaseChoosesTheShip_data();
    void nameInAnyCaseChoosesTheShip();
    void partOfANameListsTheShipsContainingIt();
    void focusOutPutsBackTheLabelOrThePrompt();
    void undoAndRedoWithTheFocusInTheShipPicker();
    void cargoStoreTakesTheStoredCannonCount();
    void energyMaxShowsTheShipAgain();
    void ownerAndClassClicks_data();
    void ownerAndClassClicks();
    void loadResetsThePage();
};

// Uses a bare EditorFixture instead of ShipDriver. The picker shows its own prompt here, while it
// shows SELECT in the tests that have loaded a save. The leading blanks belong to both prompts and
// are compared too.
void ShipPageTest::startState() {
    EditorFixture f;
    QVERIFY(openPage(*f.form, "Ship"));
    TShipPage* page = f.form->shipPage;
    QCOMPARE(page->ComboBox2->currentText(), "              Ship");
    QCOMPARE(page->cbCargo->currentText(), "               Cargo");
    QStringList entries;
    for (int i = 0; i < page->cbCargo->count(); ++i)
        entries.append(page->cbCargo->itemText(i));
    // The order counts as well as the content: other tests turn a cargo name into a picker entry
    // with cargo::names().indexOf and would choose the wrong cargo if the two lists differed.
    QCOMPARE(entries, cargo::names());
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(page->RadioButton[k]->text(), QString("Cargo-Place %1").arg(k + 1));
        QVERIFY(!page->RadioButton[k]->isChecked());
        QCOMPARE(page->cargopos[k]->text(), "");
    }
    QCOMPARE(page->cannon->text(), "");
    QCOMPARE(page->Gaugeshipenergy->value(), 0);
    // The energy is a 16-bit word, so a maximum of 65535 lets the gauge show the full range, up to
    // the 0xFFFF of the second test ship.
    QCOMPARE(page->Gaugeshipenergy->maximum(), 65535);
    QCOMPARE(checkedCaption(page->ownerButtons) + checkedCaption(page->classButtons), "");
    // isHidden asks whether the control itself is hidden. Testing for not visible would also pass
    // if merely a parent were not on screen.
    for (const char* name :
         {"cbCargo", "buttoncannonmax", "Buttonenergymax", "ownerbox", "classbox"})
        QVERIFY2(f.find<QWidget>(name)->isHidden(), name);
    QCOMPARE(f.find<QGroupBox>("GroupBox2")->title(), "Cannon");
    QCOMPARE(f.find<QGroupBox>("GroupBox3")->title(), "Energy");
    QCOMPARE(f.find<QGroupBox>("ownerbox")->title(), "Ship-Owner");
    QCOMPARE(f.find<QGroupBox>("classbox")->title(), "Ship-Class");
    QCOMPARE(f.find<QPushButton>("buttoncannonmax")->text(), "-> MAX <-");
    QCOMPARE(f.find<TRadioButton>("class_bigwarship")->text(), "Big Warship");
    QCOMPARE(f.find<TRadioButton>("owner_pirat")->text(), "Pirat");
}

void ShipPageTest::nothingOfTheLayoutIsCut() {
    ShipDriver d;
    // A ship must be chosen first: the cargo picker, the MAX buttons and the owner and class boxes
    // are hidden until then, and the loop below skips what is not visible.
    d.chooseShip(0);
    // Every control lies inside its parent, and every caption fits its control.
    const QList<QWidget*> controls =
        d.page->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
    for (QWidget* w : controls) {
        if (w->objectName().isEmpty() || !w->isVisible())
            continue; // the parts Qt makes inside its own controls
        // geometry is given in the parent's coordinates, so it is compared with the parent's rect,
        // which starts at 0, 0. Using the parent's geometry would mix two coordinate systems.
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(w->objectName()));
    }
    // The labels change their text with the ship, so a long cargo name is measured in the label's
    // font instead of the text that happens to be shown now.
    for (QLabel* l : d.page->cargopos)
        QVERIFY(l->fontMetrics().horizontalAdvance("Schlachtvieh") < l->width());
    // The group boxes stand apart.
    const QList<QGroupBox*> boxes = d.page->findChildren<QGroupBox*>();
    for (QGroupBox* a : boxes)
        for (QGroupBox* b : boxes)
            if (a != b)
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + b->objectName()));
}

// The expected texts are written out instead of being taken from the cargo tables, so a wrong
// table entry is found here, whereas cargoChoice uses the tables on both sides.
void ShipPageTest::choosingAShipShowsIt_data() {
    QTest::addColumn<int>("entry");
    // The distance of the record from layout.ship: 20 bytes plus 436 per entry, which gives 20,
    // 456 and 892. The numbers stand here as literals, so the record the page chose is checked
    // without relying on shipRecord.
    QTest::addColumn<int>("recordFromMarker");
    QTest::addColumn<QStringList>("cargo");
    QTest::addColumn<QString>("cannons");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("shipClass");
    QTest::addColumn<int>("gauge");
    QTest::newRow("entry 0") << 0 << 20 << QStringList{"Holz",
                                                       "Eisenerz",
                                                       "-empty-",
                                                       "Infanterist",
                                                       QString::fromUtf8("Gew\u00fcrze"),
                                                       "Ziegel",
                                                       "Alkohol",
                                                       "-empty-"}
                             << "7"
                             << "Player 1"
                             << "Big Tradership" << 20000;
    // Class 22 shows the same caption as 21, the code that button writes. Energy 0xFFFF and 255
    // cannons are the largest values of their fields and would come out negative if read as
    // signed.
    QTest::newRow("entry 1, full energy, 255 cannons, class 22")
        << 1 << 456 << QStringList{"Nahrung", "-empty-",  "Schmuck", "Kleidung",
                                   "Kanonen", "Kanonier", "Zucker",  "Gold"}
        << "255"
        << "Trader"
        << "Little Tradership" << 65535;
    // Class 27 is shown as Big Warship, although that button writes 28. The zeros check that an
    // empty gauge and the text 0 are shown, as opposed to the blank cannon label of a page without
    // a ship.
    QTest::newRow("entry 2, no energy, class 27")
        << 2 << 892 << QStringList{"Gold",      "Mehl",   "Musketen", "Schlachtvieh",
                                   "Schwerter", "Stoffe", "Tabak",    "Tabakwaren"}
        << "0"
        << "Pirat"
        << "Big Warship" << 0;
}

void ShipPageTest::choosingAShipShowsIt() {
    QFETCH(int, entry);
    QFETCH(int, recordFromMarker);
    QFETCH(QStringList, cargo);
    QFETCH(QString, cannons);
    QFETCH(QString, owner);
    QFETCH(QString, shipClass);
    QFETCH(int, gauge);
    ShipDriver d;
    QCOMPARE(d.page->ComboBox2->count(), ShipCount);
    d.chooseShip(entry);
    // The index holds the file offset of the chosen record, not the entry number, so this ties the
    // picker's choice to the place where later stores go.
    QCOMPARE(d.f.form->index().current(TSectionIndex::Picker::Ship),
             d.layout.ship + recordFromMarker);
    QStringList shown;
    for (QLabel* l : d.page->cargopos)
        shown.append(l->text());
    QCOMPARE(shown, cargo);
    QCOMPARE(d.page->cannon->text(), cannons);
    QCOMPARE(checkedCaption(d.page->ownerButtons), owner);
    QCOMPARE(checkedCaption(d.page->classButtons), shipClass);
    QCOMPARE(d.page->Gaugeshipenergy->value(), gauge);
    for (const char* name :
         {"cbCargo", "buttoncannonmax", "Buttonenergymax", "ownerbox", "classbox"})
        QVERIFY2(d.f.find<QWidget>(name)->isVisible(), name);
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes); // showing writes nothing, a class of 22 stays 22
}

// Codes without a name or button must be shown as unknown and must survive a store of the same
// ship. The fourth test ship has such codes in its owner, its class and its first two cargo slots.
void ShipPageTest::codesOutsideTheTables() {
    ShipDriver d;
    d.chooseShip(2); // owner 5 and class 27 checked ...
    d.chooseShip(3); // ... then a ship with owner 9, class 40 and two unknown cargo codes
    QCOMPARE(checkedCaption(d.page->ownerButtons), "");
    QCOMPARE(checkedCaption(d.page->classButtons), "");
    // An unknown cargo is shown as a question mark and its code in decimal, so the 0x0100 in the
    // second slot reads 256.
    QCOMPARE(d.page->cargopos[0]->text(), "? 1234");
    QCOMPARE(d.page->cargopos[1]->text(), "? 256");

    // A store of the cargo leaves both slots exactly as they were, amount words included.
    clickBox(d.page->RadioButton[4]);
    chooseFromList(d.page->cbCargo, cargo::names().indexOf("Holz"));
    QCOMPARE(d.page->cargopos[4]->text(), "Holz");
    const QByteArray after = d.f.saveAndRead();
    // All 8 bytes are compared. Slots with a known cargo get their amount set to 1616 by this
    // store, but these two keep their odd amounts, 0x1111 and 0x2222.
    QCOMPARE(after.mid(d.slot(3, 1), 8), d.layout.bytes.mid(d.slot(3, 1), 8));
    QCOMPARE(after.mid(d.slot(3, 2), 8), d.layout.bytes.mid(d.slot(3, 2), 8));
    // The first two bytes are the code of Holz, 0x07D1, and the next two the amount, 0x0650 or
    // 1616, both with the low byte first.
    QCOMPARE(after.mid(d.slot(3, 5), 4), QByteArray("\xD1\x07\x50\x06", 4));
    QCOMPARE(changedOutside(d.layout.bytes, after, d.cargoStore(3)), QList<qint64>{});

    // An owner button checks again from nothing.
    clickBox(d.button("owner_p2"));
    QCOMPARE(quint8(d.f.saveAndRead()[d.record(3) + 75]), quint8(2));
    // Showing and storing unknown codes must not bring up a message either.
    QVERIFY(d.f.dialogs.boxes.isEmpty());
}

// Uses the first three ships only, since cargoChoice expects the amount of each occupied slot to
// become 1616. The fourth ship would fail that, because its unknown codes keep their amounts.
void ShipPageTest::cargoChoice_data() {
    QTest::addColumn<int>("ship");
    QTest::addColumn<int>("place"); // 0: no cargo place checked
    QTest::addColumn<QString>("cargo");
    QTest::addColumn<QByteArray>("slotBytes"); // the first four bytes of that place afterwards
    // This place holds Holz already, so the code stays the same and the amount alone changes, from
    // 0x1111 to 1616.
    QTest::newRow("Holz into place 1") << 0 << 1 << "Holz" << QByteArray("\xD1\x07\x50\x06", 4);
    // Choosing -empty- stores code 0 together with amount 0, so the four bytes become zero and no
    // amount is left behind for a cargo that is gone.
    QTest::newRow("-empty- into place 3") << 2 << 3 << "-empty-" << QByteArray(4, '\0');
    QTest::newRow("Infanterist into place 8")
        << 1 << 8 << "Infanterist" << QByteArray("\xAF\x26\x50\x06", 4);
    QTest::newRow("Gew\u00fcrze into place 2")
        << 0 << 2 << QString::fromUtf8("Gew\u00fcrze") << QByteArray("\xDD\x05\x50\x06", 4);
    QTest::newRow("no place checked") << 1 << 0 << "Holz" << QByteArray();
}

// Compares the whole ship after one cargo choice, not just the chosen place: the store writes the
// cannon count and the eight slots together. With no place checked the codes stay, yet the amounts
// are still rewritten.
void ShipPageTest::cargoChoice() {
    QFETCH(int, ship);
    QFETCH(int, place);
    QFETCH(QString, cargo);
    QFETCH(QByteArray, slotBytes);
    ShipDriver d;
    d.chooseShip(ship);
    if (place > 0) clickBox(d.page->RadioButton[place - 1]);
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes); // a cargo place alone stores nothing
    chooseFromList(d.page->cbCargo, cargo::names().indexOf(cargo));
    QVERIFY(d.f.dialogs.boxes.isEmpty());
    const QByteArray after = d.f.saveAndRead();

    QCOMPARE(quint8(after[d.record(ship) + 66]), Ships[ship].cannons); // stored again unchanged
    for (int p = 1; p <= 8; ++p) {
        // With place 0 the comparison is true for no p, so the codes expected are those of the
        // table row. Dereferencing CargoCode needs a name the cargo table knows, which holds for
        // the names in the rows.
        const quint16 code = p == place ? *cargo::CargoCode(cargo) : Ships[ship].cargo[p - 1];
        QCOMPARE(d.page->cargopos[p - 1]->text(), cargo::CargoName(code));
        QCOMPARE(wordAt(after, d.slot(ship, p)), code);
        // Every slot's amount word is stored again: 1616 for goods, 0 for none.
        QCOMPARE(wordAt(after, d.slot(ship, p) + 2), quint16(code ? 1616 : 0));
    }
    if (place > 0) QCOMPARE(after.mid(d.slot(ship, place), 4), slotBytes);
    // What is left to check are the bytes outside the store, such as the last four of each slot
    // and the records of the other ships.
    QCOMPARE(changedOutside(d.layout.bytes, after, d.cargoStore(ship)), QList<qint64>{});
}

// A typed text counts when it equals a whole cargo name, with case ignored. The last four rows
// show what is not accepted: u for ü, a part of a name, a blank at the end, and the text shown for
// an unknown code.
void ShipPageTest::typedCargoText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cargo"); // the cargo it names, or none
    QTest::newRow("Gew\u00fcrze") << QString::fromUtf8("Gew\u00fcrze")
                                  << QString::fromUtf8("Gew\u00fcrze");
    // -empty- is a cargo of its own with code 0. It must not be confused with the empty string in
    // the second column, which means that the text names no cargo.
    QTest::newRow("-empty-") << "-empty-"
                             << "-empty-";
    QTest::newRow("small letters")
        << QString::fromUtf8("gew\u00fcrze") << QString::fromUtf8("Gew\u00fcrze");
    QTest::newRow("capitals") << "HOLZ"
                              << "Holz";
    QTest::newRow("plain u") << "Gewurze" << QString();
    QTest::newRow("part of a name") << "Kanon" << QString();
    QTest::newRow("blank behind") << "Holz " << QString();
    QTest::newRow("unknown code's text") << "? 1234" << QString();
}

void ShipPageTest::typedCargoText() {
    QFETCH(QString, typed);
    QFETCH(QString, cargo);
    // Place 2 of the first ship holds Eisenerz, which no row types, so an accepted text changes
    // the code and a refused one leaves Eisenerz in the label.
    const int ship = 0, place = 2;
    ShipDriver d;
    d.chooseShip(ship);
    clickBox(d.page->RadioButton[place - 1]);
    retype(d.page->cbCargo, typed);
    QTest::keyClick(d.page->cbCargo, Qt::Key_Return);
    // An editable combo box in Qt adds typed text as a new entry on Return unless its insert
    // policy forbids it. An extra entry would also break the match between entry number and cargo.
    QCOMPARE(d.page->cbCargo->count(), 28); // nothing typed becomes an entry
    // The picker names the cargo chosen, or shows its prompt again.
    QCOMPARE(d.page->cbCargo->currentText(), cargo.isEmpty() ? "               Cargo" : cargo);
    const QByteArray after = d.f.saveAndRead();
    if (cargo.isEmpty()) {
        QCOMPARE(d.page->cargopos[place - 1]->text(), "Eisenerz");
        // A refused text leaves the whole file as it was, amount words included. That differs from
        // choosing a real cargo with no place checked, which does rewrite the amounts.
        QCOMPARE(after, d.layout.bytes);
        return;
    }
    const quint16 code = *cargo::CargoCode(cargo);
    QCOMPARE(d.page->cargopos[place - 1]->text(), cargo);
    QCOMPARE(wordAt(after, d.slot(ship, place)), code);
    QCOMPARE(wordAt(after, d.slot(ship, place) + 2), quint16(code ? 1616 : 0));
    QCOMPARE(changedOutside(d.layout.bytes, after, d.cargoStore(ship)), QList<qint64>{});
}

// The button sets 99 cannons, although the byte could hold 255, and goes through the same store as
// a cargo choice. That is why the amounts change to 1616 or 0 here too while the cargo codes stay.
void ShipPageTest::cannonMax() {
    const int ship = 0;
    ShipDriver d;
    d.chooseShip(ship);
    QCOMPARE(d.page->cannon->text(), "7");
    QTest::mouseClick(d.page->buttoncannonmax, Qt::LeftButton);
    QCOMPARE(d.page->cannon->text(), "99");
    const QByteArray after = d.f.saveAndRead();
    QCOMPARE(quint8(after[d.record(ship) + 66]), quint8(99));
    for (int p = 1; p <= 8; ++p) {
        QCOMPARE(wordAt(after, d.slot(ship, p)), Ships[ship].cargo[p - 1]);
        QCOMPARE(wordAt(after, d.slot(ship, p) + 2), quint16(Ships[ship].cargo[p - 1] ? 1616 : 0));
    }
    QCOMPARE(changedOutside(d.layout.bytes, after, d.cargoStore(ship)), QList<qint64>{});
    QVERIFY(d.f.dialogs.boxes.isEmpty());
}

// Whether the saved bytes hold Cannon MAX on `ship` and nothing else: its 99 cannons, and no
// byte changed outside what a store of its cargo may write.
bool cannonMaxOn(const ShipDriver& d, int ship, const QByteArray& after) {
    // Amount words may have changed, as cargoStore allows them. Cannons given to a different ship
    // would fail twice: the byte here would not be 99, and the other ship's byte would lie outside
    // the list.
    return quint8(after[d.record(ship) + 66]) == 99 &&
           changedOutside(d.layout.bytes, after, d.cargoStore(ship)).isEmpty();
}

void ShipPageTest::typedTextNamingNoShipIsPutBack_data() {
    QTest::addColumn<bool>("enter");
    QTest::newRow("Enter, then Cannon MAX") << true;
    QTest::newRow("Cannon MAX at once") << false;
}

void ShipPageTest::typedTextNamingNoShipIsPutBack() {
    QFETCH(bool, enter);
    ShipDriver d;
    d.chooseShip(0);
    // None of the four ship names contains zzz, so the text can neither choose a ship nor find
    // one.
    d.typeIntoShipPicker("zzz");
    QCOMPARE(d.page->ComboBox2->currentText(), "zzz");
    if (enter) {
        keyAsUser(d.page->ComboBox2, Qt::Key_Return);
        QCOMPARE(d.page->ComboBox2->currentText(), "Seeadler"); // put back at once
        QVERIFY(d.page->ComboBox2->hasFocus());
    }
    // In the row without Enter it is this click that puts the label back: it moves the focus out
    // of the picker before the button acts, so the store goes to the ship that is named again.
    d.clickCannonMax();
    QCOMPARE(d.page->ComboBox2->currentText(), "Seeadler");
    QCOMPARE(d.page->cannon->text(), "99");
    // The ship the picker names got the cannons.
    QVERIFY(cannonMaxOn(d, 0, d.f.saveAndRead()));
}

// A full ship name chooses the ship on Enter but not on losing the focus. The same typed text
// therefore gives the cannons to entry 1 in one row and to entry 0 in the other.
void ShipPageTest::typedNameOfAnotherShip_data() {
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("ship"); // the ship the picker names when Cannon MAX acts
    QTest::newRow("Enter chooses it") << true << 1;
    QTest::newRow("no Enter: the click puts the shown ship back") << false << 0;
}

void ShipPageTest::typedNameOfAnotherShip() {
    QFETCH(bool, enter);
    QFETCH(int, ship);
    ShipDriver d;
    d.chooseShip(0); // Seeadler
    d.typeIntoShipPicker("morgenwind");
    if (enter) keyAsUser(d.page->ComboBox2, Qt::Key_Return);
    d.clickCannonMax();
    const QString label = ship == 1 ? "Morgenwind" : "Seeadler";
    QCOMPARE(d.page->ComboBox2->currentText(), label);
    QCOMPARE(d.page->ComboBox2->currentIndex(), ship);
    // Text, entry and record offset must agree. If one of them lagged behind, the picker would
    // name one ship while the store went to another.
    QCOMPARE(d.f.form->index().current(TSectionIndex::Picker::Ship), d.record(ship));
    QCOMPARE(d.page->cannon->text(), "99");
    QVERIFY(cannonMaxOn(d, ship, d.f.saveAndRead()));
}

void ShipPageTest::nameInAnyCaseChoosesTheShip_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ship");
    QTest::addColumn<QString>("label"); // as the save names the ship (shipSave)
    QTest::addColumn<QString>("cannons");
    QTest::newRow("seeadler") << "seeadler" << 0 << "Seeadler"
                              << "7";
    QTest::newRow("GRAUE GANS") << "GRAUE GANS" << 2 << "Graue Gans"
                                << "0";
    QTest::newRow("hoffNung") << "hoffNung" << 3 << "Hoffnung"
                              << "12";
}

void ShipPageTest::nameInAnyCaseChoosesTheShip() {
    QFETCH(QString, typed);
    QFETCH(int, ship);
    QFETCH(QString, label);
    QFETCH(QString, cannons);
    ShipDriver d;
    TPicker* picker = d.page->ComboBox2;
    QCOMPARE(picker->currentText(), "SELECT");
    clickIntoText(picker); // a click into the prompt selects it ...
    QVERIFY(picker->hasFocus());
    QCOMPARE(picker->lineEdit()->selectedText(), "SELECT");
    typeAsUser(picker, typed); // ... so typing replaces it
    QCOMPARE(picker->currentText(), typed);
    keyAsUser(picker, Qt::Key_Return);
    QCOMPARE(picker->currentText(), label); // the ship's label, in its own case
    QCOMPARE(d.f.form->index().current(TSectionIndex::Picker::Ship), d.record(ship));
    QCOMPARE(d.page->cannon->text(), cannons);
    QVERIFY(d.page->buttoncannonmax->isVisible());
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes); // choosing writes nothing
}

// Finding goes by any part of the name and ignores case: with Schiff 1 to Schiff 12, the typed
// text matches 1, 10, 11 and 12.
void ShipPageTest::partOfANameListsTheShipsContainingIt() {
    SavePlan plan;
    plan.ships.clear();
    for (int i = 1; i <= 12; ++i)
        plan.ships.append("Schiff " + QByteArray::number(i));
    ShipDriver d(buildSave(plan));
    TPicker* picker = d.page->ComboBox2;
    clickIntoText(picker);
    typeAsUser(picker, "sCHIFF 1");
    QVERIFY(foundEntries(picker)->isVisible());
    QCOMPARE(rowsOf(foundEntries(picker)),
             (QStringList{"Schiff 1", "Schiff 10", "Schiff 11", "Schiff 12"}));
    QVERIFY(!d.f.form->index().current(TSectionIndex::Picker::Ship)); // finding chooses nothing
    // Rows of the found list count from 0, so row 2 is Schiff 11. In the picker itself that ship
    // is entry 10, since Schiff 1 is entry 0; a row number taken for an entry number would choose
    // Schiff 3.
    clickFoundRow(picker, 2);
    QVERIFY(!foundEntries(picker)->isVisible());
    QCOMPARE(picker->currentText(), "Schiff 11");
    QCOMPARE(picker->currentIndex(), 10);
    QCOMPARE(d.f.form->index().current(TSectionIndex::Picker::Ship), d.record(10));
    // This save is not made by shipSave, so the Ships table does not apply and the expected count
    // is read from the layout's own bytes.
    QCOMPARE(d.page->cannon->text(), QString::number(quint8(d.layout.bytes[d.record(10) + 66])));
    d.clickCannonMax();
    QCOMPARE(picker->currentText(), "Schiff 11");
    QVERIFY(cannonMaxOn(d, 10, d.f.saveAndRead()));
}

void ShipPageTest::focusOutPutsBackTheLabelOrThePrompt() {
    ShipDriver d;
    TPicker* picker = d.page->ComboBox2;
    // No ship chosen: the prompt comes back, and nothing is chosen.
    d.typeIntoShipPicker("zzz");
    // Tab takes the focus away without clicking a control, so the prompt comes back through the
    // loss of focus alone.
    keyAsUser(picker, Qt::Key_Tab);
    QVERIFY(!picker->hasFocus());
    QCOMPARE(picker->currentText(), "SELECT");
    QVERIFY(!d.f.form->index().current(TSectionIndex::Picker::Ship));
    // A ship chosen: its label comes back before the owner button that took the focus acts.
    d.chooseShip(2);
    d.typeIntoShipPicker("zzz");
    clickAsUser(d.button("owner_p3"), QPoint(8, 8));
    QVERIFY(d.button("owner_p3")->hasFocus());
    QCOMPARE(picker->currentText(), "Graue Gans");
    QVERIFY(d.button("owner_p3")->isChecked());
    // The expected file is a copy of the loaded one with just the owner byte changed from 5 to 3.
    // Comparing it whole also proves that the typed text wrote nothing.
    QByteArray expected = d.layout.bytes;
    expected[d.record(2) + 75] = char(3);
    QCOMPARE(d.f.saveAndRead(), expected);
}

// A line edit in Qt has an undo of its own on the same keys. With the focus in the picker the keys
// must still reach the editor's undo; otherwise the cannon count would stay at 99.
void ShipPageTest::undoAndRedoWithTheFocusInTheShipPicker() {
    ShipDriver d;
    TPicker* picker = d.page->ComboBox2;
    d.chooseShip(0);
    d.clickCannonMax();
    const QByteArray maxed = d.f.saveAndRead();
    QVERIFY(cannonMaxOn(d, 0, maxed));

    clickIntoText(picker);
    QVERIFY(picker->hasFocus());
    keyAsUser(picker, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(d.page->cannon->text(), "7");
    QVERIFY(picker->hasFocus());
    QCOMPARE(picker->currentText(), "Seeadler");
    // One undo takes back the whole store, so the amounts it had set to 1616 or 0 return to their
    // odd values along with the 7 cannons.
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes);

    clickIntoText(picker);
    keyAsUser(picker, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(d.page->cannon->text(), "99");
    QCOMPARE(d.f.saveAndRead(), maxed);

    // Also while the popup of found ships is shown: the typed text is dropped.
    d.typeIntoShipPicker("n");
    QVERIFY(foundEntries(picker)->isVisible());
    keyAsUser(picker, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!foundEntries(picker)->isVisible());
    QCOMPARE(picker->currentText(), "Seeadler");
    QCOMPARE(d.page->cannon->text(), "7");
    // Ctrl+Shift+Z is a second key for redo besides Ctrl+Y and must give the same file.
    keyAsUser(picker, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(d.page->cannon->text(), "99");
    QCOMPARE(d.f.saveAndRead(), maxed);
    QVERIFY(d.f.dialogs.boxes.isEmpty());
}

void ShipPageTest::cargoStoreTakesTheStoredCannonCount() {
    // The labels only show the record: a cargo store never reads them back, so a label text
    // that is no number changes nothing of what is stored, and the label shows the record again.
    ShipDriver d;
    d.chooseShip(0);
    clickBox(d.page->RadioButton[0]);
    // Set directly on the label, since a user has no way to type there. If the store parsed this
    // text, it could not arrive at the 7 cannons expected below.
    d.page->cannon->setText("x");
    chooseFromList(d.page->cbCargo, cargo::names().indexOf("Gold"));
    QVERIFY(d.f.dialogs.boxes.isEmpty());
    QCOMPARE(d.page->cannon->text(), QString::number(quint8(d.layout.bytes[d.record(0) + 66])));
    QCOMPARE(d.page->cargopos[0]->text(), "Gold");
    const QByteArray after = d.f.saveAndRead();
    QCOMPARE(after[d.record(0) + 66], d.layout.bytes[d.record(0) + 66]);
    QCOMPARE(wordAt(after, d.slot(0, 1)), quint16(0x0965));
    QCOMPARE(changedOutside(d.layout.bytes, after, d.cargoStore(0)), QList<qint64>{});
}

// This ship starts with energy 1234, so the change to full is visible, and its unknown first cargo
// shows that showing the ship again handles such codes as well.
void ShipPageTest::energyMaxShowsTheShipAgain() {
    const int ship = 3;
    ShipDriver d;
    d.chooseShip(ship);
    QCOMPARE(d.page->Gaugeshipenergy->value(), 1234);
    QTest::mouseClick(d.page->Buttonenergymax, Qt::LeftButton);
    QCOMPARE(d.page->Gaugeshipenergy->value(), 65535);
    QCOMPARE(d.page->cargopos[0]->text(), "? 1234");
    QCOMPARE(d.page->cargopos[7]->text(), "Kakao");
    QCOMPARE(d.page->cannon->text(), "12");
    const QByteArray after = d.f.saveAndRead();
    QCOMPARE(after.mid(d.record(ship) + 60, 2), QByteArray("\xFF\xFF"));
    // Just the two energy bytes may change. Unlike Cannon MAX, this button does not store the
    // cargo, so the amount words must keep their odd values.
    QCOMPARE(changedOutside(d.layout.bytes, after, offsets(d.record(ship) + 60, 2)),
             QList<qint64>{});
}

void ShipPageTest::ownerAndClassClicks_data() {
    QTest::addColumn<int>("ship");
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("codes"); // the field after each click
    // The first click hits the button that is checked already and must leave 22 alone. Going to
    // another class and back then stores the button's own code, so Little Tradership ends at 21
    // and not at the former 22.
    QTest::newRow("class 22 stays until another class")
        << 1 << 72 << QStringList{"class_littletrader", "class_bigtrader", "class_littletrader"}
        << QList<int>{22, 23, 21};
    QTest::newRow("class 27 stays until another class")
        << 2 << 72
        << QStringList{"class_bigwarship", "class_freetrader", "class_bigwarship",
                       "class_piratship", "class_littlewarship"}
        << QList<int>{27, 30, 28, 32, 25};
    // Clicking owner_you twice stores 0 both times, so a repeated click neither clears the check
    // nor changes the byte.
    QTest::newRow("owner 4, then Pirat")
        << 1 << 75
        << QStringList{"owner_trader", "owner_pirat", "owner_you", "owner_you", "owner_p3"}
        << QList<int>{4, 5, 0, 0, 3};
}

void ShipPageTest::ownerAndClassClicks() {
    QFETCH(int, ship);
    QFETCH(int, field);
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, codes);
    ShipDriver d;
    d.chooseShip(ship);
    if (ship == 2) { // other stores leave the class alone
        chooseFromList(d.page->cbCargo, 0);
        QTest::mouseClick(d.page->Buttonenergymax, Qt::LeftButton);
    }
    // Read after the two stores above, so the loop compares against a file in which their changes
    // are already present and sees the effect of the clicks alone.
    QByteArray before = d.f.saveAndRead();
    // Confirms the starting code before the first click: 22 or 4 for ship 1, depending on the
    // field, and 27 otherwise. A row with another ship or field needs its code added here.
    QCOMPARE(quint8(before[d.record(ship) + field]),
             quint8(ship == 1 ? (field == 72 ? 22 : 4) : 27));
    for (int i = 0; i < clicks.size(); ++i) {
        clickBox(d.button(qPrintable(clicks[i])));
        QVERIFY(d.button(qPrintable(clicks[i]))->isChecked());
        const QByteArray after = d.f.saveAndRead();
        QCOMPARE(int(quint8(after[d.record(ship) + field])), codes[i]);
        QCOMPARE(changedOutside(before, after, {d.record(ship) + field}), QList<qint64>{});
        // Moving the reference on after each click means that a click is charged with its own
        // change and not with those before it.
        before = after;
    }
}

// Loads the file that was just saved, so the content is the same and what is reset is the page:
// prompt, labels, gauge and visibility go back to a state without a chosen ship.
void ShipPageTest::loadResetsThePage() {
    ShipDriver d;
    d.chooseShip(1);
    clickBox(d.page->RadioButton[2]);
    chooseFromList(d.page->cbCargo, 5);
    const QByteArray stored = d.f.saveAndRead();
    d.f.load(d.f.savePath());
    QCOMPARE(d.page->ComboBox2->currentText(), "SELECT");
    // SELECT is a prompt and not an entry, so the index is -1; an index of 0 would mean that the
    // first ship counts as chosen.
    QCOMPARE(d.page->ComboBox2->currentIndex(), -1);
    QVERIFY(!d.f.form->index().current(TSectionIndex::Picker::Ship));
    for (QLabel* l : d.page->cargopos)
        QCOMPARE(l->text(), "");
    QCOMPARE(d.page->cannon->text(), "");
    QCOMPARE(d.page->Gaugeshipenergy->value(), 0);
    for (const char* name :
         {"cbCargo", "buttoncannonmax", "Buttonenergymax", "ownerbox", "classbox"})
        QVERIFY2(d.f.find<QWidget>(name)->isHidden(), name);
    // The checks and the cargo picker's text stay; they store nothing by themselves.
    QVERIFY(d.page->RadioButton[2]->isChecked());
    QCOMPARE(checkedCaption(d.page->ownerButtons), "Trader");
    QCOMPARE(d.page->cbCargo->currentText(), "Holz");
    // Saving again after the load must give the same bytes, which shows that the leftover checks
    // and the reset of the labels and the gauge stored nothing.
    QCOMPARE(d.f.saveAndRead(), stored);
}

// Supplies main with an application object and runs the class. The .moc file has to be included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ShipPageTest)
#include "tst_shippage.moc"
