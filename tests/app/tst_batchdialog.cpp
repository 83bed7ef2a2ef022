// Edit ▸ Batch edit… as a user: the assignments typed into its box, the preview that follows
// them (the count, the fields with their values now and after Apply, the lines to correct and
// the values stored changed), Apply as one step of the history that Save writes and one Undo
// takes back, the Ship page refreshed, and a save changed under the preview planned anew.
#include "pages/ShipPage.h"
#include "save/records/Goods.h"
#include "save/records/Ship.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"
#include "toolkit/BatchDialog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <sys/stat.h>
#endif

using namespace useractions;

namespace {

// Four ships told apart by their cannons and owners, three kontors of whole stocks.
struct Ship {
    const char* name;
    // Both are stored as single bytes of the ship record. The preview writes owner 5 as "Pirat
    // (5)" and owner 4 as "Trader (4)", so the filter owner=Pirat picks the ships with a 5 here.
    quint8 cannons, owner;
};
// The expected rows rest on these values. No ship starts at 0 cannons, so cannons=0 changes all
// four, and the two pirates stand first and third, so a filter has to skip a ship between them.
const Ship Ships[] = {
    {"Seeadler", 7, 5}, {"Morgenwind", 12, 4}, {"Graue Gans", 20, 5}, {"Sturmvogel", 3, 1}};

// Tests call this again to get the untouched bytes to compare with, so it must build the same save
// each time.
SaveLayout batchSave() {
    SavePlan plan;
    // ship[*] has to match just the four ships of the table, or "4 fields in 4 ships" would not
    // hold.
    plan.ships.clear();
    for (const Ship& s : Ships)
        plan.ships.append(s.name);
    SaveLayout l = buildSave(plan);
    // The plan was given only names, so cannons and owner are written into the records here.
    // Record i is the ship appended as Ships[i]; the order of the table is the order of the
    // records.
    for (int i = 0; i < int(std::size(Ships)); ++i) {
        l.setByte(l.shipRecord(i) + ship::CannonField, Ships[i].cannons);
        l.setByte(l.shipRecord(i) + ship::OwnerField, Ships[i].owner);
    }
    // A stock is stored as 32 to the unit shown: kontor 0 gets 20 * 32 = 640 and shows 20, kontor
    // 1 gets 672 and shows 21. Whole multiples keep fractions out of the expected rows.
    for (int k = 0; k < 3; ++k)
        for (int g = 0; g < goods::Count; ++g)
            l.setWord(l.kontorRecord(k) + goods::stockWordField(g), quint16((20 + k) * 32));
    return l;
}

// Drives the dialog for the tests. open() has to come first: type(), apply(), rows(), summary()
// and notes() use dialog_ without checking it, while showShip() and cannonsShown() need only the
// window.
class BatchUser {
public:
    explicit BatchUser(EditorFixture& f) : f_(f) {}

    // Edit ▸ Batch edit… through the menu's mnemonics.
    TBatchDialog* open() {
        QTest::keyClick(f_.form.get(), Qt::Key_D, Qt::AltModifier);
        // The menu must be on screen before its key is sent, or the B would reach no open menu.
        // The wait gives up after its time limit and the test then fails on the null result.
        if (!QTest::qWaitFor([&] { return f_.form->editMenu->isVisible(); })) return nullptr;
        QTest::keyClick(f_.form->editMenu, Qt::Key_B);
        // Looked up by object name after each opening. A dialog that exists but stayed hidden
        // counts as not opened, so a test cannot go on with one left from before.
        dialog_ = f_.form->findChild<TBatchDialog*>("batchDialog");
        return dialog_ && dialog_->isVisible() ? dialog_ : nullptr;
    }
    // Types the lines into the box, each after a Return but the first, and waits for nothing:
    // the pending plan is run at once.
    void type(const QString& text) {
        QPlainTextEdit* box = dialog_->batchText;
        box->setFocus();
        // Empty parts are kept, so a blank line in the text becomes a Return of its own and the
        // line numbers in the notes stay as written.
        const QStringList lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClicks(box, lines[i]);
        }
        // Lets the caller compare rows, summary and notes straight after typing, without waiting
        // for the pause that normally starts the plan.
        dialog_->planNow();
    }
    void apply() { QTest::mouseClick(dialog_->batchApply, Qt::LeftButton); }
    // Entries count from 0, so 2 is the Graue Gans. A QVERIFY that fails here records the failure
    // but leaves only this helper; the test calling it runs on.
    void showShip(int entry) {
        QVERIFY(openPage(*f_.form, "Ship"));
        QVERIFY(pickByKeys(f_.form->shipPage->ComboBox2, entry));
    }
    QString cannonsShown() const { return f_.form->shipPage->cannon->text(); }

