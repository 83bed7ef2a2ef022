// Values the save holds and the pages cannot show as they are, as a user meets them before
// any store: the controls that show them are marked, and their tooltips and accessible
// descriptions say what the save holds and what a store writes; Enter on such a town tells in
// the status line what it changed to fit. And every bar tells its number, in its tooltip and
// as its accessible value, also where the save holds more than the bar can show.
#include "pages/KontorPage.h"
#include "save/records/Castle.h"
#include "save/records/Goods.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"
#include "testing/SettledSave.h"
#include "tests/support/UserActions.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace useractions;
using fields::RecordKind;

namespace {

// The values that the test's save holds in its first town, ship, yard and castle and in its
// players, where the pages cannot show them as they are.
constexpr quint16 HolzWord = 0xFFE0, GoldWord = 39083, WolleWord = 100;
constexpr quint16 UnknownCargo = 1234;
constexpr quint8 UnknownOwner = 9, UnknownClass = 40, UnknownShipType = 7;
constexpr quint16 TrainingWord = 336; // reads as 105
constexpr qint32 Rich = 903142833, InDebt = -5000, Money = 1234567;
constexpr quint16 Energy = 47, Progress = 4660, Wood = 32768, Swords = 1000;

// Every field of every record as a page stores it (35, the second row of a table, set), then
// the values above put into the first records.
SaveLayout heldSave() {
    SavePlan plan;
    SaveLayout s = buildSave(plan);
    s.bytes = settledSave(plan, [](RecordKind, int, const fields::Field& f) {
        return f.kind == fields::Kind::Number ? std::min(f.highest, 35) : 1;
    });
    const qint32 kontor = s.kontorRecord(0);
    s.setWord(kontor + goods::stockWordField(goods::Holz), HolzWord);
    s.setWord(kontor + goods::stockWordField(goods::Gold), GoldWord);
    s.setWord(kontor + goods::stockWordField(goods::Wolle), WolleWord);
    const qint32 ship = s.shipRecord(0);
    s.setWord(ship + ship::cargoSlotField(2), UnknownCargo);
    s.setByte(ship + ship::OwnerField, UnknownOwner);
    s.setByte(ship + ship::ClassField, UnknownClass);
    s.setWord(ship + ship::EnergyField, Energy);
    const qint32 yard = s.yardRecord(0);
    s.setByte(yard + yard::ShipTypeField, UnknownShipType);
    s.setWord(yard + yard::ProgressField, Progress);
    s.setWord(yard + yard::WoodField, Wood);
    const qint32 castle = s.castleRecord(0);
    s.setWord(castle + castle::Areas[2].trainingField, TrainingWord);
    s.setWord(castle + castle::ArmsStocks[0].field, Swords);
    s.setInt32(s.playerRecord(0), Money);
    s.setInt32(s.playerRecord(1), Rich);
    s.setInt32(s.playerRecord(2), InDebt);
    return s;
}

const QMap<QString, const char*> RecordPickers{{"Kontor", "ComboBoxkontor"},
                                               {"Ship", "ComboBox2"},
                                               {"Shipyard", "ComboBoxshipyard"},
                                               {"Castle", "ComboBoxcastle"}};

// The page opened by its tab and its first record chosen, as a user does.
bool openFirst(EditorFixture& f, const QString& page) {
    if (!openPage(*f.form, page)) return false;
    if (const char* picker = RecordPickers.value(page))
        return pickByKeys(f.find<TPicker>(picker), 0);
    return true;
}

QAccessibleInterface* accessibleOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

bool isHeld(QWidget* w) {
    if (auto* e = qobject_cast<TEdit*>(w)) return e->isHeld();
    if (auto* l = qobject_cast<TValueLabel*>(w)) return l->isHeld();
    if (auto* b = qobject_cast<TChoiceBox*>(w)) return b->isHeld();
    if (auto* g = qobject_cast<TGauge*>(w)) return g->isHeld();
    if (auto* s = qobject_cast<TScrollBar*>(w)) return s->isHeld();
    return false;
}

QString goodsWord(const QByteArray& file, qint32 kontor, int slot) {
    const qint32 at = kontor + goods::stockWordField(slot);
    return QString::number(quint8(file[at]) | quint8(file[at + 1]) << 8);
}

} // namespace

