// The window on saves of another layout, as a user meets it: the page of a kind whose list is
// not the one the save format describes offers only whole records, stores nothing whatever
// control is used, and says why in its layout bar, whose Edit anyway lifts the lock after a
// question; a save whose every kind is recognised gets no bar.
#include "pages/ShipPage.h"
#include "testing/SampleSave.h"
#include "tests/support/UserActions.h"
#include "toolkit/LayoutBar.h"
#include "toolkit/VersionsDialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace useractions;

namespace {

// Every control of the page a user can act on, used once: buttons clicked, scroll bars moved,
// edit boxes retyped with Enter, the pickers other than the record's own given another entry.
void useEveryControl(QWidget* page, TPicker* records) {
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->objectName() != "editAnyway" && b->isVisible()) QTest::mouseClick(b, Qt::LeftButton);
    for (QScrollBar* bar : page->findChildren<QScrollBar*>())
        if (bar->isVisible() && !qobject_cast<QAbstractItemView*>(bar->parentWidget()))
            move(bar, Move::PageRight);
    for (TEdit* box : page->findChildren<TEdit*>()) {
        retype(box, "7");
        QTest::keyClick(box, Qt::Key_Return);
    }
    for (TPicker* picker : page->findChildren<TPicker*>())
        if (picker != records && picker->isVisible() && picker->count() > 1)
            chooseFromList(picker, 1);
}

} // namespace

class LayoutBarTest : public QObject {
    Q_OBJECT
private slots:
    void aLockedKindIsShownNeverWritten_data();
    void aLockedKindIsShownNeverWritten();
    void noBarWhereEveryKindIsRecognised();
    void findSaysTheSame();
    void theVersionsDialogSaysTheSame();
};

void LayoutBarTest::aLockedKindIsShownNeverWritten_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<int>("offered");    // whole records before where the list ends
    QTest::addColumn<QString>("why");    // what the bar's tooltip names
    QTest::addColumn<QString>("button"); // stores once the lock is lifted
    const SaveLayout s = buildSampleSave();
    QTest::newRow("4 bytes in ship 1")
        << withBytesInShip(s, 0, 4) << "Ship"
        << "ComboBox2" << 30 << "SOLDAT stands 4 bytes after the end of ship 30"
        << "buttoncannonmax";
    QTest::newRow("the castle list's end moved")
        << withCastleEndMoved(s, 8) << "Castle"
        << "ComboBoxcastle" << 12 << "SIEDLE stands 8 bytes after the end of castle 12"
        << "Buttoncastleswordmax";
    QTest::newRow("kontor records past the file")
        << withKontorsPastTheEnd(s, 1500) << "Kontor"
        << "ComboBoxkontor" << 6
        << "kontor 7 (Ostersande) would run 456 bytes past the end of the file"
        << "buttonkontormax";
    QTest::newRow("cut in the ship list") << s.bytes.left(s.shipRecord(12) + 200) << "Ship"
                                          << "ComboBox2" << 12 << "no SOLDAT follows them"
                                          << "buttoncannonmax";
}