    // The preview's rows, their columns joined by " | ".
    QStringList rows() const {
        // Read from the model and not from the view, so rows scrolled out of sight are included.
        const QAbstractItemModel* m = dialog_->batchPreview->model();
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells.append(m->index(r, c).data().toString());
            rows.append(cells.join(" | "));
        }
        return rows;
    }
    QString summary() const { return dialog_->batchSummary->text(); }
    QStringList notes() const {
        const QString text = dialog_->batchNotes->toPlainText();
        // Splitting an empty string gives a list of one empty string, which would look like one
        // note; no text has to mean no notes.
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

private:
    EditorFixture& f_;
    TBatchDialog* dialog_ = nullptr;
};

// Takes the index from 0 and shows it from 1: cannonsRow(2, 20, 15) gives ship 3 "Graue Gans" |
// cannons | 20 | 15.
QString cannonsRow(int ship, int now, int after) {
    return QStringLiteral("ship %1 \"%2\" | cannons | %3 | %4")
        .arg(ship + 1)
        .arg(QString::fromLatin1(Ships[ship].name))
        .arg(now)
        .arg(after);
}

// The save with the cannons of these ships set.
QByteArray withCannons(const QList<std::pair<int, int>>& cannons) {
    // Starts from a fresh save, so ships not listed keep their cannons. Each pair is a ship's
    // index from 0 and its new count.
    SaveLayout l = batchSave();
    for (const auto& [ship, n] : cannons)
        l.setByte(l.shipRecord(ship) + ship::CannonField, quint8(n));
    return l.bytes;
}

} // namespace

// Each test builds its own EditorFixture, so none depends on what another has saved or undone. A
// slot ending in _data supplies the rows that the slot of the same name is run with, once for
// each.
class BatchDialogTest : public QObject {
    Q_OBJECT
private slots:
    void thePreviewShowsWhatApplyChanges_data();
    void thePreviewShowsWhatApplyChanges();
    void thePreviewFollowsTheTyping();
    void aLineToCorrectIsNamedAndStopsApply_data();
    void aLineToCorrectIsNamedAndStopsApply();
    void aValueStoredChangedIsTold();
    void applyIsOneStepThatSaveWritesAndUndoTakesBack();
    void aSaveChangedUnderThePreviewIsPlannedAnew();
    void noSaveOrOneThatMayOnlyBeReadOffersNoBatch();
    void theLargestSaveIsPreviewedWhole();
};