class HeldValuesTest : public QObject {
    Q_OBJECT
private slots:
    void controlsOfValuesThePageCannotShowAreMarked_data();
    void controlsOfValuesThePageCannotShowAreMarked();
    void theMarkIsUnlikeTheTypedOneInLightAndDarkThemes_data();
    void theMarkIsUnlikeTheTypedOneInLightAndDarkThemes();
    void enterOnSuchATownTellsWhatItChangedToFit_data();
    void enterOnSuchATownTellsWhatItChangedToFit();
    void barsTellTheirNumber_data();
    void barsTellTheirNumber();
    void aMovedBarTellsWhatTheSaveHoldsThen();
};

void HeldValuesTest::controlsOfValuesThePageCannotShowAreMarked_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("note"); // empty: shown as the save holds it, not marked
    const auto row = [](const char* page, const char* control, const QString& note = {}) {
        QTest::addRow("%s %s", page, control) << page << control << note;
    };
    row("Kontor", "labelholz", "the save holds 65504; shown as 2047; Enter stores 255 here");
    row("Kontor", "labelgold", "the save holds 39083; shown as 1221; Enter stores 255 here");
    row("Kontor", "labelwolle",
        "the save holds 100; shown as 3; Enter stores 3 here and drops the 4/32");
    row("Kontor", "labeleisen");
    row("Ship", "cargopos2",
        "the save holds 1234; shown as ? 1234; a cargo choice keeps it unless this place is "
        "checked");
    row("Ship", "cargopos1");
    row("Ship", "ownerbox",
        "the save holds 9; shown as no owner; a click on a button stores that button's code "
        "here");
    row("Ship", "classbox",
        "the save holds 40; shown as no class; a click on a button stores that button's code "
        "here");
    row("Ship", "Gaugeshipenergy");
    row("Shipyard", "shipyardbox",
        "the save holds 7; shown as no ship type; a click on a button stores that button's "
        "code here");
    const QString training =
        "the save holds 336, read as 105; shown as 100; moving the bar stores 95 or less here";
    row("Castle", "ScrollBartraining3", training);
    row("Castle", "Gaugetrainingprogress3", training);
    row("Castle", "ScrollBartraining2");
    row("Money", "ScrollBarmoney2",
        "the save holds 903142833; shown as 2000000; moving the bar stores 1999000 or less "
        "here");
    row("Money", "ScrollBarmoney3",
        "the save holds -5000; shown as 0; moving the bar stores 1000 or more here");
    row("Money", "ScrollBarmoney1"); // 1234567: the bar stands at its thousands
    row("Money", "Labelmoneyp2");    // the label shows the money as it is
}

void HeldValuesTest::controlsOfValuesThePageCannotShowAreMarked() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QString, note);
    EditorFixture f(heldSave().bytes);
    QVERIFY(openFirst(f, page));
    QWidget* w = f.find<QWidget>(control.toLatin1().constData());
    QCOMPARE(isHeld(w), !note.isEmpty());
    // The note is the whole accessible description, and the tooltip's last line: a bar tells
    // its number above it.
    QCOMPARE(accessibleOf(w)->text(QAccessible::Description), note);
    const QStringList tip = w->toolTip().split(u'\n', Qt::SkipEmptyParts);
    if (note.isEmpty())
        QVERIFY2(tip.size() <= 1 && !w->toolTip().contains("the save holds"),
                 qPrintable(w->toolTip()));
    else
        QCOMPARE(tip.last(), note);
}

void HeldValuesTest::theMarkIsUnlikeTheTypedOneInLightAndDarkThemes_data() {
    QTest::addColumn<QPalette>("palette");
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Highlight, QColor(0xf0, 0xa0, 0x30));
    QTest::newRow("light") << light;
    QTest::newRow("dark") << dark;
}

