// The check of a save as Edit ▸ Check…'s table (save/check/CheckResults): the findings and
// notes of checkSave(), the one check of haventide-cli check, one row each; what a row is
// about; the rows following every edit, undo, redo, batch, load, reload and replaced image
// record by record where that is enough, and checked whole where a store reaches further.
#include "save/Actions.h"
#include "save/check/CheckResults.h"
#include "save/records/Goods.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "testing/LoadedDocument.h"
#include "testing/SettledSave.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using fields::RecordKind;

namespace {

// Every row as "kind | record | field | finding".
QStringList rowsOf(const CheckResults& results) {
    QStringList rows;
    for (int row = 0; row < results.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < CheckResults::Columns; ++column)
            cells.append(results.index(row, column).data().toString());
        rows.append(cells.join(" | "));
    }
    return rows;
}

// The rows of the whole save checked anew, as a table opened now shows them.
QStringList checkedAnew(const SaveDocument& document) {
    CheckResults fresh(document);
    fresh.setFollowing(true);
    return rowsOf(fresh);
}

// The clean save with two findings and a note: Südmark's Holz stock word 321, no whole amount;
// Morgenwind's owner 9, outside the table; Morgenwind's 150 cannons, which no page sets.
SaveLayout knownSave() {
    SaveLayout l = cleanSave();
    l.setWord(l.kontorRecord(1) + goods::stockWordField(goods::Holz), 321);
    l.setByte(l.shipRecord(1) + ship::OwnerField, 9);
    l.setByte(l.shipRecord(1) + ship::CannonField, 150);
    return l;
}

const QString HolzFinding =
    "kontor | 2 \"S\u00fcdmark\" | Holz = 321 | the page shows 10 and would store it as 40 01 "
    "when Enter stores all 23 goods";
const QString OwnerFinding =
    "ship | 2 \"Morgenwind\" | owner = 9 | code 9 is not in the table of owner";
const QString CannonsNote = "ship | 2 \"Morgenwind\" | cannons = 150 | note: the page shows 150, "
                            "outside the 0 to 99 it sets, and stores it back unchanged";

const fields::Field* field(RecordKind kind, const char* key) {
    return fields::findField(kind, QString::fromLatin1(key));
}

EditGroup assign(RecordKind kind, int entry, const char* key, qint32 value) {
    return actions::assignment(kind, entry, field(kind, key), value, QString::fromLatin1(key));
}

// An edit of any field of any record, with a value its page or the command line may store, or
// one outside the field's range or table: what makes findings and notes come and go.
EditGroup anyEdit(const SaveDocument& d, QRandomGenerator& random) {
    QList<RecordKind> offered; // the kinds of which the save offers records
    for (const RecordKind k : fields::RecordKinds)
        if (d.entryCount(k) > 0) offered.append(k);
    const RecordKind kind = offered[random.bounded(int(offered.size()))];
    const int entry = random.bounded(d.entryCount(kind));
    const QList<fields::Field>& catalogue = fields::catalogue(kind);
    const fields::Field& f = catalogue[random.bounded(int(catalogue.size()))];
    switch (f.kind) {
    case fields::Kind::Code:
        return actions::assignment(kind, entry, &f, random.bounded(int(f.codes->rows().size())),
                                   f.key);
    case fields::Kind::Flag:
        return actions::assignment(kind, entry, &f, random.bounded(2), f.key);
    case fields::Kind::Number:
        break;
    }
    const qint32 span = std::max(1, (f.highest - f.lowest) / 10);
    return actions::assignment(
        kind, entry, &f, f.lowest - span + random.bounded(f.highest - f.lowest + 2 * span), f.key);
}

} // namespace

class CheckResultsTest : public QObject {
    Q_OBJECT
private slots:
    void theRowsAreTheCheck();
    void aCleanSaveHasNoRows();
    void aRowTellsItsRecord();
    void aListAndASectionTellTheirKind();
    void theRowsFollowTheEdits();
    void theRowsFollowEveryKindOfStep_data();
    void theRowsFollowEveryKindOfStep();
    void aBatchOfManyRecordsIsFollowed();
    void aNewSaveIsCheckedWhole();
    void aStoreNearAMarkerChecksTheWholeSave();
    void aListWithoutItsEndSharesNoBytesWithAnotherKind();
    void notFollowedNothingIsChecked();
};

