// The main window as a user meets it: start, Load (through the real file dialog), Save, Exit.
#include "app/HelpText.h"
#include "pages/HelpPage.h"
#include "pages/KontorPage.h"
#include "save/records/Goods.h"
#include "testing/FileKinds.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"
#include "toolkit/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <sys/stat.h>
#else
#include "testing/FileAttributes.h"
#include "testing/HeldFile.h"
#endif

namespace {

const QString ChangedOnDisk =
    QStringLiteral("The save was changed on disk after it was loaded. Overwrite it?");
// Object names of the four record pickers. ComboBox2 is the one on the Ship page.
const char* const Pickers[] = {"ComboBoxkontor", "ComboBox2", "ComboBoxshipyard", "ComboBoxcastle"};

const QString TypedNotStored =
    QStringLiteral("Some typed values are not stored yet. Store them before saving?");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The entries of the list alone. A prompt such as SELECT, shown while the index is -1, is not
// among them and has to be checked through currentText().
QStringList items(const TPicker* p) {
    QStringList l;
    for (int i = 0; i < p->count(); ++i)
        l.append(p->itemText(i));
    return l;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void missingReadmeIsReported_data();
    void missingReadmeIsReported();
    void mnemonicsRunTheCommands();
    void shortcutsReachTheWindowRightAfterTheDialog();
    void loadCancelledChangesNothing();
    void statusLineReadsPleaseWaitDuringLoad();
    void failedLoadBeforeAnySuccessKeepsSaveHidden();
    void failedLoadAfterSuccessKeepsTheLoadedImage();
    void pickersAfterLoad();
    void fileWithoutShipyard();
    void secondLoadReplacesEverything();
    void missingSectionsAreToldOnce_data();
    void missingSectionsAreToldOnce();
    void saveWithoutEditsIsByteExactAndRepeatable();
    void choosingEveryEntryWritesNothing();
    void saveAfterTheFileWasDeleted();
    void exitClosesWithoutWriting();
    void firstSaveAfterEachLoadKeepsABackup();
    void backupThatCannotBeWrittenFailsTheSave();
    void aSaveThatMayOnlyBeReadIsShownAndNotSaved();
    void saveAsksAboutTypedKontorValues_data();
    void saveAsksAboutTypedKontorValues();
#ifdef Q_OS_UNIX
    // POSIX by nature: an unprivileged user to drop to, owners and permission bits; the Windows
    // case is a save held open by another program
    void saveInAFolderThatCannotBeWritten();
#else
    void saveOfAFileHeldOpenFails();
#endif
};

void MainWindowTest::startState() {
    // No save is given, so this is the window before any Load: empty pickers and no Save button.
    EditorFixture f;
    TForm1& w = *f.form;
    QCOMPARE(w.objectName(), "Form1");
    QCOMPARE(w.windowTitle(), "HAVENTIDE    SAVE-GAME-EDITOR   V1.2");
    QCOMPARE(w.client->size(), QSize(612, 492)); // below the menu bar
    QStringList tabs;
    for (int i = 0; i < w.TabbedNotebook1->count(); ++i)
        tabs.append(w.TabbedNotebook1->tabText(i));
    QCOMPARE(tabs, (QStringList{"Kontor", "Ship", "Shipyard", "Castle", "Money", "Levels",
                                "Buildings", "HELP"}));
    // HELP, the last of the eight tabs counted from 0.
    QCOMPARE(w.TabbedNotebook1->currentIndex(), 7);
    QCOMPARE(f.find<QPlainTextEdit>("Memo2")->toPlainText(), "HAVENTIDE test help\nsecond line");
    QVERIFY(f.find<QPlainTextEdit>("Memo2")->isReadOnly());
    QCOMPARE(f.find<QLabel>("Label35")->text(), "HAVENTIDE  SAVE-GAME-EDITOR");
    QCOMPARE(w.Labelstatus->text(), "");
    QVERIFY(w.save->isHidden());
    QVERIFY(w.ButtonLoad->isVisible() && w.ButtonExit->isVisible());
    QCOMPARE(w.ButtonLoad->text(), "&Load");
    QCOMPARE(w.save->text(), "&Save");
    QCOMPARE(w.ButtonExit->text(), "&Exit");
    QCOMPARE(w.ButtonLoad->nextInFocusChain(), w.TabbedNotebook1);
    // These texts, leading spaces included, are prompts and no entries: the loop below finds each
    // list empty and its index at -1.
    QCOMPARE(f.find<TPicker>("ComboBoxkontor")->currentText(), "        KONTOR");
    QCOMPARE(f.find<TPicker>("ComboBox2")->currentText(), "              Ship");
    QCOMPARE(f.find<TPicker>("ComboBoxshipyard")->currentText(), "Shipyard");
    QCOMPARE(f.find<TPicker>("ComboBoxcastle")->currentText(), "              Castle");
    for (const char* name : Pickers) {
        QCOMPARE(f.find<TPicker>(name)->count(), 0);
        QCOMPARE(f.find<TPicker>(name)->currentIndex(), -1);
    }
    QVERIFY(f.dialogs.boxes.isEmpty());
}

void MainWindowTest::missingReadmeIsReported_data() {
    QTest::addColumn<QString>("kind"); // what the working folder holds as readme
    QTest::newRow("missing") << "missing";
    QTest::newRow("a fifo, which must not hold up the start") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file larger than 1 MiB") << "too large";
}

void MainWindowTest::missingReadmeIsReported() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString readme = dir.filePath("readme");
    // For "missing" no branch applies and the folder stays empty. The file that is too large has
    // one byte more than helptext::MaxSize, just past the limit.
    if (kind == "fifo")
        HAVENTIDE_MAKE_FIFO(readme);
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("readme"));
    else if (kind == "too large")
        QVERIFY(writeFile(readme, QByteArray(helptext::MaxSize + 1, 'x')));
    const QString previous = QDir::currentPath();
    // The readme is looked for in the working folder while the window is constructed, so the
    // folder has to be changed first.
    QDir::setCurrent(dir.path());
    // Has to exist before the window, whose constructor already opens the error box that this
    // script answers and records.
    DialogScript dialogs;
    {
        TForm1 w;
        QCOMPARE(dialogs.texts(),
                 QStringList{QString::fromUtf8("Datei readme kann nicht geöffnet werden.")});
        QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
        // Without a readme the help page holds a single space, not an empty text.
        QCOMPARE(w.helpPage->Memo2->toPlainText(), " ");
    }
    // The working folder belongs to the whole process. It is put back after the window is gone and
    // before the temporary folder is removed at the end of the function.
    QDir::setCurrent(previous);
}

