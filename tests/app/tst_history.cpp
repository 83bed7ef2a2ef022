// Undo, Redo and the modified mark in the window, as a user meets them, and a Save over a file
// that another program rewrote after the Load. What each checks ends in the saved file's bytes.
#include "pages/CastlePage.h"
#include "pages/KontorPage.h"
#include "pages/MoneyPage.h"
#include "save/records/Goods.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using namespace useractions;

namespace {

const QString ChangedOnDisk =
    QStringLiteral("The save was changed on disk after it was loaded. Overwrite it?");

SaveLayout historySave() {
    SavePlan plan;
    plan.kontors = 3;
    plan.castles = 2;
    SaveLayout l = buildSave(plan);
    for (int g = 0; g < goods::Count; ++g)
        l.setWord(l.kontorRecord(1) + goods::stockWordField(g), quint16((20 + g) * 32));
    for (int k = 0; k < 4; ++k)
        l.setInt32(l.playerRecord(k), 1000 * (10 + k)); // money, in the bars' range
    const qint32 castle = l.castleRecord(1);
    l.setByte(castle + 16, 1);    // area 1: an ordinary unit
    l.setWord(castle + 62, 0x70); // area 6: training word 112, shown as 35
    l.setByte(castle + 57, 16);   // area 6: not ready
    return l;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// One step as the player makes it: area 6 of the second castle ticked as ready.
bool tickABuilding(EditorFixture& f) {
    if (!openPage(*f.form, "Castle") || !pickByKeys(f.form->castlePage->ComboBoxcastle, 1))
        return false;
    clickBox(f.form->castlePage->CheckBoxready[5]);
    return true;
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoOfEnterWithTheFocusInTheBox();
    void manyUndosInARowLeaveTheLastInTheStatusLine();
    void oneDragOfATrainingBarIsOneStep();
    void arrowClicksOfOneMoneyBarInARowAreOneStep();
    void titleMarksTheImageDifferingFromTheFile();
    void saveOverAFileRewrittenAfterTheLoad_data();
    void saveOverAFileRewrittenAfterTheLoad();
    void enterOnTheChangedOnDiskQuestionKeepsTheFile();
    void theStatusLineTellsARedoAsRedone();
};

void HistoryTest::undoAndRedoOfEnterWithTheFocusInTheBox() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(openPage(*f.form, "Kontor"));
    TKontorPage* page = f.form->kontorPage;
    QVERIFY(pickByKeys(page->ComboBoxkontor, 1));
    TEdit* holz = page->boxes[goods::Holz];
    retype(holz, "120");
    holz->setFocus();
    QTest::keyClick(holz, Qt::Key_Return);
    const qint32 at = l.kontorRecord(1) + goods::stockWordField(goods::Holz);
    QCOMPARE(f.form->image().readWord(at), quint16(3840));

    QTest::keyClick(holz, Qt::Key_Z, Qt::ControlModifier); // the box's own undo must not take it
    QCOMPARE(holz->text(), QString::number(20 + goods::Holz));
    QCOMPARE(f.form->Labelstatus->toolTip(),
             "Undone: Enter: all goods of " + page->ComboBoxkontor->itemText(1));
    QVERIFY(!f.form->Labelstatus->text().isEmpty());
    QCOMPARE(f.saveAndRead(), l.bytes);

    for (const QKeyCombination redo :
         {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
        QTest::keyClick(holz, redo.key(), redo.keyboardModifiers());
        QCOMPARE(holz->text(), "120");
        QByteArray expected = l.bytes;
        expected[at] = char(0x00);
        expected[at + 1] = char(0x0F);
        QCOMPARE(f.saveAndRead(), expected);
        QTest::keyClick(holz, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.saveAndRead(), l.bytes);
    }
    QVERIFY(f.dialogs.boxes.isEmpty());
}

// Thousands of Ctrl+Z and Ctrl+Y as fast as the keys repeat: the status line tells the last
// one, whole in its tooltip, until it is cleared with its tooltip.
void HistoryTest::manyUndosInARowLeaveTheLastInTheStatusLine() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(tickABuilding(f));
    const QString step = f.form->document().journal().description(0);
    for (int i = 0; i < 2000; ++i) {
        QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f.form.get(), Qt::Key_Y, Qt::ControlModifier);
    }
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.form->Labelstatus->toolTip(), "Undone: " + step);
    QVERIFY(f.form->Labelstatus->text().startsWith("Undone"));
    QTRY_COMPARE_WITH_TIMEOUT(f.form->Labelstatus->text(), QString(), 10000);
    QCOMPARE(f.form->Labelstatus->toolTip(), QString());
    QCOMPARE(f.saveAndRead(), l.bytes);
}

void HistoryTest::oneDragOfATrainingBarIsOneStep() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(openPage(*f.form, "Castle"));
    TCastlePage* page = f.form->castlePage;
    QVERIFY(pickByKeys(page->ComboBoxcastle, 1));
    TScrollBar* bar = page->ScrollBartraining[5];
    QCOMPARE(bar->value(), 35);
    const QPoint grip = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    dragThumb(bar, {grip.x() + 3, grip.x() + 12, grip.x() + 30}, [] {});
    QVERIFY(bar->value() > 40);
    // The gauge follows the bar to where the user put it, whatever the word reads back as.
    QCOMPARE(page->Gaugetrainingprogress[5]->value(), bar->value());
    QCOMPARE(f.form->document().position(), 1);

    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bar->value(), 35);
    QCOMPARE(page->Gaugetrainingprogress[5]->value(), 35);
    QVERIFY(!f.form->document().canUndo());
    QCOMPARE(f.saveAndRead(), l.bytes);
}