// The held mark is drawn in the box's text colour on its ground, which the theme keeps apart,
// without italics and without the highlight colour; a text typed over it shows the typed mark
// alone, and the held one comes back when the shown text is typed back.
void HeldValuesTest::theMarkIsUnlikeTheTypedOneInLightAndDarkThemes() {
    QFETCH(QPalette, palette);
    EditorFixture f(heldSave().bytes);
    QVERIFY(openFirst(f, "Kontor"));
    TKontorPage* page = f.form->kontorPage;
    page->setPalette(palette);
    TEdit* holz = page->boxes[goods::Holz];
    TEdit* eisen = page->boxes[goods::Eisen];
    QVERIFY(holz->isHeld() && !holz->isMarked() && !holz->font().italic());
    const QImage held = holz->grab().toImage();
    const QImage plain = eisen->grab().toImage();
    const QColor text = palette.color(QPalette::Text);
    const QColor highlight = palette.color(QPalette::Highlight);
    int markPixels = 0;
    for (int y = 0; y < held.height(); ++y)
        for (int x = 0; x < held.width(); ++x) {
            QVERIFY(held.pixelColor(x, y) != highlight);
            if (held.pixelColor(x, y) == text && plain.pixelColor(x, y) != text) ++markPixels;
        }
    QVERIFY2(markPixels > 20, qPrintable(QString::number(markPixels)));
    // The box's ground stays the theme's where the mark is not drawn: its text reads as before.
    QCOMPARE(held.pixelColor(held.width() / 2, 3), plain.pixelColor(plain.width() / 2, 3));

    TEdit* wolle = page->boxes[goods::Wolle];
    retype(wolle, "7");
    QVERIFY(wolle->isMarked() && wolle->font().italic());
    QCOMPARE(wolle->accessibleDescription(), "Typed, not stored yet: Enter stores it");
    QCOMPARE(wolle->toolTip(), QString());
    QCOMPARE(wolle->grab().toImage().pixelColor(1, wolle->height() / 2), highlight);
    retype(wolle, "3");
    QVERIFY(!wolle->isMarked() && wolle->isHeld());
    QCOMPARE(wolle->accessibleDescription(),
             "the save holds 100; shown as 3; Enter stores 3 here and drops the 4/32");
    QCOMPARE(wolle->toolTip(), wolle->accessibleDescription());
}

void HeldValuesTest::enterOnSuchATownTellsWhatItChangedToFit_data() {
    QTest::addColumn<QString>("typedHolz"); // empty: nothing typed
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing typed")
        << QString()
        << "Enter stored 23 goods of Nordhafen; 3 held values the page cannot show "
           "and were changed to fit; Ctrl+Z takes them back";
    // Holz is the user's: Gold and Wolle were changed to fit.
    QTest::newRow("Holz typed") << "7"
                                << "Enter stored 23 goods of Nordhafen; 2 held values the page "
                                   "cannot show and were changed to fit; Ctrl+Z takes them back";
}

void HeldValuesTest::enterOnSuchATownTellsWhatItChangedToFit() {
    QFETCH(QString, typedHolz);
    QFETCH(QString, told);
    const SaveLayout save = heldSave();
    EditorFixture f(save.bytes);
    QVERIFY(openFirst(f, "Kontor"));
    TKontorPage* page = f.form->kontorPage;
    if (!typedHolz.isEmpty()) retype(page->boxes[goods::Holz], typedHolz);
    TEdit* eisen = page->boxes[goods::Eisen];
    eisen->setFocus();
    QTest::keyClick(eisen, Qt::Key_Return);
    QCOMPARE(f.form->Labelstatus->toolTip(), told);
    QVERIFY(!f.form->Labelstatus->text().isEmpty());
    // Stored as Enter stores them, the marks gone with the values.
    const QByteArray file = f.saveAndRead();
    const qint32 kontor = save.kontorRecord(0);
    QCOMPARE(goodsWord(file, kontor, goods::Holz), typedHolz.isEmpty() ? "8160" : "224");
    QCOMPARE(goodsWord(file, kontor, goods::Gold), "8160");
    QCOMPARE(goodsWord(file, kontor, goods::Wolle), "96");
    QVERIFY(!page->boxes[goods::Gold]->isHeld());

    // Undo takes them back, and the marks with them.
    QTest::keyClick(eisen, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.saveAndRead(), save.bytes);
    QVERIFY(page->boxes[goods::Gold]->isHeld() && page->boxes[goods::Holz]->isHeld());

    // Enter on a town whose goods the page shows as they are tells nothing.
    f.form->Labelstatus->clear();
    f.form->Labelstatus->setToolTip({});
    QVERIFY(pickByKeys(page->ComboBoxkontor, 1));
    eisen->setFocus();
    QTest::keyClick(eisen, Qt::Key_Return);
    QCOMPARE(f.form->Labelstatus->toolTip(), QString());
}