void BatchDialogTest::thePreviewShowsWhatApplyChanges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("every ship") << "ship[*].cannons=0"
                                << "4 fields in 4 ships"
                                << QStringList{cannonsRow(0, 7, 0), cannonsRow(1, 12, 0),
                                               cannonsRow(2, 20, 0), cannonsRow(3, 3, 0)};
    QTest::newRow("a filter") << "ship[owner=Pirat].cannons=0"
                              << "2 fields in 2 ships"
                              << QStringList{cannonsRow(0, 7, 0), cannonsRow(2, 20, 0)};
    QTest::newRow("a table's names")
        << "ship[Morgenwind].owner=Pirat"
        << "1 field in 1 ship"
        << QStringList{"ship 2 \"Morgenwind\" | owner | Trader (4) | Pirat (5)"};
    // The comment and the blank line plan nothing, and spaces around an assignment are ignored.
    // The range 1-2 includes both ends: 20 + 10 = 30 and 21 + 10 = 31. The summary names kontors
    // before ships, though the rows come in the other order.
    QTest::newRow("comments, blanks and two kinds")
        << "# the pirates\n\n  ship[3].cannons-=5  \nkontor[1-2].Holz+=10"
        << "3 fields in 2 kontors and 1 ship"
        << QStringList{cannonsRow(2, 20, 15), "kontor 1 \"Nordhafen\" | Holz | 20 | 30",
                       "kontor 2 \"S\u00fcdmark\" | Holz | 21 | 31"};
    // The first line lifts ship 1 from 7 to 30, so the second line's cannons>10 now matches it and
    // makes 31; ship 3 goes from 20 to 21. Morgenwind has 12 but is no pirate. Ship 1 gets one
    // row, from the stored 7 to the final 31.
    QTest::newRow("a later line on an earlier one's values")
        << "ship[1].cannons=30\nship[owner=Pirat&cannons>10].cannons+=1"
        << "2 fields in 2 ships" << QStringList{cannonsRow(0, 7, 31), cannonsRow(2, 20, 21)};
    // Ship 1 has 7 already, so the assignment is valid but gives no row, and Apply stays disabled.
    QTest::newRow("nothing changes") << "ship[1].cannons=7"
                                     << "no field changes" << QStringList{};
}

void BatchDialogTest::thePreviewShowsWhatApplyChanges() {
    QFETCH(QString, text);
    QFETCH(QString, summary);
    QFETCH(QStringList, rows);
    EditorFixture f(batchSave().bytes);
    BatchUser user(f);
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    user.type(text);
    QCOMPARE(user.summary(), summary);
    QCOMPARE(user.rows(), rows);
    QCOMPARE(user.notes(), QStringList());
    QCOMPARE(dialog->batchApply->isEnabled(), !rows.isEmpty());
    QCOMPARE(f.form->image().bytes(), batchSave().bytes); // a preview stores nothing
}

void BatchDialogTest::thePreviewFollowsTheTyping() {
    // Planned after a pause in the typing, without a call: the test waits for the result.
    EditorFixture f(batchSave().bytes);
    BatchUser user(f);
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    // Typed directly and not through type(), which would run the plan at once and hide whether the
    // typing starts it.
    QTest::keyClicks(dialog->batchText, "ship[*].cannons=0");
    QTRY_COMPARE(user.summary(), "4 fields in 4 ships");
    QTRY_VERIFY(dialog->batchApply->isEnabled());
    QTest::keyClick(dialog->batchText, Qt::Key_Backspace); // "ship[*].cannons="
    QTRY_VERIFY(!dialog->batchApply->isEnabled());
    QCOMPARE(user.notes().size(), 1);
    QVERIFY2(user.notes()[0].startsWith("line 1, ship[*].cannons=: "), qPrintable(user.notes()[0]));
}

void BatchDialogTest::aLineToCorrectIsNamedAndStopsApply_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("notes"); // how each note begins

    // The good first line is still previewed and counted; the bad second one alone is enough to
    // hold Apply back.
    QTest::newRow("no such field")
        << "ship[*].cannons=0\nship[*].guns=1"
        << "4 fields in 4 ships; 1 line to correct before Apply"
        << QStringList{"line 2, ship[*].guns=1: a ship has no such field; the fields are: "};
    QTest::newRow("matches no ship after a blank line")
        << "\nship[owner=Player 3].cannons=1"
        << "no field changes; 1 line to correct before Apply"
        << QStringList{"line 2, ship[owner=Player 3].cannons=1: matches no ship"};
    QTest::newRow("out of range, and not read")
        << "# two at once\nship[1].cannons=100\nschiff[1].cannons=1"
        << "no field changes; 2 lines to correct before Apply"
        << QStringList{"line 2, ship[1].cannons=100: ",
                       "line 3, schiff[1].cannons=1: unknown kind"};
}