void HistoryTest::arrowClicksOfOneMoneyBarInARowAreOneStep() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(openPage(*f.form, "Money"));
    TMoneyPage* page = f.form->moneyPage;
    const QString before = page->Labelmoneyp[1]->text();
    for (int i = 0; i < 3; ++i)
        move(page->ScrollBarmoney[1], Move::RightArrow);
    QVERIFY(page->Labelmoneyp[1]->text() != before);
    move(page->ScrollBarmoney[2], Move::RightArrow); // another bar: a step of its own
    QCOMPARE(f.form->document().position(), 2);
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page->Labelmoneyp[1]->text(), before);
    QCOMPARE(f.saveAndRead(), l.bytes);
}

void HistoryTest::titleMarksTheImageDifferingFromTheFile() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    const QString caption = TForm1::Caption + " - test.gam";
    QCOMPARE(f.form->windowTitle(), caption);
    QVERIFY(tickABuilding(f));
    QCOMPARE(f.form->windowTitle(), caption + " *");
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.form->windowTitle(), caption);
    QTest::keyClick(f.form.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.form->windowTitle(), caption + " *");
    f.saveAndRead();
    QCOMPARE(f.form->windowTitle(), caption);
    // Save keeps the history: an undo after it makes the image differ from the file again.
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.form->windowTitle(), caption + " *");
    QCOMPARE(f.saveAndRead(), l.bytes);
    QCOMPARE(f.form->windowTitle(), caption);
    // A new Load starts a new history.
    f.load(f.savePath());
    QVERIFY(!f.form->document().canUndo() && !f.form->document().canRedo());
    QVERIFY(f.dialogs.boxes.isEmpty());
}

void HistoryTest::saveOverAFileRewrittenAfterTheLoad_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("No keeps the other program's bytes") << false;
    QTest::newRow("Yes writes the editor's") << true;
}

void HistoryTest::saveOverAFileRewrittenAfterTheLoad() {
    QFETCH(bool, overwrite);
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(tickABuilding(f));
    const QByteArray edited = f.form->image().bytes();
    QByteArray other = l.bytes; // the game's autosave: the same size, other bytes
    other[7] = char(other[7] ^ 0x21);
    QVERIFY(writeFile(f.savePath(), other));

    f.dialogs.answerBox(overwrite ? QMessageBox::Yes : QMessageBox::No);
    QCOMPARE(f.saveAndRead(), overwrite ? edited : other);
    QCOMPARE(f.dialogs.texts(), QStringList{ChangedOnDisk});
    QCOMPARE(f.form->image().bytes(), edited);
    QCOMPARE(f.form->windowTitle().endsWith(" *"), !overwrite);
    if (overwrite) // the backup holds the file as it was on disk at that moment
        QCOMPARE(readFile(f.savePath() + ".bak"), other);
    else
        QVERIFY(f.form->document().canUndo());
    // A save the editor wrote itself is no change: the next Save asks nothing.
    f.dialogs.boxes.clear();
    f.activate();
    if (overwrite) {
        QCOMPARE(f.saveAndRead(), edited);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }
}

// The question's default is No: a user who presses Enter keeps the game's save.
void HistoryTest::enterOnTheChangedOnDiskQuestionKeepsTheFile() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(tickABuilding(f));
    const QByteArray edited = f.form->image().bytes();
    QByteArray other = l.bytes;
    other[9] = char(other[9] ^ 0x12);
    QVERIFY(writeFile(f.savePath(), other));

    f.dialogs.pressEnterInBox();
    QCOMPARE(f.saveAndRead(), other);
    QCOMPARE(f.dialogs.texts(), QStringList{ChangedOnDisk});
    QCOMPARE(f.dialogs.unexpected, QStringList{});
    QVERIFY(!QFile::exists(f.savePath() + ".bak"));
    QCOMPARE(f.form->image().bytes(), edited);
    QVERIFY(f.form->windowTitle().endsWith(" *"));
    QVERIFY(f.form->document().canUndo());
}

// What the status line says of each: "Undone: ..." after Ctrl+Z, "Redone: ..." after Ctrl+Y,
// with the step's description.
void HistoryTest::theStatusLineTellsARedoAsRedone() {
    const SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    QVERIFY(tickABuilding(f));
    const QString step = f.form->document().journal().description(0);
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.form->Labelstatus->toolTip(), "Undone: " + step);
    QTest::keyClick(f.form.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.form->Labelstatus->toolTip(), "Redone: " + step);
    QVERIFY(f.form->Labelstatus->text().startsWith("Redone"));
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.form->Labelstatus->toolTip(), "Redone: " + step); // nothing left to redo
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.form->Labelstatus->toolTip(), "Redone: " + step);
    QVERIFY(f.form->document().isModified());
}

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
