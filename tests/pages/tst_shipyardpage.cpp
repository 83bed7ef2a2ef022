// The Shipyard page as a user meets it: choosing a yard, moving the progress scroll bar,
// checking a ship type, the wood MAX button, and a file without a shipyard. Every action is
// saved and the whole file compared with the one before.
#include "pages/ShipyardPage.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace useractions;

namespace {

// Byte offsets from the start of a yard record. The ship type is a single byte; progress and wood
// are words with the low byte first and so take up 8 to 9 and 10 to 11.
constexpr int ShipType = 6, Progress = 8, Wood = 10; // in the yard record

// The index in this list is not the stored code: shipyardnone comes first but is stored as 255,
// and shipyardlittletrader as 0. shipTypeClicks_data gives the code each button writes.
const char* const ShipTypeButtons[] = {"shipyardnone", "shipyardlittletrader", "shipyardbigtrader",
                                       "shipyardlittlewar", "shipyardbigwar"};

// A save with three yards; yard 1 gets the given ship type code, progress and wood.
SaveLayout yardSave(int type = 3, int progress = 0x1234, int wood = 0x8000) {
    SavePlan plan;
    plan.yards = 3;
    SaveLayout l = buildSave(plan);
    const qint32 r = l.yardRecord(1);
    l.setByte(r + ShipType, quint8(type));
    l.setWord(r + Progress, quint16(progress));
    l.setWord(r + Wood, quint16(wood));
    // The neighbours get codes that differ from the default 3 of yard 1, so
    // codeWithoutButtonClearsTheCheck sees the check change when it moves from yard to yard.
    l.setByte(l.yardRecord(0) + ShipType, 1);
    l.setByte(l.yardRecord(2) + ShipType, 200); // a code without a button
    return l;
}

// The editor with `save` loaded, the Shipyard page open and yard `entry` chosen by keys.
struct ShipyardFixture {
    // A negative entry leaves the yard unchosen. Failed steps end the program through qFatal,
    // since a QVERIFY here would leave just the constructor and the test would go on with a
    // half-prepared page.
    explicit ShipyardFixture(const SaveLayout& save, int entry = 1) : layout(save), f(save.bytes) {
        if (!openPage(*f.form, "Shipyard")) qFatal("no Shipyard page");
        page = f.form->shipyardPage;
        if (entry >= 0 && !pickByKeys(page->ComboBoxshipyard, entry))
            qFatal("cannot choose yard %d", entry);
    }
    // The address is that of yard 1 whatever entry the constructor was given, so it fits tests
    // that work with the default entry.
    qint32 at(int field) const { return layout.yardRecord(1) + field; }
    // Gives the object name of the first checked button, or an empty string if none is checked,
    // which is the expected state for a code without a button.
    QString checkedShipType() const {
        for (const char* name : ShipTypeButtons)
            if (f.find<TRadioButton>(name)->isChecked()) return name;
        return {};
    }
    SaveLayout layout;
    EditorFixture f;
    TShipyardPage* page = nullptr;
};

} // namespace

class ShipyardPageTest : public QObject {
    Q_OBJECT
private slots:
    void beforeAndAfterLoad();
    void choosingAYardShowsIt_data();
    void choosingAYardShowsIt();
    void codeWithoutButtonClearsTheCheck();
    void progressScrollBarWrites_data();
    void progressScrollBarWrites();
    void progressDragWritesEachPosition();
    void shipTypeClicks_data();
    void shipTypeClicks();
    void woodMax_data();
    void woodMax();
    void fileWithoutShipyard();
};