void BatchDialogTest::aLineToCorrectIsNamedAndStopsApply() {
    QFETCH(QString, text);
    QFETCH(QString, summary);
    QFETCH(QStringList, notes);
    EditorFixture f(batchSave().bytes);
    BatchUser user(f);
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    user.type(text);
    QCOMPARE(user.summary(), summary);
    const QStringList told = user.notes();
    // Compared before the loop, because a shorter list would be indexed past its end there.
    QCOMPARE(told.size(), notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i)
        QVERIFY2(told[i].startsWith(notes[i]), qPrintable(told[i]));
    QVERIFY(!dialog->batchApply->isEnabled());
    // A click on the disabled button must leave the history empty.
    QTest::mouseClick(dialog->batchApply, Qt::LeftButton);
    QCOMPARE(f.form->document().journal().count(), 0);
}

void BatchDialogTest::aValueStoredChangedIsTold() {
    EditorFixture f(batchSave().bytes);
    BatchUser user(f);
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    user.type("kontor[Nordhafen].Holz=999");
    QCOMPARE(user.rows(), QStringList{"kontor 1 \"Nordhafen\" | Holz | 20 | 255"});
    // Unlike a line to correct, this note only tells of the difference, and Apply stays enabled.
    QCOMPARE(user.notes(), QStringList{"kontor 1 \"Nordhafen\": Holz 999 is stored as 255"});
    QVERIFY(dialog->batchApply->isEnabled()); // stored as the Kontor page stores it
}