void MainWindowTest::mnemonicsRunTheCommands() {
    EditorFixture f(buildSave().bytes);
    f.dialogs.cancelFile();
    // A mnemonic clicks its button with a short animation, so the command runs a moment later.
    QTest::keyClick(f.form.get(), Qt::Key_L, Qt::AltModifier);
    // The first entry is the fixture's own load, the second the dialog opened by Alt+L. Waiting
    // for both shows that the key reached the Load button.
    QTRY_COMPARE(f.dialogs.fileDialogs, (QStringList{"OpenDialog1", "OpenDialog1"}));
    f.activate();
    // With the file gone Save ends in an error box, which is the visible proof that Alt+S ran the
    // command; a successful Save would show no box.
    QVERIFY(QFile::remove(f.savePath()));
    QTest::keyClick(f.form.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not save file !!!"});
    f.activate();
    QTest::keyClick(f.form.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(!f.form->isVisible());
}

void MainWindowTest::shortcutsReachTheWindowRightAfterTheDialog() {
    // Offscreen, as on a desktop without a window manager, nothing but the editor itself
    // hands the activation back from the closed file dialog.
    EditorFixture f(buildSave().bytes);
    for (int round = 0; round < 2; ++round) {
        f.dialogs.cancelFile();
        QTest::mouseClick(f.form->ButtonLoad, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), f.form.get());
    }
    // One dialog from the fixture's load and one from each of the two rounds.
    QCOMPARE(f.dialogs.fileDialogs.size(), 3);
    QTest::keyClick(f.form.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(!f.form->isVisible());
}

void MainWindowTest::loadCancelledChangesNothing() {
    // With false the fixture writes the save to disk but does not load it, so the one file dialog
    // recorded below is the cancelled one.
    EditorFixture f(buildSave().bytes, false);
    f.dialogs.cancelFile();
    QTest::mouseClick(f.form->ButtonLoad, Qt::LeftButton);
    QCOMPARE(f.dialogs.fileDialogs, QStringList{"OpenDialog1"});
    QCOMPARE(f.form->Labelstatus->text(), "");
    QVERIFY(f.form->save->isHidden());
    QCOMPARE(f.find<TPicker>("ComboBox2")->currentText(), "              Ship");
    QCOMPARE(f.form->image().length(), 0);
    QVERIFY(f.dialogs.boxes.isEmpty());
}

void MainWindowTest::statusLineReadsPleaseWaitDuringLoad() {
    EditorFixture f(buildSave().bytes, false);
    QString duringDialog;
    // The status line is read while the dialog is open, since load() returns after the text has
    // been cleared again. PLEASE WAIT must therefore be set before the dialog appears.
    f.dialogs.onDialog = [&](QWidget*) { duringDialog = f.form->Labelstatus->text(); };
    f.load(f.savePath());
    QCOMPARE(duringDialog, "PLEASE WAIT");
    QCOMPARE(f.form->Labelstatus->text(), "");
    QVERIFY(f.form->save->isVisible());
}

void MainWindowTest::failedLoadBeforeAnySuccessKeepsSaveHidden() {
    EditorFixture f(buildSave().bytes, false);
    f.load(f.path("no-such-save.gam"));
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not open file !"});
    QCOMPARE(f.dialogs.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(f.form->save->isHidden());
    QCOMPARE(f.form->Labelstatus->text(), "");
    QCOMPARE(f.find<TPicker>("ComboBoxkontor")->count(), 0);
}

void MainWindowTest::failedLoadAfterSuccessKeepsTheLoadedImage() {
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    auto* ships = f.find<TPicker>("ComboBox2");
    const QStringList shipsBefore = items(ships);
    // On POSIX, opening a FIFO for reading waits for a writer, so a load that simply opened the
    // name would hang here instead of reporting an error.
    HAVENTIDE_MAKE_FIFO(f.path("pipe.gam")); // a name that is no save file
    f.load(f.path("pipe.gam"));
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not open file !"});
    QVERIFY(f.form->save->isVisible());
    QCOMPARE(items(ships), shipsBefore);
    // The path must stay with the image it belongs to. Had the failed load replaced it, the Save
    // below would go to the pipe's name.
    QCOMPARE(f.form->image().sourcePath(), f.savePath());
    QCOMPARE(f.saveAndRead(), original);
    QCOMPARE(f.dialogs.boxes.size(), 1);
}

void MainWindowTest::pickersAfterLoad() {
    SavePlan plan;
    plan.ships = {"Seeadler", "Kogge"};
    plan.yards = 2;
    plan.castles = 3;
    SaveLayout layout = buildSave(plan);
    // Yards and castles are listed by the first two bytes of their record in hex, with different
    // spacing: 0A and 1F become "0A 1F HEX" for a yard, 00 and FF become "00FF HEX" for a castle.
    layout.setBytes(layout.yardRecord(1), QByteArray("\x0A\x1F", 2));
    layout.setBytes(layout.castleRecord(2), QByteArray("\x00\xFF", 2));
    EditorFixture f(layout.bytes);

    auto* kontor = f.find<TPicker>("ComboBoxkontor");
    QCOMPARE(items(kontor),
             (QStringList{"Nordhafen", QString::fromUtf8("Südmark"), "Kaltenbruck"}));
    QCOMPARE(kontor->currentText(), "        KONTOR");
    auto* ships = f.find<TPicker>("ComboBox2");
    QCOMPARE(items(ships), (QStringList{"Seeadler", "Kogge"}));
    QCOMPARE(ships->currentText(), "SELECT");
    auto* yards = f.find<TPicker>("ComboBoxshipyard");
    QCOMPARE(yards->count(), 2);
    QCOMPARE(yards->itemText(1), "0A 1F HEX");
    QCOMPARE(yards->currentText(), "SELECT");
    auto* castles = f.find<TPicker>("ComboBoxcastle");
    QCOMPARE(castles->count(), 3);
    QCOMPARE(castles->itemText(2), "00FF HEX");
    QCOMPARE(castles->currentText(), "SELECT");
    for (const char* name : Pickers)
        QCOMPARE(f.find<TPicker>(name)->currentIndex(), -1);
    // The kontor picker has a current record right after a load although its index is -1. Ship,
    // yard and castle have none until an entry is chosen, as secondLoadReplacesEverything checks.
    QCOMPARE(f.form->index().current(TSectionIndex::Picker::Kontor), layout.kontor + 20);
    QVERIFY(f.dialogs.boxes.isEmpty());
    QCOMPARE(f.form->Labelstatus->text(), "");
}

void MainWindowTest::fileWithoutShipyard() {
    SavePlan plan;
    plan.yards = 0;
    EditorFixture f(buildSave(plan).bytes);
    auto* yards = f.find<TPicker>("ComboBoxshipyard");
    QCOMPARE(yards->count(), 0);
    QCOMPARE(yards->currentText(), "No Shipyard");
    QVERIFY(f.dialogs.boxes.isEmpty()); // a WERFT section without yards is no missing section
}

void MainWindowTest::secondLoadReplacesEverything() {
    SavePlan first;
    first.ships = {"Alt Eins", "Alt Zwei"};
    first.yards = 3;
    EditorFixture f(buildSave(first).bytes);
    for (const char* name : Pickers) {
        // One Down in each picker chooses its first entry, so that every kind has a current record
        // which the second load has to forget. The check after the loop makes sure of this for the
        // ship; without it the nullopt checks could pass for nothing.
        auto* p = f.find<TPicker>(name);
        p->setFocus();
        QTest::keyClick(p, Qt::Key_Down);
    }
    QVERIFY(f.form->index().current(TSectionIndex::Picker::Ship));

    // Smaller than the first save in ships and yards and with a single town, so an entry left over
    // from the first load would show up in the lists.
    SavePlan second;
    second.ships = {"Neu"};
    second.yards = 0;
    second.towns = {{"Einzig", 0x80}};
    QVERIFY(writeFile(f.path("second.gam"), buildSave(second).bytes));
    f.load(f.path("second.gam"));
    QCOMPARE(items(f.find<TPicker>("ComboBox2")), QStringList{"Neu"});
    QCOMPARE(items(f.find<TPicker>("ComboBoxkontor")), QStringList{"Einzig"});
    QCOMPARE(f.find<TPicker>("ComboBoxkontor")->currentText(), "        KONTOR");
    QCOMPARE(f.find<TPicker>("ComboBoxshipyard")->count(), 0);
    QCOMPARE(f.find<TPicker>("ComboBoxshipyard")->currentText(), "No Shipyard");
    using P = TSectionIndex::Picker;
    // A position kept from the first save would point into the new image at a place where another
    // record, or none, may stand.
    for (P p : {P::Ship, P::Yard, P::Castle})
        QCOMPARE(f.form->index().current(p), std::nullopt);
    QCOMPARE(f.form->image().sourcePath(), f.path("second.gam"));
}

void MainWindowTest::missingSectionsAreToldOnce_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QString>("told");
    SavePlan noYards;
    // Here the sections themselves are left out, unlike yards = 0, which keeps an empty WERFT
    // section and is not reported. Both missing names are told in one box.
    noYards.yardSection = false;
    noYards.castleSection = false;
    QTest::newRow("two sections missing") << buildSave(noYards).bytes
                                          << "This save has no usable WERFT, MILITAR section. The "
                                             "pages that need it offer nothing to choose.";
}

void MainWindowTest::missingSectionsAreToldOnce() {
    QFETCH(QByteArray, save);
    QFETCH(QString, told);
    EditorFixture f(save);
    QCOMPARE(f.dialogs.texts(), QStringList{told});
    QVERIFY(f.form->save->isVisible()); // loaded all the same: the rest can be edited
    QCOMPARE(f.saveAndRead(), save);
}

void MainWindowTest::saveWithoutEditsIsByteExactAndRepeatable() {
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    // The second Save also shows that the editor's own write is not taken for a change by another
    // program: no overwrite question may appear.
    QCOMPARE(f.saveAndRead(), original);
    QCOMPARE(f.saveAndRead(), original);
    QVERIFY(f.dialogs.boxes.isEmpty());
    QCOMPARE(f.form->Labelstatus->text(), "");
}

void MainWindowTest::choosingEveryEntryWritesNothing() {
    // Showing records and the reset after a load write nothing into the image.
    SavePlan plan;
    plan.yards = 3;
    plan.castles = 4;
    const QByteArray original = buildSave(plan).bytes;
    EditorFixture f(original);
    // Going through all tabs builds the pages that are made when first opened, so their filling is
    // covered as well.
    for (int page = 0; page < f.form->TabbedNotebook1->count(); ++page)
        f.form->TabbedNotebook1->setCurrentIndex(page);
    for (const char* name : Pickers) {
        auto* p = f.find<TPicker>(name);
        p->setFocus();
        // The first Down goes from index -1 to 0, so as many presses as there are entries end on
        // the last one: four castles, four presses, entries 0 to 3.
        for (int i = 0; i < p->count(); ++i)
            QTest::keyClick(p, Qt::Key_Down);
    }
    f.load(f.savePath()); // and the reset of a second load
    QCOMPARE(f.form->image().bytes(), original);
    QCOMPARE(f.saveAndRead(), original);
}

void MainWindowTest::saveAfterTheFileWasDeleted() {
    EditorFixture f(buildSave().bytes);
    QVERIFY(QFile::remove(f.savePath()));
    QTest::mouseClick(f.form->save, Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not save file !!!"});
    QCOMPARE(f.dialogs.boxes[0].icon, QMessageBox::NoIcon);
    // Save replaces an existing file and does not create a deleted one anew.
    QVERIFY(!QFile::exists(f.savePath()));
}

// In each row Holz has already been stored in the editor's copy and Gold is merely typed. saved
// tells whether the file is written at all, goldStored whether Gold gets into the copy first: No
// writes the file with the new Holz and the old Gold.
void MainWindowTest::saveAsksAboutTypedKontorValues_data() {
    QTest::addColumn<int>("answer"); // a QMessageBox::StandardButton
    QTest::addColumn<QString>("gold");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("goldStored");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "99" << true << true;
    QTest::newRow("No") << int(QMessageBox::No) << "99" << true << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "99" << false << false;
    // The store reports the text and stops; the user corrects it before anything is saved.
    QTest::newRow("Yes, no number") << int(QMessageBox::Yes) << "x9" << false << false;
}

void MainWindowTest::saveAsksAboutTypedKontorValues() {
    QFETCH(int, answer);
    QFETCH(QString, gold);
    QFETCH(bool, saved);
    QFETCH(bool, goldStored);
    SaveLayout save = buildSave();
    const auto stockAt = [&](int slot) {
        return save.kontorRecord(0) + goods::stockWordField(slot);
    };
    // A stock word counts 32 to the unit, and slot k gets k + 1 units. Gold thus starts at 2 (word
    // 64) and Holz at 22 (word 704), the numbers that Undo brings back at the end.
    for (int k = 0; k < goods::Count; ++k)
        save.setWord(stockAt(k), quint16(32 * (k + 1))); // whole amounts: Enter keeps them
    EditorFixture f(save.bytes);
    QVERIFY(useractions::openPage(*f.form, "Kontor"));
    TKontorPage* page = f.form->kontorPage;
    useractions::pickByKeys(page->ComboBoxkontor, 0);
    TEdit* holzBox = page->boxes[goods::Holz];
    TEdit* goldBox = page->boxes[goods::Gold];
    useractions::retype(holzBox, "50");
    QTest::keyClick(holzBox, Qt::Key_Return); // one step before
    // Typed after the Enter in Holz on purpose: Enter stores all goods of the kontor and would
    // have taken Gold along. Tab leaves the box without storing, so the value stays typed and
    // marked.
    useractions::retype(goldBox, gold);
    QTest::keyClick(goldBox, Qt::Key_Tab);

    f.dialogs.answerBox(QMessageBox::StandardButton(answer));
    QTest::keyClick(f.form.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!f.dialogs.boxes.isEmpty());
    QCOMPARE(f.dialogs.boxes.first().text, TypedNotStored);
    QCOMPARE(f.dialogs.boxes.first().icon, QMessageBox::Question);
    // The text x9 leads to a second box, the report that it is no number, after the question has
    // been answered with Yes.
    const bool reported = gold != "99";
    QTRY_COMPARE(f.dialogs.boxes.size(), reported ? 2 : 1); // the text that is no number
    QVERIFY(f.dialogs.unexpected.isEmpty());

    // The file as it should be on disk, not the editor's copy. After Cancel, or Yes with x9, it is
    // the save as loaded, although the copy already holds 50 for Holz. Otherwise Holz is 50 * 32 =
    // 1600, and Gold is 99 * 32 = 3168 if it was stored.
    SaveLayout expected = save;
    if (saved) expected.setWord(stockAt(goods::Holz), 50 * 32);
    if (goldStored) expected.setWord(stockAt(goods::Gold), 99 * 32);
    QCOMPARE(f.fileBytes(), expected.bytes);
    QCOMPARE(goldBox->text(), gold);
    QCOMPARE(goldBox->isMarked(), !goldStored);
    // A value that is typed but not stored does not count as a change: after No the title has no
    // star although Gold is still marked. After Cancel the star stands for the Holz step.
    QCOMPARE(f.form->windowTitle().endsWith(" *"), !saved); // the editor's copy against the file

    // Yes stored Gold as one step, which Undo takes back; else Undo takes back Enter in Holz.
    f.activate();
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    // Undo works on stored steps. Where Gold was not stored its typed text stays in the box and
    // Holz goes from 50 back to 22; where it was, Gold goes from 99 back to 2 and Holz keeps its
    // 50.
    QCOMPARE(goldBox->text(), goldStored ? "2" : gold);
    QCOMPARE(holzBox->text(), goldStored ? "50" : "22");
}

#ifdef Q_OS_UNIX
void MainWindowTest::saveInAFolderThatCannotBeWritten() {
    // The user may write the save but not its folder (root's, rwxr-xr-x): the new file cannot
    // be made beside the old one, so Save fails and the old file stays as it was.
    if (!canDropPrivileges()) QSKIP("needs root to save as an unprivileged user");
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    // Qt's permission flags use one hex digit each for owner, current user, group and others, so
    // 0x7755 is rwxr-xr-x. A QTemporaryDir starts out closed to other users, who could not even
    // reach the save in it.
    QVERIFY(QFile::setPermissions(f.dir.path(), QFile::Permissions(0x7755)));
    QCOMPARE(::chown(qPrintable(f.savePath()), 65534, 65534), 0);
    QCOMPARE(::chmod(qPrintable(f.savePath()), 0644), 0);
    QVERIFY(useractions::openPage(*f.form, "Money")); // an edit to save
    // Without an edit the copy would equal the file, and a Save that wrote it after all would go
    // unnoticed in the comparison with the original.
    useractions::move(f.find<TScrollBar>("ScrollBarmoney1"), useractions::Move::RightArrow);
    QVERIFY(f.form->image().bytes() != original);
    const QStringList before = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    {
        // The lower rights last for the click alone. The checks after the block run as root again.
        FilesAsNobody nobody;
        QTest::mouseClick(f.form->save, Qt::LeftButton);
    }
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not save file !!!"});
    QCOMPARE(f.fileBytes(), original);
    // Hidden entries are listed too, so neither a temporary file nor a backup may be left behind
    // by the failed Save.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}
#endif

void MainWindowTest::exitClosesWithoutWriting() {
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    QVERIFY(f.form->isVisible());
    QTest::mouseClick(f.form->ButtonExit, Qt::LeftButton);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.fileBytes(), original);
    QVERIFY(f.dialogs.boxes.isEmpty());
}

void MainWindowTest::firstSaveAfterEachLoadKeepsABackup() {
    const QByteArray original = buildSave().bytes;
    QByteArray other = original;
    // XOR with a value other than zero changes the byte whatever it held, and the length stays the
    // same, so the two files differ in content alone.
    other[5] = char(other[5] ^ 0x5A);
    EditorFixture f(original);
    const QString backup = f.savePath() + ".bak";
    QVERIFY(!QFile::exists(backup));
    QCOMPARE(f.saveAndRead(), original);
    QCOMPARE(readFile(backup), original);
    // A second Save keeps the first backup, whatever the file holds by then.
    QVERIFY(writeFile(f.savePath(), other));
    f.dialogs.answerBox(QMessageBox::Yes); // overwrite the other program's bytes
    QCOMPARE(f.saveAndRead(), original);
    QCOMPARE(readFile(backup), original);
    // After the next Load, the first Save keeps the file as it then is.
    f.load(f.savePath());
    // The file is changed again after the load, so the loaded bytes and those on disk differ at
    // the moment of saving. The backup must hold the latter, the bytes that are about to be lost,
    // while the file gets the loaded ones.
    QVERIFY(writeFile(f.savePath(), other));
    f.dialogs.answerBox(QMessageBox::Yes);
    QCOMPARE(f.saveAndRead(), original);
    QCOMPARE(readFile(backup), other);
    // Two questions, one for each file changed from outside. The first Save, over an untouched
    // file, asks nothing.
    QCOMPARE(f.dialogs.texts(), QStringList(2, ChangedOnDisk));
}

void MainWindowTest::backupThatCannotBeWrittenFailsTheSave() {
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    // A folder that takes the backup's name, so no file can be written there.
    QVERIFY(QDir(f.dir.path()).mkdir("test.gam.bak"));
    QByteArray other = original;
    other[9] = char(other[9] ^ 0x33);
    QVERIFY(writeFile(f.savePath(), other)); // what Save would replace
    f.dialogs.answerBox(QMessageBox::Yes);
    // Expects the other program's bytes: the user agreed to overwrite them, but without a backup
    // they would be lost, so the backup has to succeed before the file is replaced.
    QCOMPARE(f.saveAndRead(), other);
    QCOMPARE(f.dialogs.texts(), (QStringList{ChangedOnDisk, "ERROR !! Can not save file !!!"}));
}

void MainWindowTest::aSaveThatMayOnlyBeReadIsShownAndNotSaved() {
    // Loaded as the command line reads it; Save is refused before any file is touched, also
    // where the user could now write it.
    const QByteArray original = buildSave().bytes;
    // Not loaded by the fixture, because the load has to happen below while the file may only be
    // read.
    EditorFixture f(original, false);
#ifdef Q_OS_UNIX
    if (!canDropPrivileges()) QSKIP("needs root to load as an unprivileged user");
    QCOMPARE(::chmod(qPrintable(f.dir.path()), 0755), 0);
    QCOMPARE(::chmod(qPrintable(f.savePath()), 0444), 0); // root's, readable by all
    {
        // Only the load runs with lower rights. Save later runs as root, who could write the file,
        // so the refusal has to rest on what was found at the load.
        FilesAsNobody nobody;
        f.load(f.savePath());
    }
#else
    QVERIFY(setAttributes(f.savePath(), FILE_ATTRIBUTE_READONLY));
    f.load(f.savePath());
    // Made writable again after the load, so that here too the refusal comes from the state at the
    // load and not from the system.
    QVERIFY(setAttributes(f.savePath(), FILE_ATTRIBUTE_NORMAL));
#endif
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.form->image().bytes(), original);
    QVERIFY(f.find<TPicker>("ComboBox2")->count() > 0);
    QVERIFY2(f.form->windowTitle().endsWith(" (read-only)"), qPrintable(f.form->windowTitle()));
    QVERIFY(useractions::openPage(*f.form, "Money"));
    useractions::move(f.find<TScrollBar>("ScrollBarmoney1"), useractions::Move::RightArrow);
    // Both marks are kept, the star last: editing is possible and counted as a change even though
    // the save cannot be written.
    QVERIFY(f.form->windowTitle().endsWith(" (read-only) *"));
    const QStringList before = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    QCOMPARE(f.saveAndRead(), original);
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not save file !!!"});
    QVERIFY2(f.dialogs.boxes[0].informative.contains("read-only"),
             qPrintable(f.dialogs.boxes[0].informative));
    // No backup or temporary file either, which shows that Save stopped before it touched the
    // folder.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

#ifdef Q_OS_WIN
void MainWindowTest::saveOfAFileHeldOpenFails() {
    // Another program has the save open and lets others read and write it, not replace it:
    // Windows refuses the new file, and the old one stays as it was.
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    QVERIFY(useractions::openPage(*f.form, "Money")); // an edit to save
    useractions::move(f.find<TScrollBar>("ScrollBarmoney1"), useractions::Move::RightArrow);
    QVERIFY(f.form->image().bytes() != original);
    HeldFile held(f.savePath(), "rw");
    QVERIFY2(held.isHeld(), qPrintable(held.problem()));
    QTest::mouseClick(f.form->save, Qt::LeftButton);
    // Released before the checks, so that reading the file and removing the folder do not depend
    // on what the holder lets others do.
    held.release();
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not save file !!!"});
    QCOMPARE(f.fileBytes(), original);
}
#endif

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
