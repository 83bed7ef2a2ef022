// The Castle page as a user meets it: choosing a castle, a unit for the checked area, moving a
// training scroll bar, clicking a ready box, the three MAX buttons, and a natives' castle.
// Every action is saved and the whole file compared with the one before.
#include "pages/CastlePage.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace useractions;

namespace {

// In the castle record: area n (1 to 8) begins at 16 + 8 × (n − 1).
constexpr qint32 areaStart(int n) {
    // Area 3 begins at 32 and area 8 at 72, so the eight areas fill bytes 16 to 79 of the record,
    // right behind the arms words.
    return 16 + 8 * (n - 1);
}
// Kind and ready flag are single bytes; the training word takes the last two of the area's eight
// bytes.
constexpr qint32 UnitKind = 0, ReadyFlag = 1, TrainingWord = 6; // in the area
constexpr qint32 SwordStock = 8, MusketStock = 10, CannonStock = 12;

// Castle 1 of the test save: kinds, ready flags and training words of areas 1 to 8, with
// values the page shows otherwise than stored, which must stay as they are.
constexpr quint8 Kinds[] = {5, 2, 255, 0, 16, 9, 13, 1};
// Only a byte of exactly 32 counts as ready. 48 and 33 also contain that bit and must still show
// an unchecked box, which catches a page that tests the bit instead of the value.
constexpr quint8 Ready[] = {32, 16, 0, 48, 32, 32, 16, 33};
// The page drops the low four bits, multiplies by 5 and stops at 100. 0x0076 is 118: 118 / 16
// gives 7, shown as 35, where 118 × 5 / 16 would give 36. 0x000F shows 0, and 0x0150 reads as 105
// but shows 100.
constexpr quint16 Training[] = {0x0140, 0x014F, 0x0150, 0x000F, 0xFFFF, 0x0076, 0, 0x0010};
constexpr int ShownTraining[] = {100, 100, 100, 0, 100, 35, 0, 5};
const char* const ShownKinds[] = {"Kavallerist, rot", "Infanterist, blau", "Eingeborene",
                                  "-empty-",          "Kanonier, weiss",   "Musketier, rot",
                                  "Kanonier, rot",    "Infanterist, rot"};

using Fill = std::function<void(SaveLayout&, qint32 castle)>;

// Three castles; castle 0 and 2 ordinary, castle 1 as above and then changed by `fill`.
SaveLayout castleSave(const Fill& fill = {}, int filler = 40) {
    SavePlan plan;
    plan.castles = 3;
    plan.filler = filler;
    SaveLayout l = buildSave(plan);
    // Castles 0 and 2 get kinds 1 to 8, not ready, and 0x0050, which reads as 25. They differ from
    // castle 1, so showing the wrong record would be noticed.
    for (int c = 0; c < 3; ++c) {
        const qint32 r = l.castleRecord(c);
        for (int n = 1; n <= 8; ++n) {
            l.setByte(r + areaStart(n) + UnitKind, c == 1 ? Kinds[n - 1] : quint8(n));
            l.setByte(r + areaStart(n) + ReadyFlag, c == 1 ? Ready[n - 1] : 16);
            l.setWord(r + areaStart(n) + TrainingWord, c == 1 ? Training[n - 1] : 0x0050);
        }
    }
    const qint32 r = l.castleRecord(1);
    // The three stocks differ from each other, so a mixed-up gauge fails. 0x8000 has its top bit
    // set and would come out negative if the word were read as signed.
    l.setWord(r + SwordStock, 0x1234);
    l.setWord(r + MusketStock, 0x8000);
    l.setWord(r + CannonStock, 0);
    // Runs last, so a test's own values win over those set above. The default `{}` is an empty
    // std::function, which tests false and is skipped.
    if (fill) fill(l, r);
    return l;
}

// The editor with `save` loaded, the Castle page open and castle `entry` chosen by keys.
struct CastleFixture {
    // `layout` keeps the bytes as they were loaded, and later saves are compared with it, so a
    // test must not change it after this point.
    explicit CastleFixture(const SaveLayout& save, int entry = 1) : layout(save), f(save.bytes) {
        if (!openPage(*f.form, "Castle")) qFatal("no Castle page");
        page = f.form->castlePage;
        // A negative `entry` leaves the page with no castle chosen. qFatal ends the run, because a
        // QVERIFY here would only leave the constructor and let the test go on with a
        // half-prepared page.
        if (entry >= 0 && !pickByKeys(page->ComboBoxcastle, entry))
            qFatal("cannot choose castle %d", entry);
    }
    // Gives an offset in the whole file, for castle 1 whatever `entry` was chosen. `inArea` adds
    // the area's start to it: the training word of area 6 lies 56 + 6 = 62 bytes into the record.
    qint32 at(qint32 field) const { return layout.castleRecord(1) + field; }
    qint32 inArea(int n, qint32 field) const { return at(areaStart(n) + field); }
    // Looks at the unit picker and at the scroll bar and ready box of each area. True means that
    // they are all visible; a mixture gives false and a warning in the test log.
    bool garrisonShown() const {
        bool all = page->ComboBoxcastleunit->isVisible(), none = !all;
        for (int a = 0; a < TCastlePage::AreaCount; ++a)
            for (QWidget* w : {static_cast<QWidget*>(page->ScrollBartraining[a]),
                               static_cast<QWidget*>(page->CheckBoxready[a])}) {
                all = all && w->isVisible();
                none = none && !w->isVisible();
            }
        if (!all && !none) qWarning("some garrison controls shown, some hidden");
        return all;
    }
    // Saves and gives the offsets changed outside `allowed` (none expected).
    QList<qint64> saveChangedOutside(const QList<qint64>& allowed) {
        // Kept in `after` so that the test can then check the written values themselves. The
        // comparison is with the loaded bytes, not the previous save, so changes add up over
        // several calls in one test.
        after = f.saveAndRead();
        return changedOutside(layout.bytes, after, allowed);
    }
    SaveLayout layout;
    EditorFixture f;
    TCastlePage* page = nullptr;
    QByteArray after;
};

// Both offsets of a 16-bit field, as the allowed list of `saveChangedOutside`. The list only
// permits a change; the tests check separately what was written.
QList<qint64> word(qint32 at) {
    return {at, at + 1};
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in `_data`, which supply the rows
// for the slot of the same name. Each test builds its own editor, so none depends on another's
// order.
class CastlePageTest : public QObject {
    Q_OBJECT
private slots:
    void beforeAndAfterLoad();
    void choosingACastleShowsIt();
    void nativesCastle_data();
    void nativesCastle();
    void unitChoice_data();
    void unitChoice();
    void trainingScrollBarWrites_data();
    void trainingScrollBarWrites();
    void trainingDragWritesEachPosition();
    void readyClicks_data();
    void readyClicks();
    void maxButtons_data();
    void maxButtons();
    void maxButtonsWriteNothingBeforeAChoice();
};

void CastlePageTest::beforeAndAfterLoad() {
    const SaveLayout save = castleSave();
    // With `false` the save is not loaded yet, so the checks up to the first `load` see the page
    // in its starting state.
    EditorFixture f(save.bytes, false);
    QVERIFY(openPage(*f.form, "Castle"));
    TCastlePage* page = f.form->castlePage;
    QCOMPARE(page->ComboBoxcastle->currentText(), "              Castle");
    QCOMPARE(page->ComboBoxcastle->count(), 0);
    QCOMPARE(page->ComboBoxcastleunit->currentText(), "                     Unit");
    // One entry for each kind from 0 to 16, the row being the kind's number. The natives' 255 has
    // no entry, so a user cannot choose it.
    QCOMPARE(page->ComboBoxcastleunit->count(), 17);
    QCOMPARE(page->ComboBoxcastleunit->itemText(16), "Kanonier, weiss");
    QCOMPARE(f.find<QGroupBox>("GroupBox5")->title(), "Castle");
    QCOMPARE(f.find<QLabel>("Label41")->text(), "Unit");
    QCOMPARE(f.find<QLabel>("Label42")->text(), "Training - Progress");
    QCOMPARE(f.find<QLabel>("Label43")->text(), "Ready");
    QCOMPARE(f.find<TRadioButton>("Buttoncastleunit8")->text(), "Area 8 :");
    QCOMPARE(f.find<QGroupBox>("GroupBox8")->title(), "Cannon");
    QCOMPARE(f.find<QPushButton>("Buttoncastlemusketmax")->text(), "-> MAX <-");
    QVERIFY(f.find<QPushButton>("Buttoncastlemusketmax")->isVisible());
    QVERIFY(!f.find<TScrollBar>("ScrollBartraining1")->isVisible());
    QVERIFY(!f.find<TCheckBox>("CheckBoxready8")->isVisible());
    QVERIFY(!page->ComboBoxcastleunit->isVisible());

    // Show a castle, check an area, choose a unit; a new load leaves nothing of it but the
    // checked area radio button.
    f.load(f.savePath());
    QVERIFY(pickByKeys(page->ComboBoxcastle, 1));
    // Arrays on the page count from 0: index 1 is area 2. The choice below must reach that area
    // and leave area 1 with its stored kind 5.
    clickBox(page->Buttoncastleunit[1]);
    QVERIFY(pickByKeys(page->ComboBoxcastleunit, 0));
    QCOMPARE(page->Labelcastleunit[1]->text(), "-empty-");
    QCOMPARE(page->Labelcastleunit[0]->text(), "Kavallerist, rot");
    // The answer must be set before the load, which asks about the unsaved unit while it runs.
    f.dialogs.answerBox(QMessageBox::No); // the unit chosen, kept unsaved, is not restored
    f.load(f.savePath());
    QCOMPARE(page->ComboBoxcastle->currentText(), "SELECT");
    QCOMPARE(page->ComboBoxcastleunit->currentText(), "                     Unit");
    QCOMPARE(page->ComboBoxcastleunit->currentIndex(), -1);
    QVERIFY(page->Buttoncastleunit[1]->isChecked());
    QVERIFY(!page->ComboBoxcastleunit->isVisible());
    for (int a = 0; a < TCastlePage::AreaCount; ++a) {
        QCOMPARE(page->Labelcastleunit[a]->text(), "");
        QCOMPARE(page->Gaugetrainingprogress[a]->value(), 0);
        QVERIFY(!page->CheckBoxready[a]->isChecked());
        QVERIFY(!page->ScrollBartraining[a]->isVisible());
        QVERIFY(!page->CheckBoxready[a]->isVisible());
    }
    for (TGauge* gauge : page->armsGauges)
        QCOMPARE(gauge->value(), 0);
    // Besides the cleared controls, the section index must forget the castle too, or a later
    // action could still write to the old record.
    QCOMPARE(f.form->index().current(TSectionIndex::Picker::Castle), std::nullopt);
    QCOMPARE(f.saveAndRead(), save.bytes); // the unit chosen before was never saved
    // Only the second load had a change to ask about; the first load and the final save must open
    // no box.
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QVERIFY(f.dialogs.texts()[0].startsWith("There are unsaved changes to test.gam from "));
    QVERIFY(f.dialogs.unexpected.isEmpty());
}

void CastlePageTest::choosingACastleShowsIt() {
    CastleFixture c(castleSave());
    TCastlePage* page = c.page;
    // The index holds the offset of the chosen record in the file, not the castle's number: for
    // castle 1, 132 bytes past `militar`.
    QCOMPARE(c.f.form->index().current(TSectionIndex::Picker::Castle), c.layout.militar + 20 + 112);
    QVERIFY(c.garrisonShown());
    for (int a = 0; a < TCastlePage::AreaCount; ++a) {
        QCOMPARE(page->Labelcastleunit[a]->text(), ShownKinds[a]);
        QCOMPARE(page->ScrollBartraining[a]->value(), ShownTraining[a]);
        QCOMPARE(page->Gaugetrainingprogress[a]->value(), ShownTraining[a]);
        // Checked for areas 1, 5 and 6 only.
        QCOMPARE(page->CheckBoxready[a]->isChecked(), Ready[a] == 32);
    }
    QCOMPARE(page->armsGauges[0]->value(), 0x1234);
    QCOMPARE(page->armsGauges[1]->value(), 0x8000);
    QCOMPARE(page->armsGauges[2]->value(), 0);
    // Storing what is shown would alter the odd values: 0x014F shows 100, which would go back as
    // 0x0140, and a flag of 48 would become 16.
    QCOMPARE(c.saveChangedOutside({}), QList<qint64>{}); // showing writes nothing
}

// The kind in area 1 alone decides whether the castle is the natives'. 17, just above the last
// unit kind, counts as well as 255, while 255 in area 3 names that area only and leaves the
// garrison controls visible.
void CastlePageTest::nativesCastle_data() {
    QTest::addColumn<int>("area1");
    QTest::addColumn<int>("area3");
    QTest::addColumn<bool>("natives");
    QTest::newRow("17 in area 1") << 17 << 0 << true;
    QTest::newRow("255 in area 1") << 255 << 4 << true;
    QTest::newRow("255 in area 3 only") << 5 << 255 << false;
}

void CastlePageTest::nativesCastle() {
    QFETCH(int, area1);
    QFETCH(int, area3);
    QFETCH(bool, natives);
    CastleFixture c(castleSave([&](SaveLayout& l, qint32 r) {
        l.setByte(r + areaStart(1), quint8(area1));
        l.setByte(r + areaStart(3), quint8(area3));
    }));
    TCastlePage* page = c.page;
    QCOMPARE(c.garrisonShown(), !natives);
    // Compares two truth values, so the row without natives also proves that the name is absent.
    QCOMPARE(page->Labelcastleunit[0]->text() == "Eingeborene", natives);
    QCOMPARE(page->Labelcastleunit[2]->text() == "Eingeborene", area3 == 255);
    for (int a = 0; a < TCastlePage::AreaCount; ++a) {
        QVERIFY(page->Buttoncastleunit[a]->isVisible());
        QVERIFY(page->Labelcastleunit[a]->isVisible());
        QVERIFY(page->Gaugetrainingprogress[a]->isVisible());
        QCOMPARE(page->Gaugetrainingprogress[a]->value(), ShownTraining[a]); // shown all the same
    }
    // A natives' castle's arms can still be set.
    QTest::mouseClick(page->armsMaxButtons[0], Qt::LeftButton);
    QCOMPARE(page->armsGauges[0]->value(), 65535);
    // The click must not bring the garrison controls back when the page shows the castle again.
    QCOMPARE(c.garrisonShown(), !natives);
    QCOMPARE(c.saveChangedOutside(word(c.at(SwordStock))), QList<qint64>{});
    QCOMPARE(c.after.mid(c.at(SwordStock), 2), QByteArray("\xFF\xFF"));
}

void CastlePageTest::unitChoice_data() {
    QTest::addColumn<int>("area"); // the checked area radio button, 0 for none
    QTest::addColumn<int>("kind");
    QTest::newRow("-empty- into area 2") << 2 << 0;
    // The highest kind and the last area together, to catch a limit that is one too low.
    QTest::newRow("Kanonier, weiss into area 8") << 8 << 16;
    QTest::newRow("over the natives of area 3") << 3 << 9;
    QTest::newRow("no area checked") << 0 << 6;
}

void CastlePageTest::unitChoice() {
    QFETCH(int, area);
    QFETCH(int, kind);
    CastleFixture c(castleSave());
    TCastlePage* page = c.page;
    if (area) clickBox(page->Buttoncastleunit[area - 1]);
    QCOMPARE(c.saveChangedOutside({}), QList<qint64>{}); // checking an area writes nothing
    QVERIFY(pickByKeys(page->ComboBoxcastleunit, kind));
    QCOMPARE(page->ComboBoxcastleunit->currentText(), castle::UnitKinds[kind]);
    // Only the checked area's label may change; with `area` 0 no label may.
    for (int a = 1; a <= 8; ++a)
        QCOMPARE(page->Labelcastleunit[a - 1]->text(),
                 a == area ? castle::UnitKinds[kind] : ShownKinds[a - 1]);
    // One byte is allowed, so the area's ready flag and training must survive a new unit. With no
    // area checked the list is empty and any write fails.
    const QList<qint64> allowed = area ? QList<qint64>{c.inArea(area, UnitKind)} : QList<qint64>{};
    QCOMPARE(c.saveChangedOutside(allowed), QList<qint64>{});
    if (area) QCOMPARE(quint8(c.after[c.inArea(area, UnitKind)]), quint8(kind));

    // Another castle: the area stays checked and the picker keeps the name.
    QVERIFY(pickByKeys(page->ComboBoxcastle, 2));
    // The picker shows the last choice, not what castle 2 holds in the checked area.
    QCOMPARE(page->ComboBoxcastleunit->currentText(), castle::UnitKinds[kind]);
    if (area) QVERIFY(page->Buttoncastleunit[area - 1]->isChecked());
}

// Arrow and page steps both move by 5. The rows with -1 start at the end they move towards, so the
// bar does not change and the word must keep bits that the page cannot show: End on 0x0150 leaves
// 0x0150, not 0x0140.
void CastlePageTest::trainingScrollBarWrites_data() {
    QTest::addColumn<int>("area");
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("position"); // -1: nothing moves and the word stays as stored
    QTest::newRow("area 1: Left key from 100") << 1 << Move::LeftKey << 95;
    QTest::newRow("area 2: left arrow from 100") << 2 << Move::LeftArrow << 95;
    QTest::newRow("area 3: End on a word above the scale") << 3 << Move::EndKey << -1;
    QTest::newRow("area 3: page left from above the scale") << 3 << Move::PageLeft << 95;
    QTest::newRow("area 4: right arrow from low bits only") << 4 << Move::RightArrow << 5;
    QTest::newRow("area 4: Home on low bits only") << 4 << Move::HomeKey << -1;
    QTest::newRow("area 5: right arrow at 100") << 5 << Move::RightArrow << -1;
    QTest::newRow("area 6: page right from 35") << 6 << Move::PageRight << 40;
    QTest::newRow("area 7: End from 0") << 7 << Move::EndKey << 100;
    QTest::newRow("area 7: Page Down from 0") << 7 << Move::PageDownKey << 5;
    QTest::newRow("area 8: Home from 5") << 8 << Move::HomeKey << 0;
    QTest::newRow("area 8: Right key from 5") << 8 << Move::RightKey << 10;
}

void CastlePageTest::trainingScrollBarWrites() {
    QFETCH(int, area);
    QFETCH(Move, move);
    QFETCH(int, position);
    CastleFixture c(castleSave());
    TScrollBar* bar = c.page->ScrollBartraining[area - 1];
    useractions::move(bar, move);
    const int shown = position < 0 ? ShownTraining[area - 1] : position;
    QCOMPARE(bar->value(), shown);
    QCOMPARE(c.page->Gaugetrainingprogress[area - 1]->value(), shown);
    const qint32 at = c.inArea(area, TrainingWord);
    QCOMPARE(c.saveChangedOutside(word(at)), QList<qint64>{});
    // The writing rule: 95 gives 95 × 16 / 5 = 304, or 0x0130. Reading it back gives 304 / 16 × 5
    // = 95.
    const quint16 expected = position < 0 ? Training[area - 1] : quint16(position * 16 / 5);
    // Confirms the starting value in the loaded save, so that the rows with -1 really compare with
    // the stored word.
    QCOMPARE(c.layout.word(at), Training[area - 1]);
    // Words are stored low byte first: 304 lies in the file as 30 01.
    QCOMPARE(quint16(quint8(c.after[at]) | quint8(c.after[at + 1]) << 8), expected);
}

void CastlePageTest::trainingDragWritesEachPosition() {
    CastleFixture c(castleSave());
    const int area = 6; // 35
    TScrollBar* bar = c.page->ScrollBartraining[area - 1];
    const qint32 at = c.inArea(area, TrainingWord);
    // The drag starts at the middle of the thumb. The targets are one pixel right, further right,
    // well left of the start and finally the left edge.
    const QPoint grip = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QList<int> positions;
    dragThumb(bar, {grip.x() + 1, grip.x() + 9, grip.x() - 20, 0}, [&] {
        positions.append(bar->value());
        QCOMPARE(c.page->Gaugetrainingprogress[area - 1]->value(), bar->value());
        // Written at once, by the writing rule, at every new position.
        QCOMPARE(c.f.form->image().readWord(at), quint16(bar->value() * 16 / 5));
    });
    // A failed QCOMPARE inside the lambda only leaves the lambda, so the count is checked here,
    // before the positions are read by index.
    QCOMPARE(positions.size(), 4);
    // Even one pixel must move the bar off 35, and going back left must pass below it.
    QVERIFY(positions[0] > 35 && positions[1] > positions[0] && positions[2] < 35);
    QCOMPARE(positions[3], 0);
    QCOMPARE(c.saveChangedOutside(word(at)), QList<qint64>{});
    QCOMPARE(c.after.mid(at, 2), QByteArray(2, '\0'));
}

void CastlePageTest::readyClicks_data() {
    QTest::addColumn<int>("area");
    QTest::newRow("area 1: 32") << 1;
    QTest::newRow("area 2: 16") << 2;
    QTest::newRow("area 3: 0") << 3;
    QTest::newRow("area 4: 48") << 4;
    QTest::newRow("area 8: 33") << 8;
}

void CastlePageTest::readyClicks() {
    QFETCH(int, area);
    CastleFixture c(castleSave());
    TCheckBox* box = c.page->CheckBoxready[area - 1];
    const bool wasReady = Ready[area - 1] == 32;
    const qint32 at = c.inArea(area, ReadyFlag);
    // The first click turns the shown state round and the second turns it back. That need not
    // restore the byte: area 4 goes from 48 to 32 and then to 16.
    for (bool ready : {!wasReady, wasReady}) {
        clickBox(box);
        QCOMPARE(box->isChecked(), ready);
        QCOMPARE(c.saveChangedOutside({at}), QList<qint64>{});
        QCOMPARE(quint8(c.after[at]), quint8(ready ? 32 : 16));
    }
}

// `arms` is the index of the gauge and its button, `field` the stock's offset in the record. The
// full cannon row checks that MAX on 65535 keeps it there and does not wrap to 0.
void CastlePageTest::maxButtons_data() {
    QTest::addColumn<int>("arms");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("stored");
    QTest::newRow("sword") << 0 << int(SwordStock) << 0x1234;
    QTest::newRow("musket") << 1 << int(MusketStock) << 0x8000;
    QTest::newRow("cannon") << 2 << int(CannonStock) << 0;
    QTest::newRow("cannon already full") << 2 << int(CannonStock) << 0xFFFF;
}

void CastlePageTest::maxButtons() {
    QFETCH(int, arms);
    QFETCH(int, field);
    QFETCH(int, stored);
    CastleFixture c(
        castleSave([&](SaveLayout& l, qint32 r) { l.setWord(r + field, quint16(stored)); }));
    QCOMPARE(c.page->armsGauges[arms]->value(), stored);
    QTest::mouseClick(c.page->armsMaxButtons[arms], Qt::LeftButton);
    QCOMPARE(c.page->armsGauges[arms]->value(), 65535);
    // The click leaves the castle chosen, and its units must still be on the page.
    QCOMPARE(c.page->Labelcastleunit[0]->text(), ShownKinds[0]); // shown again as it is
    QCOMPARE(c.saveChangedOutside(word(c.at(field))), QList<qint64>{});
    QCOMPARE(c.after.mid(c.at(field), 2), QByteArray("\xFF\xFF"));
}

void CastlePageTest::maxButtonsWriteNothingBeforeAChoice() {
    // A castle chosen in the first file; the second file's sections lie elsewhere.
    CastleFixture c(castleSave());
    // Another filler moves the sections, so an offset kept from the first file would hit different
    // bytes in this one.
    const SaveLayout second = castleSave({}, 9);
    QVERIFY(writeFile(c.f.path("second.gam"), second.bytes));
    // The first file is loaded again to drop the castle chosen by the fixture; then the second is
    // loaded over it.
    for (const QString& file : {c.f.savePath(), c.f.path("second.gam")}) {
        c.f.load(file);
        for (QPushButton* button : c.page->armsMaxButtons)
            QTest::mouseClick(button, Qt::LeftButton);
        for (TGauge* gauge : c.page->armsGauges)
            QCOMPARE(gauge->value(), 0);
        QTest::mouseClick(c.f.form->save, Qt::LeftButton);
    }
    // Both files must be unchanged byte for byte after MAX and Save.
    QCOMPARE(c.f.fileBytes(), c.layout.bytes);
    QFile saved(c.f.path("second.gam"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), second.bytes);
    // No question about unsaved changes came up when the second file was loaded, so the clicks did
    // not count as a change either.
    QVERIFY(c.f.dialogs.boxes.isEmpty() && c.f.dialogs.unexpected.isEmpty());
}

// Supplies `main` with a QApplication, which widgets need. The .moc include below is required
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(CastlePageTest)
#include "tst_castlepage.moc"