void CheckResultsTest::theRowsAreTheCheck() {
    LoadedDocument d(knownSave());
    CheckResults results(d.document);
    QCOMPARE(results.rowCount(), 0); // nothing is checked before it is followed
    results.setFollowing(true);
    QCOMPARE(rowsOf(results), (QStringList{HolzFinding, OwnerFinding, CannonsNote}));
    QCOMPARE(results.findingCount(), 2);
    QCOMPARE(results.noteCount(), 1);
    QCOMPARE(results.summary(), "2 findings and 1 note");
    QVERIFY(!results.isNote(1));
    QVERIFY(results.isNote(2));
    QCOMPARE(results.index(2, 0).data(CheckResults::NoteRole).toBool(), true);
    QCOMPARE(results.headerData(CheckResults::FindingColumn, Qt::Horizontal).toString(), "Finding");
    // The rows are the check's, in the order haventide-cli check tells them.
    const CheckReport report = checkSave(d.document);
    QCOMPARE(results.findingCount(), report.findings.size());
    QCOMPARE(results.noteCount(), report.notes.size());
    for (int row = 0; row < results.rowCount(); ++row) {
        const Finding& f = row < 2 ? report.findings[row] : report.notes[row - 2];
        QCOMPARE(results.finding(row)->field, f.field);
        QCOMPARE(results.finding(row)->record->number, f.record->number);
    }
}

void CheckResultsTest::aCleanSaveHasNoRows() {
    LoadedDocument d(cleanSave());
    CheckResults results(d.document);
    results.setFollowing(true);
    QCOMPARE(results.rowCount(), 0);
    QCOMPARE(results.summary(), "No findings and no notes: the check finds nothing.");

    SaveDocument none;
    CheckResults nothing(none);
    nothing.setFollowing(true);
    QCOMPARE(nothing.rowCount(), 0);
    QCOMPARE(nothing.summary(), "No save is loaded.");
}

void CheckResultsTest::aRowTellsItsRecord() {
    LoadedDocument d(knownSave());
    CheckResults results(d.document);
    results.setFollowing(true);
    const auto target = results.target(1);
    QVERIFY(target);
    QCOMPARE(target->kind, RecordKind::Ship);
    QCOMPARE(target->entry, 1);
    QCOMPARE(target->field, field(RecordKind::Ship, "owner"));
    QCOMPARE(results.target(0)->kind, RecordKind::Kontor);
    QCOMPARE(results.target(0)->entry, 1);
    QVERIFY(!results.target(3));
}

void CheckResultsTest::aListAndASectionTellTheirKind() {
    SaveLayout l = knownSave();
    l.setBytes(l.werft, "werft"); // no WERFT section
    l.bytes.truncate(l.siedle);   // the castle list runs to the end of the file
    LoadedDocument d(l);
    CheckResults results(d.document);
    results.setFollowing(true);
    const QStringList rows = rowsOf(results);
    QCOMPARE(rows.first(), "section | WERFT |  | the section is missing: a Load says so (and "
                           "refuses a file without any section), and its pages offer nothing");
    QVERIFY2(rows.filter(QRegularExpression("^castle \\| list \\|  \\| not the list the save "
                                            "format describes"))
                     .size() == 1,
             qPrintable(rows.join('\n')));
    QCOMPARE(results.target(0)->kind, RecordKind::Yard);
    QCOMPARE(results.target(0)->entry, -1);
    const int list = int(rows.indexOf(QRegularExpression("castle \\| list \\|.*")));
    QVERIFY(list > 0);
    QCOMPARE(results.target(list)->kind, RecordKind::Castle);
    QCOMPARE(results.target(list)->entry, -1);
}

void CheckResultsTest::theRowsFollowTheEdits() {
    LoadedDocument d(knownSave());
    CheckResults results(d.document);
    results.setFollowing(true);
    const int wholeChecks = results.wholeChecks();

    // Enter on Südmark stores all its goods as whole amounts: the finding goes.
    QVERIFY(d.document.apply(actions::kontorAll(d.document, 1, 255)));
    results.settle();
    QCOMPARE(rowsOf(results), (QStringList{OwnerFinding, CannonsNote}));
    // An owner from the table: the other finding goes; the note stays.
    QVERIFY(d.document.apply(actions::shipOwner(d.document, 1, 2)));
    results.settle();
    QCOMPARE(rowsOf(results), QStringList{CannonsNote});
    QCOMPARE(results.summary(), "No findings; 1 note");
    // A code outside the table comes with an edit of the command line's.
    QVERIFY(d.document.apply(assign(RecordKind::Ship, 2, "cannons", 120)));
    results.settle();
    QCOMPARE(rowsOf(results).size(), 2);
    QVERIFY(rowsOf(results).last().startsWith("ship | 3 \"Graue Gans\" | cannons = 120 | note: "));
    // Undone and redone, step by step.
    QVERIFY(d.document.undo());
    QVERIFY(d.document.undo());
    QVERIFY(d.document.undo());
    results.settle();
    QCOMPARE(rowsOf(results), (QStringList{HolzFinding, OwnerFinding, CannonsNote}));
    QVERIFY(d.document.redo());
    results.settle();
    QCOMPARE(rowsOf(results), (QStringList{OwnerFinding, CannonsNote}));
    // Each followed record by record.
    QCOMPARE(results.wholeChecks(), wholeChecks);
}