void BatchDialogTest::applyIsOneStepThatSaveWritesAndUndoTakesBack() {
    const QByteArray original = batchSave().bytes;
    EditorFixture f(original);
    BatchUser user(f);
    // The page shows the Graue Gans before the batch runs, so its cannons going from 20 to 0 and
    // back to 20 prove that Apply and Undo refresh it.
    user.showShip(2);
    QCOMPARE(user.cannonsShown(), "20");
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    user.type("ship[*].cannons=0");
    user.apply();
    QVERIFY(!dialog->isVisible()); // applied: the dialog closes, its text kept for next time
    QCOMPARE(user.cannonsShown(), "0");
    const SaveDocument& d = f.form->document();
    // Four records changed, yet the history holds one step, which is why a single Undo restores
    // the original bytes.
    QCOMPARE(d.journal().count(), 1);
    QCOMPARE(d.journal().description(0), "Batch: 4 fields in 4 ships");
    QCOMPARE(f.form->undoAction->text(), "&Undo Batch: 4 fields in 4 ships");
    const QByteArray applied = withCannons({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    f.form->saveAction->trigger(); // File ▸ Save
    QCOMPARE(f.fileBytes(), applied);

    f.form->undoAction->trigger();
    QCOMPARE(f.form->image().bytes(), original);
    QCOMPARE(user.cannonsShown(), "20");
    QCOMPARE(d.position(), 0);
    f.form->redoAction->trigger();
    QCOMPARE(f.form->image().bytes(), applied);

    // Opened again: the same text, planned on the save as it is now.
    QCOMPARE(user.open(), dialog);
    QCOMPARE(dialog->batchText->toPlainText(), "ship[*].cannons=0");
    QCOMPARE(user.summary(), "no field changes");
    QVERIFY(!dialog->batchApply->isEnabled());
}

void BatchDialogTest::aSaveChangedUnderThePreviewIsPlannedAnew() {
    EditorFixture f(batchSave().bytes);
    BatchUser user(f);
    user.showShip(0);
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    user.type("ship[1].cannons-=5");
    QCOMPARE(user.rows(), QStringList{cannonsRow(0, 7, 2)});
    // The dialog stays open beside the window: the Ship page's MAX gives the ship 99 cannons.
    QTest::mouseClick(f.form->shipPage->buttoncannonmax, Qt::LeftButton);
    QCOMPARE(user.cannonsShown(), "99");
    user.apply();
    // Stored only as shown: where the pause had not planned the changed save yet, the first
    // Apply shows the new plan and the second stores it.
    if (dialog->isVisible()) {
        // Planned on the new value: 99 - 5 = 94, not the 2 first shown. Whichever way the timing
        // falls, the save ends with 94.
        QCOMPARE(user.rows(), QStringList{cannonsRow(0, 99, 94)});
        QVERIFY(user.notes().value(0).startsWith("The save or the text changed since the preview"));
        user.apply();
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(f.saveAndRead(), withCannons({{0, 94}}));
    // One step for MAX and one for the batch; an Apply that only showed the new plan adds none.
    QCOMPARE(f.form->document().journal().count(), 2);
}

void BatchDialogTest::noSaveOrOneThatMayOnlyBeReadOffersNoBatch() {
    const QByteArray original = batchSave().bytes;
    // With false the fixture does not load the save, so the editor starts with none open.
    EditorFixture f(original, false);
    QVERIFY(!f.form->batchAction->isEnabled());
#ifdef Q_OS_UNIX
    // Root may write a file whatever its mode bits say, so the load has to run as another user for
    // the save to count as read-only.
    if (!canDropPrivileges()) QSKIP("needs root to load as an unprivileged user");
    // The other user must be able to enter the fixture's directory to read the save in it.
    QCOMPARE(::chmod(qPrintable(f.dir.path()), 0755), 0);
    QCOMPARE(::chmod(qPrintable(f.savePath()), 0444), 0); // root's, readable by all
    {
        // Privileges are dropped for this block only; the chmod after it needs them back.
        FilesAsNobody nobody;
        f.load(f.savePath());
    }
    QVERIFY(f.form->windowTitle().endsWith(" (read-only)"));
    QVERIFY(!f.form->batchAction->isEnabled());
    QCOMPARE(::chmod(qPrintable(f.savePath()), 0644), 0);
    f.load(f.savePath());
    QVERIFY(f.form->batchAction->isEnabled());
#endif
}

void BatchDialogTest::theLargestSaveIsPreviewedWhole() {
    const SaveLayout largest = buildLargestSave();
    EditorFixture f(largest.bytes);
    BatchUser user(f);
    TBatchDialog* dialog = user.open();
    QVERIFY(dialog);
    user.type("ship[*].cannons=0");
    const int ships = f.form->document().entryCount(fields::RecordKind::Ship);
    QCOMPARE(ships, 4566);
    // Ships that already have 0 cannons do not change and get no row, so the expected count is
    // taken from the bytes and not from the number of ships.
    int armed = 0;
    for (int i = 0; i < ships; ++i)
        if (largest.byte(largest.shipRecord(i) + ship::CannonField) != 0) ++armed;
    QCOMPARE(dialog->batchPreview->model()->rowCount(), armed);
    // One arg() fills both places marked %1, as each ship changes in one field.
    QCOMPARE(user.summary(), QString("%1 fields in %1 ships").arg(armed));
    const QModelIndex last = dialog->batchPreview->model()->index(armed - 1, 0);
    dialog->batchPreview->scrollTo(last);
    QVERIFY(dialog->batchPreview->visualRect(last).isValid());
    // Changes since load, open beside, follows the step of thousands of records as one.
    f.form->findChild<QAction*>("changesAction")->trigger();
    user.apply();
    QCOMPARE(f.form->document().journal().description(0),
             QString("Batch: %1 fields in %1 ships").arg(armed));
    const QPlainTextEdit* changes = f.find<QPlainTextEdit>("changesView");
    // Each changed field takes one line with no line break after the last, hence the + 1. The view
    // is refreshed later than the step, so the test waits for it.
    QTRY_COMPARE(changes->toPlainText().count('\n') + 1, armed);
    f.form->undoAction->trigger();
    QCOMPARE(f.form->image().bytes(), largest.bytes);
    QTRY_COMPARE(changes->toPlainText(), QString());
}

QTEST_MAIN(BatchDialogTest)
#include "tst_batchdialog.moc"