void LayoutBarTest::aLockedKindIsShownNeverWritten() {
    QFETCH(QByteArray, save);
    QFETCH(QString, page);
    QFETCH(QString, picker);
    QFETCH(int, offered);
    QFETCH(QString, why);
    QFETCH(QString, button);
    EditorFixture f(save);
    QVERIFY(openPage(*f.form, page));
    QWidget* shown = f.form->TabbedNotebook1->currentWidget();
    auto* records = f.find<TPicker>(picker.toLatin1().constData());
    QCOMPARE(records->count(), offered);
    QVERIFY(pickByKeys(records, 0));
    auto* bar = shown->findChild<TLayoutBar*>("layoutBar");
    QVERIFY(bar && bar->isVisible());
    QVERIFY2(bar->text->toolTip().contains(why), qPrintable(bar->text->toolTip()));
    // The bar covers nothing: the notebook grew by its band.
    QCOMPARE(f.form->TabbedNotebook1->height(), 400 + TLayoutBar::Room);

    useEveryControl(shown, records);
    QVERIFY(!f.form->document().isModified());
    QCOMPARE(f.saveAndRead(), save);

    // Edit anyway asks first; No keeps the lock.
    auto* editAnyway = bar->findChild<QPushButton*>("editAnyway");
    QCOMPARE(editAnyway->text(), "Edit anyway");
    f.dialogs.answerBox(QMessageBox::No);
    QTest::mouseClick(editAnyway, Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QVERIFY2(f.dialogs.boxes.last().informative.contains("write into the wrong places"),
             qPrintable(f.dialogs.boxes.last().informative));
    auto* store = f.find<QPushButton>(button.toLatin1().constData());
    QVERIFY(!store->isEnabled());
    f.dialogs.answerBox(QMessageBox::Yes);
    QTest::mouseClick(editAnyway, Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QVERIFY(store->isEnabled());
    // The same controls now store.
    useEveryControl(shown, records);
    QVERIFY(f.form->document().isModified());
    QVERIFY(f.saveAndRead() != save);
    // For this load only: the next load locks the kind again.
    f.load(f.savePath());
    QVERIFY(bar->isVisible());
    QVERIFY(!store->isEnabled());
}

void LayoutBarTest::noBarWhereEveryKindIsRecognised() {
    EditorFixture f(buildSampleSave().bytes);
    for (const char* page : {"Kontor", "Ship", "Shipyard", "Castle", "Money", "Buildings"})
        QVERIFY(openPage(*f.form, page));
    QVERIFY(f.form->findChildren<TLayoutBar*>().isEmpty());
    QCOMPARE(f.form->TabbedNotebook1->height(), 400);
}

void LayoutBarTest::findSaysTheSame() {
    EditorFixture f(withBytesInShip(buildSampleSave(), 0, 4));
    f.form->findClick();
    auto* text = f.find<QLineEdit>("findText");
    auto* summary = f.find<QLabel>("findSummary");
    typeText(text, "Kranich");
    QVERIFY2(summary->text().contains("Ships are shown, never written") &&
                 summary->text().contains("SOLDAT stands 4 bytes after the end of ship 30"),
             qPrintable(summary->text()));
    // Records of a kind that is recognised: nothing to say.
    retype(text, "Nordhafen");
    QVERIFY2(!summary->text().contains("never written"), qPrintable(summary->text()));
}

void LayoutBarTest::theVersionsDialogSaysTheSame() {
    const QByteArray odd = withBytesInShip(buildSampleSave(), 0, 4);
    EditorFixture f(odd);
    // A ship edited after Edit anyway and saved: the file as loaded is kept as version 1.
    QVERIFY(openPage(*f.form, "Ship") && pickByKeys(f.form->shipPage->ComboBox2, 2));
    f.dialogs.answerBox(QMessageBox::Yes);
    QTest::mouseClick(f.find<QPushButton>("editAnyway"), Qt::LeftButton);
    QTest::mouseClick(f.form->shipPage->buttoncannonmax, Qt::LeftButton);
    const QByteArray saved = f.saveAndRead();
    QVERIFY(saved != odd);
    f.load(f.savePath()); // the ships locked again
    f.form->findChild<QAction*>("versionsAction")->trigger();
    auto* dialog = f.form->findChild<TVersionsDialog*>("versionsDialog");
    QVERIFY(dialog && dialog->versionsList->topLevelItemCount() >= 1);
    dialog->versionsList->setCurrentItem(dialog->versionsList->topLevelItem(0));
    QVERIFY2(dialog->versionChanges->toPlainText().startsWith("Not restored: the version differs "
                                                              "from the save in its ships"),
             qPrintable(dialog->versionChanges->toPlainText()));
    const qsizetype boxes = f.dialogs.boxes.size();
    QTest::mouseClick(dialog->restoreVersion, Qt::LeftButton);
    QCOMPARE(f.dialogs.boxes.size(), boxes + 1);
    QCOMPARE(f.dialogs.boxes.last().text, "This version cannot be restored.");
    QVERIFY(f.dialogs.boxes.last().informative.contains("SOLDAT stands 4 bytes after"));
    QCOMPARE(f.form->image().bytes(), saved);
    QVERIFY(!f.form->document().isModified());
}

QTEST_MAIN(LayoutBarTest)
#include "tst_layoutbar.moc"