// Walks through three states of one editor: nothing loaded, a yard shown, and the same file loaded
// again. The last must not keep anything of the second, which is why a yard is chosen in between.
void ShipyardPageTest::beforeAndAfterLoad() {
    const SaveLayout save = yardSave();
    // The second argument keeps the file from being loaded at once. The picker therefore has no
    // entries yet and shows its own prompt; SELECT appears after the load.
    EditorFixture f(save.bytes, false);
    QVERIFY(openPage(*f.form, "Shipyard"));
    auto* picker = f.find<TPicker>("ComboBoxshipyard");
    auto* box = f.find<QGroupBox>("shipyardbox");
    auto* bar = f.find<TScrollBar>("scrollbaryard");
    auto* maxButton = f.find<QPushButton>("Buttonwoodmax");
    QCOMPARE(picker->currentText(), "Shipyard");
    QCOMPARE(picker->count(), 0);
    QCOMPARE(box->title(), "Ship");
    QCOMPARE(f.find<QGroupBox>("GroupBox4")->title(), "Wood");
    QCOMPARE(f.find<QLabel>("Label39")->text(), "Building-Progress");
    QCOMPARE(maxButton->text(), "-> MAX <-");
    QCOMPARE(bar->maximum(), 65535);
    QCOMPARE(f.find<TGauge>("yard_progress")->maximum(), 65535);
    QCOMPARE(f.find<TGauge>("Gaugeyardwood")->maximum(), 65535);
    // The casts give the three controls one common type, which a braced list in a range-based for
    // needs.
    for (QWidget* editing :
         {static_cast<QWidget*>(box), static_cast<QWidget*>(bar), static_cast<QWidget*>(maxButton)})
        QVERIFY(!editing->isVisible());

    // After a load, and again after a yard was shown: nothing chosen, editing hidden, gauges empty.
    f.load(f.savePath());
    QVERIFY(pickByKeys(picker, 1));
    QVERIFY(box->isVisible() && bar->isVisible() && maxButton->isVisible());
    // Proves that the bar had moved away from 0, so the 0 found after the second load comes from a
    // reset and not from the start state.
    QCOMPARE(bar->value(), 0x1234);
    f.load(f.savePath());
    QCOMPARE(picker->currentText(), "SELECT");
    QCOMPARE(picker->count(), 3);
    QVERIFY(!box->isVisible() && !bar->isVisible() && !maxButton->isVisible());
    QCOMPARE(bar->value(), 0);
    QCOMPARE(f.find<TGauge>("yard_progress")->value(), 0);
    QCOMPARE(f.find<TGauge>("Gaugeyardwood")->value(), 0);
    QCOMPARE(f.form->index().current(TSectionIndex::Picker::Yard), std::nullopt);
    QCOMPARE(f.saveAndRead(), save.bytes);
    QVERIFY(f.dialogs.boxes.isEmpty() && f.dialogs.unexpected.isEmpty());
}

// Covers the five codes that have a button, 255 and 0 to 3, and code 4, which has none. Words from
// 0x8000 upward would turn negative if they were read as signed.
void ShipyardPageTest::choosingAYardShowsIt_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("wood");
    QTest::addColumn<QString>("checked");
    QTest::newRow("-none-, 4660, half wood") << 255 << 0x1234 << 0x8000 << "shipyardnone";
    QTest::newRow("little trader, full, none") << 0 << 0xFFFF << 0 << "shipyardlittletrader";
    QTest::newRow("big trader, empty, full") << 1 << 0 << 0xFFFF << "shipyardbigtrader";
    QTest::newRow("little warship") << 2 << 1 << 2 << "shipyardlittlewar";
    QTest::newRow("big warship") << 3 << 0x1234 << 0x8000 << "shipyardbigwar";
    QTest::newRow("code without button") << 4 << 0x1234 << 0x8000 << "";
}

void ShipyardPageTest::choosingAYardShowsIt() {
    QFETCH(int, type);
    QFETCH(int, progress);
    QFETCH(int, wood);
    QFETCH(QString, checked);
    const SaveLayout save = yardSave(type, progress, wood);
    ShipyardFixture y(save);
    // Records start 20 bytes after werft and are 24 bytes long, so yard 1 lies at 20 + 24 = 44.
    // The literal numbers check the page's choice without going through yardRecord.
    QCOMPARE(y.f.form->index().current(TSectionIndex::Picker::Yard), save.werft + 20 + 24);
    QCOMPARE(y.checkedShipType(), checked);
    QCOMPARE(y.page->scrollbaryard->value(), progress);
    QCOMPARE(y.page->yard_progress->value(), progress);
    QCOMPARE(y.page->Gaugeyardwood->value(), wood);
    QCOMPARE(y.f.saveAndRead(), save.bytes); // showing writes nothing
}

// Goes from a yard with a checked button to one with code 200, where the old check must disappear;
// left standing, it would show a ship type the yard does not have. The third yard shows that a
// button can be checked again afterwards.
void ShipyardPageTest::codeWithoutButtonClearsTheCheck() {
    const SaveLayout save = yardSave(3);
    ShipyardFixture y(save);
    QCOMPARE(y.checkedShipType(), "shipyardbigwar");
    QVERIFY(pickByKeys(y.page->ComboBoxshipyard, 2)); // code 200
    QCOMPARE(y.checkedShipType(), "");
    QVERIFY(pickByKeys(y.page->ComboBoxshipyard, 0)); // code 1
    QCOMPARE(y.checkedShipType(), "shipyardbigtrader");
    QCOMPARE(y.f.saveAndRead(), save.bytes);
}

