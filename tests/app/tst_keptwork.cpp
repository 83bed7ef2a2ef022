// The player's edits kept through what would have lost them: the game's save carried under
// them (the bar's "Reload and keep my changes" and Save's third answer), and Exit, a closed
// window or a killed editor, after which the next load of the save offers them back.
#include "pages/ShipPage.h"
#include "save/records/Ship.h"
#include "save/unsaved/UnsavedWork.h"
#include "testing/SaveBuilder.h"
#ifdef Q_OS_UNIX
#include "testing/KilledEditor.h"
#endif
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace useractions;

namespace {

// ms: far longer than the watch waits for the file to be quiet, for a busy machine; a wait ends
// as soon as the change is noticed.
constexpr int Noticed = 60000;

const QString ChangedOnDisk =
    QStringLiteral("The save was changed on disk after it was loaded. Overwrite it?");

// The save with the second ship's cannons and energy as given.
QByteArray shipSave(quint8 cannons, quint16 energy) {
    SaveLayout l = buildSave();
    l.setByte(l.shipRecord(1) + ship::CannonField, cannons);
    l.setWord(l.shipRecord(1) + ship::EnergyField, energy);
    return l.bytes;
}

quint8 cannonsIn(const QByteArray& bytes) {
    return quint8(bytes[buildSave().shipRecord(1) + ship::CannonField]);
}

quint16 energyIn(const QByteArray& bytes) {
    const qint32 at = buildSave().shipRecord(1) + ship::EnergyField;
    return quint8(bytes[at]) | quint8(bytes[at + 1]) << 8;
}

// The player's edit: the second ship's energy to its maximum.
void fillTheEnergy(EditorFixture& f) {
    QVERIFY(openPage(*f.form, "Ship"));
    QVERIFY(pickByKeys(f.form->shipPage->ComboBox2, 1));
    QTest::mouseClick(f.form->shipPage->Buttonenergymax, Qt::LeftButton);
}

// The question, whatever the date's form in the system's language.
bool isRestoreQuestion(const QString& text, int steps) {
    return text.startsWith("There are unsaved changes to test.gam from ") &&
           text.endsWith(QString(" (%1 steps). Restore them?").arg(steps));
}

} // namespace

class KeptWorkTest : public QObject {
    Q_OBJECT
private slots:
    void theGamesSaveIsCarriedUnderMyChanges_data();
    void theGamesSaveIsCarriedUnderMyChanges();
    void unsavedWorkIsOfferedAtTheNextLoad_data();
    void unsavedWorkIsOfferedAtTheNextLoad();
    void workTheFileHoldsAlreadyIsOfferedOnce();
};

void KeptWorkTest::theGamesSaveIsCarriedUnderMyChanges_data() {
    QTest::addColumn<bool>("bySave"); // Save's third answer, else the bar's button
    QTest::newRow("the bar: reload and keep my changes") << false;
    QTest::newRow("Save: reload and keep my changes") << true;
}

void KeptWorkTest::theGamesSaveIsCarriedUnderMyChanges() {
    QFETCH(bool, bySave);
    EditorFixture f(shipSave(3, 100));
    fillTheEnergy(f);
    QVERIFY(writeFile(f.savePath(), shipSave(42, 100))); // the game's save, other cannons
    QTRY_VERIFY_WITH_TIMEOUT(f.form->changedOnDisk->isVisible(), Noticed);
    if (bySave) {
        f.dialogs.answerBoxWith("keepMyChanges");
        QTest::mouseClick(f.form->save, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts().value(0), ChangedOnDisk);
        QCOMPARE(cannonsIn(f.fileBytes()), 42);              // the game's change
        QCOMPARE(energyIn(f.fileBytes()), ship::FullEnergy); // and the player's
        QVERIFY(!f.form->document().isModified());
    } else {
        QTest::mouseClick(f.form->keepMyChanges, Qt::LeftButton);
        QCOMPARE(cannonsIn(f.form->image().bytes()), 42);
        QCOMPARE(energyIn(f.form->image().bytes()), ship::FullEnergy);
        QVERIFY(f.form->document().isModified());
        QCOMPARE(f.fileBytes(), shipSave(42, 100));                    // nothing written yet
        QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier); // the player's step
        QCOMPARE(f.form->image().bytes(), shipSave(42, 100));
    }
    QVERIFY(f.form->changedOnDisk->isHidden());
    QCOMPARE(f.form->shipPage->ComboBox2->currentText(), "Morgenwind");
}

