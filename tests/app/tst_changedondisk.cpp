// The save written by another program while the editor has it open, as the game's own saves
// do: reloaded at once when nothing is unsaved, a bar with three answers when edits are, and
// the editor's own saves, a file that is gone and a file that is no save left alone.
#include "pages/ShipPage.h"
#include "save/SaveWatch.h"
#include "save/records/Ship.h"
#include "save/unsaved/UnsavedWork.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace useractions;

namespace {

// ms: longer than the watch waits for the file to be quiet, and than the system takes to tell
// it on a busy machine; a wait ends as soon as the change is noticed.
constexpr int Noticed = 60000;

// The game's save: the same save with the second ship's cannons as `cannons`.
QByteArray gameSave(quint8 cannons) {
    SaveLayout l = buildSave();
    l.setByte(l.shipRecord(1) + ship::CannonField, cannons);
    return l.bytes;
}

// Another program writes the save: in place, or as a new file renamed over it.
bool writeAsAnotherProgram(const QString& path, const QByteArray& bytes, bool byRename) {
    if (!byRename) return writeFile(path, bytes);
    const QString fresh = path + ".new";
    return writeFile(fresh, bytes) && QFile::remove(path) && QFile::rename(fresh, path);
}

// The second ship chosen on the Ship page, as a user chooses it.
void chooseTheSecondShip(EditorFixture& f) {
    QVERIFY(openPage(*f.form, "Ship"));
    QVERIFY(pickByKeys(f.form->shipPage->ComboBox2, 1));
}

} // namespace

class ChangedOnDiskTest : public QObject {
    Q_OBJECT
private slots:
    void nothingUnsavedIsReloadedAtOnce_data();
    void nothingUnsavedIsReloadedAtOnce();
    void unsavedEditsShowTheBar_data();
    void unsavedEditsShowTheBar();
    void theEditorsOwnSaveIsNoChange();
    void aFileThatIsGoneOrNoSaveIsLeftAlone_data();
    void aFileThatIsGoneOrNoSaveIsLeftAlone();
};

void ChangedOnDiskTest::nothingUnsavedIsReloadedAtOnce_data() {
    QTest::addColumn<bool>("byRename");
    QTest::newRow("written in place") << false;
    QTest::newRow("renamed over the save") << true;
}

void ChangedOnDiskTest::nothingUnsavedIsReloadedAtOnce() {
    QFETCH(bool, byRename);
    EditorFixture f(buildSave().bytes);
    chooseTheSecondShip(f);
    // Twice: the watch follows the file that has the name after each reload.
    for (quint8 cannons : {quint8(42), quint8(7)}) {
        QVERIFY(writeAsAnotherProgram(f.savePath(), gameSave(cannons), byRename));
        QTRY_COMPARE_WITH_TIMEOUT(f.form->image().bytes(), gameSave(cannons), Noticed);
        QCOMPARE(f.form->shipPage->ComboBox2->currentText(), "Morgenwind");
        QCOMPARE(f.form->shipPage->cannon->text(), QString::number(cannons));
        QVERIFY(f.form->Labelstatus->text().startsWith("Reloaded"));
        QCOMPARE(f.form->Labelstatus->toolTip(), "Reloaded: another program saved the file");
        QVERIFY(!f.form->document().isModified());
        QVERIFY(f.form->changedOnDisk->isHidden());
    }
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(f.dialogs.unexpected.isEmpty());
}

void ChangedOnDiskTest::unsavedEditsShowTheBar_data() {
    QTest::addColumn<QString>("answer"); // the bar's button clicked
    QTest::newRow("drop my changes") << "dropMyChanges";
    QTest::newRow("ignore") << "ignoreChange";
}