void CheckResultsTest::theRowsFollowEveryKindOfStep_data() {
    QTest::addColumn<QByteArray>("save");
    // The builder's noise holds codes outside their tables and words between two steps:
    // findings and notes in every kind, to come and go with random edits.
    SavePlan plan;
    plan.ships = {"Seeadler", "Morgenwind", "Graue Gans", "Kogge", "Hansa", "Nordstern"};
    plan.castles = 4;
    QTest::newRow("a save of the format") << buildSave(plan).bytes;
    // Saves of other layouts, whose records share bytes with other kinds' or whose names
    // hide a section.
    plan.shipEndMarker = false;
    QTest::newRow("the ship list cut short") << buildSave(plan).bytes;
    plan.shipEndMarker = true;
    plan.castleEndMarker = false;
    QTest::newRow("the castle list cut short") << buildSave(plan).bytes;
    plan.castleEndMarker = true;
    plan.ships[1] = "WERFT";
    QTest::newRow("a ship named WERFT") << buildSave(plan).bytes;
    plan.ships[1] = "Morgenwind";
    plan.yardSection = false;
    QTest::newRow("no WERFT section") << buildSave(plan).bytes;
}

void CheckResultsTest::theRowsFollowEveryKindOfStep() {
    QFETCH(QByteArray, save);
    LoadedDocument d(save);
    CheckResults results(d.document);
    QAbstractItemModelTester tester(&results,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    results.setFollowing(true);
    QVERIFY(results.rowCount() > 20);
    const int wholeChecks = results.wholeChecks();
    QRandomGenerator random(37);
    for (int step = 0; step < 200; ++step) {
        const int what = random.bounded(10);
        if (what == 0)
            d.document.undo();
        else if (what == 1)
            d.document.redo();
        else
            d.document.apply(anyEdit(d.document, random));
        results.settle();
        QCOMPARE(rowsOf(results), checkedAnew(d.document));
    }
    // A save of the format is followed record by record throughout.
    if (QByteArrayView(QTest::currentDataTag()) == "a save of the format")
        QCOMPARE(results.wholeChecks(), wholeChecks);
}

void CheckResultsTest::aBatchOfManyRecordsIsFollowed() {
    SavePlan plan;
    plan.ships.clear();
    for (int i = 1; i <= 120; ++i)
        plan.ships.append("Kogge " + QByteArray::number(i));
    LoadedDocument d(buildSave(plan));
    CheckResults results(d.document);
    QAbstractItemModelTester tester(&results,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    results.setFollowing(true);
    const int wholeChecks = results.wholeChecks();
    int resets = 0;
    connect(&results, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    // The owner and class of every third ship from the tables, as one step: many rows go at
    // once, made in one pass.
    QList<EditGroup> batch;
    for (int i = 0; i < 120; i += 3) {
        batch.append(actions::shipOwner(d.document, i, i % 6));
        batch.append(actions::shipClass(d.document, i, i % 6));
    }
    const int before = results.rowCount();
    QVERIFY(d.document.apply(batch, "Batch: every third ship"));
    results.settle();
    QVERIFY(results.rowCount() < before - 40);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
    QVERIFY(d.document.undo());
    results.settle();
    QCOMPARE(results.rowCount(), before);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
    QCOMPARE(resets, 2);
    QCOMPARE(results.wholeChecks(), wholeChecks);

    // Every ship: the whole save checked, the quicker way.
    batch.clear();
    for (int i = 0; i < 120; ++i)
        batch.append(actions::shipOwner(d.document, i, i % 6));
    QVERIFY(d.document.apply(batch, "Batch: every ship"));
    results.settle();
    QCOMPARE(results.wholeChecks(), wholeChecks + 1);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
}

void CheckResultsTest::aNewSaveIsCheckedWhole() {
    LoadedDocument d(knownSave());
    CheckResults results(d.document);
    results.setFollowing(true);
    QCOMPARE(results.rowCount(), 3);

    // A version restored: every record may be another; and its undo.
    const QByteArray clean = cleanSave().bytes;
    QVERIFY(d.document.replaceImage(clean, "Restore"));
    results.settle();
    QCOMPARE(results.rowCount(), 0);
    QVERIFY(d.document.undo());
    results.settle();
    QCOMPARE(rowsOf(results), (QStringList{HolzFinding, OwnerFinding, CannonsNote}));

    // The same save written by another program and loaded again, with an edit carried onto it.
    QVERIFY(d.document.apply(actions::shipOwner(d.document, 1, 2)));
    results.settle();
    QVERIFY(writeFile(d.path, clean));
    const SaveDocument::Reloaded reloaded =
        d.document.reload(history::stepStoresUpToPosition(d.document));
    QCOMPARE(reloaded.load.status, TSaveImage::LoadStatus::Loaded);
    results.settle();
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
    QCOMPARE(results.rowCount(), 0);

    // Another save loaded.
    QVERIFY(writeFile(d.path, knownSave().bytes));
    QCOMPARE(d.document.load(d.path).status, TSaveImage::LoadStatus::Loaded);
    results.settle();
    QCOMPARE(rowsOf(results), (QStringList{HolzFinding, OwnerFinding, CannonsNote}));
}

void CheckResultsTest::aStoreNearAMarkerChecksTheWholeSave() {
    // Morgenwind's energy word makes "SHIP" with the two bytes before it.
    SaveLayout l = knownSave();
    l.setBytes(l.shipRecord(1) + ship::EnergyField - 2, "SH");
    LoadedDocument d(l);
    CheckResults results(d.document);
    results.setFollowing(true);
    const int wholeChecks = results.wholeChecks();
    QVERIFY(d.document.apply(assign(RecordKind::Ship, 1, "energy", 'I' | 'P' << 8)));
    results.settle();
    QCOMPARE(results.wholeChecks(), wholeChecks + 1);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
    // An edit of another record is followed by its fields again.
    QVERIFY(d.document.apply(actions::kontorAll(d.document, 1, 0)));
    results.settle();
    QCOMPARE(results.wholeChecks(), wholeChecks + 1);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
}

void CheckResultsTest::aListWithoutItsEndSharesNoBytesWithAnotherKind() {
    // Without SOLDAT after the last ship the ship list is not recognised: its picker offers the
    // ships before the next section's marker only, so a player's money lies in no ship's bytes
    // and its store is followed by its fields, the rows still those of a whole check.
    SavePlan plan;
    plan.shipEndMarker = false;
    LoadedDocument d(cleanSave(plan));
    CheckResults results(d.document);
    results.setFollowing(true);
    QVERIFY(rowsOf(results).first().startsWith("ship | list |  | not the list the save format"));
    const int wholeChecks = results.wholeChecks();
    QVERIFY(d.document.apply(actions::money(d.document, 0, 1900)));
    results.settle();
    QCOMPARE(results.wholeChecks(), wholeChecks);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
    // A kontor shares its bytes with no other kind: followed by its fields.
    QVERIFY(d.document.apply(actions::kontorAll(d.document, 0, 0)));
    results.settle();
    QCOMPARE(results.wholeChecks(), wholeChecks);
    QCOMPARE(rowsOf(results), checkedAnew(d.document));
}

void CheckResultsTest::notFollowedNothingIsChecked() {
    LoadedDocument d(knownSave());
    CheckResults results(d.document);
    results.setFollowing(true);
    results.setFollowing(false);
    const int wholeChecks = results.wholeChecks();
    QVERIFY(d.document.apply(actions::kontorAll(d.document, 1, 255)));
    QVERIFY(d.document.apply(actions::shipOwner(d.document, 1, 2)));
    results.settle();
    QCOMPARE(results.wholeChecks(), wholeChecks);
    QCOMPARE(results.rowCount(), 3); // as the rows were
    results.setFollowing(true);
    QCOMPARE(rowsOf(results), QStringList{CannonsNote});
    QCOMPARE(results.wholeChecks(), wholeChecks + 1);
}

QTEST_GUILESS_MAIN(CheckResultsTest)
#include "tst_checkresults.moc"
