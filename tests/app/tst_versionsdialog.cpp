// File ▸ Versions… as a user: the versions the saves kept, what differs in the chosen one,
// its restore as one step that Undo takes back and Save writes, and a damaged version refused.
#include "pages/ShipPage.h"
#include "save/records/Ship.h"
#include "save/versions/VersionStore.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"
#include "toolkit/VersionsDialog.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace useractions;

namespace {

// Two saves, the first of the second ship's energy to its maximum, the second of its cannons: the
// store keeps the file as loaded and the file as the first save wrote it.
struct SavedTwice {
    SavedTwice() {
        if (!openPage(*f.form, "Ship") || !pickByKeys(f.form->shipPage->ComboBox2, 1))
            qFatal("the ship page did not open");
        QTest::mouseClick(f.form->shipPage->Buttonenergymax, Qt::LeftButton);
        firstSaved = f.saveAndRead();
        QTest::mouseClick(f.form->shipPage->buttoncannonmax, Qt::LeftButton);
        secondSaved = f.saveAndRead();
    }
    TVersionsDialog* openVersions() {
        f.form->findChild<QAction*>("versionsAction")->trigger();
        return f.form->findChild<TVersionsDialog*>("versionsDialog");
    }

    QByteArray original = buildSave().bytes;
    EditorFixture f{original};
    QByteArray firstSaved, secondSaved;
};

} // namespace

class VersionsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theVersionsAreListedOldestFirst();
    void aRestoreIsOneStepThatSaveWrites();
    void aDamagedVersionIsNotRestored();
};

void VersionsDialogTest::theVersionsAreListedOldestFirst() {
    SavedTwice s;
    TVersionsDialog* dialog = s.openVersions();
    QVERIFY(dialog && dialog->isVisible());
    QTreeWidget* list = dialog->versionsList;
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), "1");
    QCOMPARE(list->topLevelItem(0)->text(3), "editor");
    QCOMPARE(list->topLevelItem(1)->text(4), "1 field");  // the cannons differ from the save now
    QCOMPARE(list->topLevelItem(0)->text(4), "2 fields"); // the cannons and the energy
    QVERIFY(!dialog->restoreVersion->isEnabled());        // until a version is chosen
    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(dialog->versionChanges->toPlainText().contains("cannons"));
    QVERIFY(!dialog->versionChanges->toPlainText().contains("energy"));
}

void VersionsDialogTest::aRestoreIsOneStepThatSaveWrites() {
    SavedTwice s;
    TVersionsDialog* dialog = s.openVersions();
    dialog->versionsList->setCurrentItem(dialog->versionsList->topLevelItem(0));
    QTest::mouseClick(dialog->restoreVersion, Qt::LeftButton);
    QCOMPARE(s.f.form->image().bytes(), s.original);
    QVERIFY(s.f.form->document().isModified());
    const SaveDocument& d = s.f.form->document();
    QVERIFY(d.journal().description(d.position() - 1).startsWith("Restore the version of "));
    QCOMPARE(s.f.form->shipPage->ComboBox2->currentIndex(), 1); // the ship stays chosen
    QCOMPARE(dialog->versionsList->topLevelItem(0)->text(4), "same as now");
    QCOMPARE(s.f.fileBytes(), s.secondSaved); // nothing written yet
    QTest::keyClick(s.f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.f.form->image().bytes(), s.secondSaved);
    QTest::keyClick(s.f.form.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(s.f.saveAndRead(), s.original);
}

void VersionsDialogTest::aDamagedVersionIsNotRestored() {
    SavedTwice s;
    const versions::Listing listing = versions::VersionStore(s.f.savePath()).list();
    QCOMPARE(listing.versions.size(), 2);
    QFile first(listing.versions.first().path);
    QVERIFY(first.open(QIODevice::ReadWrite));
    first.seek(100);
    first.write("x"); // same size, other bytes: its hash is wrong
    first.close();
    TVersionsDialog* dialog = s.openVersions();
    dialog->versionsList->setCurrentItem(dialog->versionsList->topLevelItem(0));
    s.f.dialogs.answerBox(QMessageBox::Ok);
    QTest::mouseClick(dialog->restoreVersion, Qt::LeftButton);
    QCOMPARE(s.f.dialogs.texts(), QStringList{"This version cannot be restored."});
    QCOMPARE(s.f.form->image().bytes(), s.secondSaved);
    QVERIFY(!s.f.form->document().isModified());
}

QTEST_MAIN(VersionsDialogTest)
#include "tst_versionsdialog.moc"