void ChangedOnDiskTest::unsavedEditsShowTheBar() {
    QFETCH(QString, answer);
    EditorFixture f(buildSave().bytes);
    chooseTheSecondShip(f);
    QTest::mouseClick(f.form->shipPage->Buttonenergymax, Qt::LeftButton); // an unsaved edit
    const QByteArray mine = f.form->image().bytes();
    const QSize client = f.form->client->size();
    // The edit kept as unsaved work first, as it is within a second.
    QTRY_VERIFY_WITH_TIMEOUT(unsaved::pending(f.savePath()).work, Noticed);
    QVERIFY(writeFile(f.savePath(), gameSave(42)));
    QTRY_VERIFY_WITH_TIMEOUT(f.form->changedOnDisk->isVisible(), Noticed);
    QVERIFY(f.dialogs.boxes.isEmpty()); // no modal question
    // Each answer shown, none folded away behind the bar's end.
    for (const char* name : {"keepMyChanges", "dropMyChanges", "ignoreChange"})
        QVERIFY2(f.form->findChild<QPushButton*>(name)->isVisible(), name);
    QCOMPARE(f.form->client->size(), client); // the window grew by the bar
    QCOMPARE(f.form->image().bytes(), mine);
    QTest::mouseClick(f.form->findChild<QPushButton*>(answer), Qt::LeftButton);
    QVERIFY(f.form->changedOnDisk->isHidden());
    QCOMPARE(f.form->client->size(), client);
    if (answer == "dropMyChanges") {
        QCOMPARE(f.form->image().bytes(), gameSave(42));
        QVERIFY(!f.form->document().isModified());
        QCOMPARE(f.form->shipPage->cannon->text(), "42");
        // Dropped, they are not kept to be offered back at the next load.
        QVERIFY(!unsaved::pending(f.savePath()).work);
        f.load(f.savePath());
        QVERIFY(f.dialogs.boxes.isEmpty());
        return;
    }
    // Ignored: the edits stay, and Save asks before it overwrites the game's save.
    QCOMPARE(f.form->image().bytes(), mine);
    f.dialogs.answerBox(QMessageBox::No);
    QTest::mouseClick(f.form->save, Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), QStringList{"The save was changed on disk after it was loaded. "
                                            "Overwrite it?"});
    QCOMPARE(f.fileBytes(), gameSave(42));
}

void ChangedOnDiskTest::theEditorsOwnSaveIsNoChange() {
    EditorFixture f(buildSave().bytes);
    chooseTheSecondShip(f);
    QTest::mouseClick(f.form->shipPage->buttoncannonmax, Qt::LeftButton);
    const QByteArray saved = f.saveAndRead();
    QTest::mouseClick(f.form->shipPage->Buttonenergymax, Qt::LeftButton); // unsaved again
    QTest::qWait(SaveWatch::QuietMilliseconds * 3);
    QVERIFY(f.form->changedOnDisk->isHidden());
    QVERIFY(f.form->document().canUndo()); // not reloaded: the history is there
    QCOMPARE(f.fileBytes(), saved);
    QVERIFY(f.dialogs.boxes.isEmpty());
}

void ChangedOnDiskTest::aFileThatIsGoneOrNoSaveIsLeftAlone_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unsaved");  // an edit not saved yet
    QTest::addColumn<bool>("watching"); // as the settings file says
    QTest::newRow("removed") << "removed" << false << true;
    QTest::newRow("removed, with an edit") << "removed" << true << true;
    QTest::newRow("replaced by a text") << "text" << false << true;
    QTest::newRow("replaced by a text, with an edit") << "text" << true << true;
    QTest::newRow("another save, watching turned off") << "save" << false << false;
}

void ChangedOnDiskTest::aFileThatIsGoneOrNoSaveIsLeftAlone() {
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    QFETCH(bool, watching);
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original, false);
    if (!watching) {
        QVERIFY(QDir(f.settingsDir.path()).mkpath("haventide"));
        QVERIFY(writeFile(f.settingsDir.filePath("haventide/haventide-editor.ini"),
                          "[watch]\nsaves=false\n"));
        f.restart();
    }
    f.load(f.savePath());
    chooseTheSecondShip(f);
    if (unsaved) QTest::mouseClick(f.form->shipPage->Buttonenergymax, Qt::LeftButton);
    const QByteArray shown = f.form->image().bytes();
    if (change == "removed")
        QVERIFY(QFile::remove(f.savePath()));
    else
        QVERIFY(writeFile(f.savePath(), change == "text" ? "notes, not a save\n" : gameSave(42)));
    QTest::qWait(SaveWatch::QuietMilliseconds * 3);
    QCOMPARE(f.form->image().bytes(), shown);
    QCOMPARE(f.form->shipPage->ComboBox2->currentText(), "Morgenwind");
    QVERIFY(f.form->changedOnDisk->isHidden());
    QVERIFY(f.dialogs.boxes.isEmpty());
    QCOMPARE(f.form->document().isModified(), unsaved);
}

QTEST_MAIN(ChangedOnDiskTest)
#include "tst_changedondisk.moc"