void HeldValuesTest::barsTellTheirNumber_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<qint64>("value"); // as the save holds it
    QTest::addColumn<qint64>("highest");
    const auto row = [](const char* page, const char* control, qint64 value, qint64 highest) {
        QTest::addRow("%s %s", page, control) << page << control << value << highest;
    };
    row("Ship", "Gaugeshipenergy", Energy, 65535);
    row("Shipyard", "yard_progress", Progress, 65535);
    row("Shipyard", "scrollbaryard", Progress, 65535);
    row("Shipyard", "Gaugeyardwood", Wood, 65535);
    row("Castle", "Gaugetrainingprogress3", 105, 100);
    row("Castle", "ScrollBartraining3", 105, 100);
    row("Castle", "Gaugetrainingprogress2", 35, 100);
    row("Castle", "Gaugecastlesword", Swords, 65535);
    row("Castle", "Gaugecastlemusket", 35, 65535);
    row("Castle", "Gaugecastlecannon", 35, 65535);
    row("Money", "ScrollBarmoney1", Money, 2000000);
    row("Money", "ScrollBarmoney2", Rich, 2000000);
    row("Money", "ScrollBarmoney3", InDebt, 2000000);
}

void HeldValuesTest::barsTellTheirNumber() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(qint64, value);
    QFETCH(qint64, highest);
    EditorFixture f(heldSave().bytes);
    QVERIFY(openFirst(f, page));
    QWidget* w = f.find<QWidget>(control.toLatin1().constData());
    const QString told = QString("%1 of %2").arg(value).arg(highest);
    QCOMPARE(w->toolTip().section(u'\n', 0, 0), told);
    QAccessibleInterface* a = accessibleOf(w);
    // A screen reader reads its name and value: "Ship energy 47 of 65535".
    QCOMPARE(a->text(QAccessible::Value), told);
    QVERIFY(!a->text(QAccessible::Name).isEmpty());
    QAccessibleValueInterface* v = a->valueInterface();
    QVERIFY(v);
    QCOMPARE(v->currentValue().toLongLong(), value);
    QCOMPARE(v->minimumValue().toLongLong(), 0);
    QCOMPARE(v->maximumValue().toLongLong(), highest);
}

// The money bar that stands at its end for 903,142,833 stores 1,999,000 at a click on its
// left arrow, as it always did, and then tells that, unmarked; the training bar beyond its 100
// stores 95.
void HeldValuesTest::aMovedBarTellsWhatTheSaveHoldsThen() {
    const SaveLayout save = heldSave();
    EditorFixture f(save.bytes);
    QVERIFY(openFirst(f, "Money"));
    auto* money = f.find<TScrollBar>("ScrollBarmoney2");
    move(money, Move::LeftArrow);
    QCOMPARE(money->toolTip(), "1999000 of 2000000");
    QVERIFY(!money->isHeld());
    QCOMPARE(accessibleOf(money)->valueInterface()->currentValue().toLongLong(), 1999000);
    QCOMPARE(f.find<QLabel>("Labelmoneyp2")->text(), "1999000");

    QVERIFY(openFirst(f, "Castle"));
    auto* training = f.find<TScrollBar>("ScrollBartraining3");
    auto* gauge = f.find<TGauge>("Gaugetrainingprogress3");
    move(training, Move::LeftArrow);
    QCOMPARE(training->toolTip(), "95 of 100");
    QCOMPARE(gauge->toolTip(), "95 of 100");
    QVERIFY(!training->isHeld() && !gauge->isHeld());
    QCOMPARE(f.saveAndRead().mid(save.castleRecord(0) + castle::Areas[2].trainingField, 2),
             QByteArray("\x30\x01", 2)); // 95 × 16 / 5 = 304
}

QTEST_MAIN(HeldValuesTest)
#include "tst_heldvalues.moc"