void ShipyardPageTest::progressScrollBarWrites_data() {
    QTest::addColumn<int>("progress");
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("position");
    QTest::newRow("right arrow") << 0x1234 << Move::RightArrow << 4661;
    QTest::newRow("left arrow") << 0x1234 << Move::LeftArrow << 4659;
    // A page move is one step here, the same as an arrow: from 4660 to 4661.
    QTest::newRow("page right") << 0x1234 << Move::PageRight << 4661;
    QTest::newRow("page left") << 0x1234 << Move::PageLeft << 4659;
    QTest::newRow("Right key") << 0x1234 << Move::RightKey << 4661;
    QTest::newRow("Left key") << 0x1234 << Move::LeftKey << 4659;
    QTest::newRow("Home") << 0x1234 << Move::HomeKey << 0;
    QTest::newRow("End") << 0x1234 << Move::EndKey << 65535;
    // At either end the position stays where it is, and the word must stay too instead of wrapping
    // round from 65535 to 0 or back.
    QTest::newRow("right arrow at the end moves nothing") << 0xFFFF << Move::RightArrow << 65535;
    QTest::newRow("Left key at 0 moves nothing") << 0 << Move::LeftKey << 0;
}

void ShipyardPageTest::progressScrollBarWrites() {
    QFETCH(int, progress);
    QFETCH(Move, move);
    QFETCH(int, position);
    const SaveLayout save = yardSave(3, progress);
    ShipyardFixture y(save);
    // The qualified name is needed because QFETCH has declared a local variable called move, which
    // hides the function.
    useractions::move(y.page->scrollbaryard, move);
    QCOMPARE(y.page->scrollbaryard->value(), position);
    QCOMPARE(y.page->yard_progress->value(), position);
    const QByteArray after = y.f.saveAndRead();
    QCOMPARE(changedOutside(save.bytes, after, {y.at(Progress), y.at(Progress) + 1}),
             QList<qint64>{});
    // Low byte first: position 4661 is 0x1235, so 0x35 is expected here and 0x12 in the byte after
    // it.
    QCOMPARE(quint8(after[y.at(Progress)]), quint8(position & 0xFF));
    QCOMPARE(quint8(after[y.at(Progress) + 1]), quint8(position >> 8));
}

// Follows the thumb through four points of one drag and checks gauge and word at each of them, so
// a bar that writes only on release would fail.
void ShipyardPageTest::progressDragWritesEachPosition() {
    const SaveLayout save = yardSave(3, 0x1234);
    ShipyardFixture y(save);
    TScrollBar* bar = y.page->scrollbaryard;
    const QPoint grip = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QList<int> positions;
    // The points go a little right, far right, back left, and at last to the bar's right edge,
    // which must give the full 65535. The move back shows that the value follows the thumb down as
    // well as up.
    dragThumb(bar, {grip.x() + 3, grip.x() + 40, grip.x() + 10, bar->width()}, [&] {
        positions.append(bar->value());
        QCOMPARE(y.page->yard_progress->value(), bar->value());
        // Reads the word from the editor's image in memory, before anything is saved. A failed
        // QCOMPARE in here leaves just the lambda, so the drag itself goes on.
        QCOMPARE(int(y.f.form->image().readWord(y.at(Progress))), bar->value()); // written at once
    });
    QCOMPARE(positions.size(), 4);
    QCOMPARE(positions.last(), 65535);
    QVERIFY(positions[0] > 0x1234 && positions[1] > positions[0] && positions[2] < positions[1]);
    const QByteArray after = y.f.saveAndRead();
    QCOMPARE(changedOutside(save.bytes, after, {y.at(Progress), y.at(Progress) + 1}),
             QList<qint64>{});
    QCOMPARE(after.mid(y.at(Progress), 2), QByteArray("\xFF\xFF"));
}