void KeptWorkTest::unsavedWorkIsOfferedAtTheNextLoad_data() {
    QTest::addColumn<QString>("end");  // how the editor with the edit ended
    QTest::addColumn<bool>("restore"); // the answer to the question
    QTest::newRow("Exit, restored") << "exit" << true;
    QTest::newRow("Exit, not restored") << "exit" << false;
    QTest::newRow("another save loaded, restored") << "load" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("a killed editor, restored") << "kill" << true;
#endif
}

void KeptWorkTest::unsavedWorkIsOfferedAtTheNextLoad() {
    QFETCH(QString, end);
    QFETCH(bool, restore);
    const QByteArray original = shipSave(3, 100);
    EditorFixture f(original);
    int steps = 1;
    if (end == "kill") {
#ifdef Q_OS_UNIX
        // Edits Holz of the first town five times, then is killed.
        const QString failed = editAndKill(HAVENTIDE_EDIT_AND_DIE, f.savePath(), 5);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        steps = 5;
#endif
    } else {
        fillTheEnergy(f);
        if (end == "exit") {
            QTest::mouseClick(f.form->ButtonExit, Qt::LeftButton);
            QVERIFY(!f.form->isVisible());
            f.restart();
        } else {
            const QString other = f.path("other.gam");
            QVERIFY(writeFile(other, buildSave().bytes));
            f.load(other);
        }
    }
    QCOMPARE(f.fileBytes(), original); // nothing was written
    f.dialogs.answerBox(restore ? QMessageBox::Yes : QMessageBox::No);
    f.load(f.savePath());
    QVERIFY2(isRestoreQuestion(f.dialogs.texts().value(0), steps),
             qPrintable(f.dialogs.texts().value(0)));
    QCOMPARE(f.form->document().isModified(), restore);
    if (!restore) {
        QCOMPARE(f.form->image().bytes(), original);
        f.load(f.savePath()); // asked once: the work is gone
        QCOMPARE(f.dialogs.boxes.size(), 1);
        return;
    }
    if (end != "kill") QCOMPARE(energyIn(f.form->image().bytes()), ship::FullEnergy);
    QVERIFY(f.form->image().bytes() != original);
    QCOMPARE(f.saveAndRead(), f.form->image().bytes());
    f.load(f.savePath()); // saved: nothing is kept any more
    QCOMPARE(f.dialogs.boxes.size(), 1);
}

// The game's save made after the Exit already holds the edit: restored, it changes nothing, and
// the next load asks nothing more.
void KeptWorkTest::workTheFileHoldsAlreadyIsOfferedOnce() {
    EditorFixture f(shipSave(3, 100));
    fillTheEnergy(f);
    QTest::mouseClick(f.form->ButtonExit, Qt::LeftButton);
    f.restart();
    QVERIFY(writeFile(f.savePath(), shipSave(3, ship::FullEnergy)));
    f.dialogs.answerBox(QMessageBox::Yes);
    f.load(f.savePath());
    QVERIFY(isRestoreQuestion(f.dialogs.texts().value(0), 1));
    QVERIFY(!f.form->document().isModified());
    f.load(f.savePath());
    QCOMPARE(f.dialogs.boxes.size(), 1);
}

QTEST_MAIN(KeptWorkTest)
#include "tst_keptwork.moc"