void ShipyardPageTest::shipTypeClicks_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("clicked");
    // With -1 the test expects the stored code to remain. The last row uses it: clicking the
    // button that is already checked leaves 3 in place.
    QTest::addColumn<int>("written"); // -1: nothing
    QTest::newRow("-none- to little trader") << 255 << "shipyardlittletrader" << 0;
    QTest::newRow("little trader to big warship") << 0 << "shipyardbigwar" << 3;
    QTest::newRow("big warship to -none-") << 3 << "shipyardnone" << 255;
    QTest::newRow("to big trader") << 3 << "shipyardbigtrader" << 1;
    QTest::newRow("to little warship") << 3 << "shipyardlittlewar" << 2;
    // Code 9 has no button, so the click starts with nothing checked and must still store its own
    // code.
    QTest::newRow("unknown code to big trader") << 9 << "shipyardbigtrader" << 1;
    QTest::newRow("the checked one again") << 3 << "shipyardbigwar" << -1;
}

void ShipyardPageTest::shipTypeClicks() {
    QFETCH(int, stored);
    QFETCH(QString, clicked);
    QFETCH(int, written);
    const SaveLayout save = yardSave(stored);
    ShipyardFixture y(save);
    clickBox(y.f.find<TRadioButton>(qPrintable(clicked)));
    QCOMPARE(y.checkedShipType(), clicked);
    const QByteArray after = y.f.saveAndRead();
    QCOMPARE(changedOutside(save.bytes, after, {y.at(ShipType)}), QList<qint64>{});
    // Exactly one byte is read, since the type is a byte: -none- has to arrive as 255, not as a
    // word that runs over into the byte behind it.
    QCOMPARE(quint8(after[y.at(ShipType)]), quint8(written < 0 ? stored : written));
}

void ShipyardPageTest::woodMax_data() {
    QTest::addColumn<int>("wood");
    QTest::newRow("half") << 0x8000;
    QTest::newRow("none") << 0;
    // The click changes nothing in this row, so it shows that a yard with full wood stays at
    // 65535.
    QTest::newRow("already full") << 0xFFFF;
}

void ShipyardPageTest::woodMax() {
    QFETCH(int, wood);
    const SaveLayout save = yardSave(3, 0x1234, wood);
    ShipyardFixture y(save);
    QCOMPARE(y.page->Gaugeyardwood->value(), wood);
    QTest::mouseClick(y.page->Buttonwoodmax, Qt::LeftButton);
    QCOMPARE(y.page->Gaugeyardwood->value(), 65535);
    QCOMPARE(y.page->scrollbaryard->value(), 0x1234); // the yard is shown again as it is
    const QByteArray after = y.f.saveAndRead();
    // Allows just the two wood bytes, so the progress word in front of them and the other two
    // yards must be as they were.
    QCOMPARE(changedOutside(save.bytes, after, {y.at(Wood), y.at(Wood) + 1}), QList<qint64>{});
    QCOMPARE(after.mid(y.at(Wood), 2), QByteArray("\xFF\xFF"));
}

// Starts with a chosen yard on purpose: a record offset kept from the first file would point into
// an unrelated part of the second one, where yards are absent and the sections lie elsewhere.
void ShipyardPageTest::fileWithoutShipyard() {
    // Choose a yard of a file that has some, then load one without: nothing of the first stays.
    ShipyardFixture y(yardSave());
    SavePlan plan;
    plan.yards = 0;
    plan.filler = 7; // the sections lie elsewhere than in the first file
    const QByteArray without = buildSave(plan).bytes;
    QVERIFY(writeFile(y.f.path("without.gam"), without));
    y.f.load(y.f.path("without.gam"));
    TPicker* picker = y.page->ComboBoxshipyard;
    QCOMPARE(picker->count(), 0);
    // A file without yards gets a prompt of its own instead of SELECT, as there is no entry to
    // select.
    QCOMPARE(picker->currentText(), "No Shipyard");
    QVERIFY(!pickByKeys(picker, 0)); // nothing to choose
    QVERIFY(!y.page->shipyardbox->isVisible());
    QVERIFY(!y.page->scrollbaryard->isVisible());
    QVERIFY(!y.page->Buttonwoodmax->isVisible());
    QCOMPARE(y.f.form->index().current(TSectionIndex::Picker::Yard), std::nullopt);
    // Saves through the form's button and reads back without.gam, the file loaded last, which must
    // equal the bytes written to it before the load.
    QTest::mouseClick(y.f.form->save, Qt::LeftButton);
    QFile saved(y.f.path("without.gam"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), without);
    QVERIFY(y.f.dialogs.boxes.isEmpty() && y.f.dialogs.unexpected.isEmpty());
}

QTEST_MAIN(ShipyardPageTest)
#include "tst_shipyardpage.moc"
