// Finding records by what they show (Edit ▸ Find's model): the label or a value as the page
// shows it, in any case, the first text of a record that holds it; the results following the
// document's edits, undos, loads and replaced images; at most 500 rows listed.
#include "save/Actions.h"
#include "save/find/FindResults.h"
#include "testing/LoadedDocument.h"
#include "testing/SettledSave.h"

#include <QTest>

using fields::RecordKind;

namespace {

// The name is matched as UTF-8 text and the result is a row of the field's code table, not the
// stored code. The field must have such a table and the table must hold the name, since neither is
// checked here.
qint32 rowNamed(const fields::Field& field, const char* name) {
    return field.codes->rowNamed(QString::fromUtf8(name)).value();
}

// Every value known: numbers 0, codes their table's first row, flags false; a few others, each
// shown by one record alone.
QByteArray knownSave(const SavePlan& plan = {}) {
    // The callback gives each field the value it is to show, which for a coded field is a row.
    // Fields not named below fall through to 0, so an owner reads "Player 0" and cargo1 reads
    // "Alkohol" unless set otherwise.
    return settledSave(plan, [](RecordKind kind, int entry, const fields::Field& f) -> qint32 {
        // Kind, entry and key must all agree, so that a value such as 77 lands in one kontor's
        // Holz and not in the same good of the other towns.
        const auto is = [&](RecordKind k, int e, const char* key) {
            return kind == k && entry == e && f.key == QLatin1String(key);
        };
        if (is(RecordKind::Ship, 0, "owner")) return rowNamed(f, "Pirat");
        if (is(RecordKind::Ship, 1, "cargo3")) return rowNamed(f, "Holz");
        if (is(RecordKind::Ship, 2, "energy")) return 43210;
        if (is(RecordKind::Ship, 2, "class")) return rowNamed(f, "Piratship");
        if (is(RecordKind::Kontor, 1, "Holz")) return 77;
        if (is(RecordKind::Castle, 1, "area2.unit")) return rowNamed(f, "Musketier, blau");
        if (is(RecordKind::Yard, 0, "type")) return rowNamed(f, "Big Warship");
        if (is(RecordKind::Player, 2, "money")) return 123456;
        if (is(RecordKind::Player, 3, "allBuildings")) return 1;
        return 0;
    });
}

// A result as "kind entry key value".
QString told(const FindResults& results, int row) {
    QStringList cells;
    for (int column = 0; column < FindResults::Columns; ++column)
        if (column != FindResults::LabelColumn)
            cells.append(results.index(row, column).data().toString());
    // The entry is no column of the model, so it is taken from the found record and put behind the
    // kind. Ship 0 owned by the pirates then reads "ship 0 owner Pirat", with entries counted from
    // 0.
    cells.insert(1, QString::number(results.found(row)->entry));
    return cells.join(' ');
}

QStringList rows(const FindResults& results) {
    QStringList l;
    for (int row = 0; row < results.rowCount(); ++row)
        l.append(told(results, row));
    return l;
}

} // namespace

// Each test builds its own document and its own FindResults, so nothing carries over from one to
// the next. The expected rows are written in the form told() gives.
class RecordSearchTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheShownTexts_data();
    void findsTheShownTexts();
    void theLabelColumnIsTheRecords();
    void resultsFollowTheDocument_data();
    void resultsFollowTheDocument();
    void aNewSaveIsSearchedAnew();
    void atMost500RowsAreListed();
};

void RecordSearchTest::findsTheShownTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("a ship's label") << "Seeadler" << QStringList{"ship 0 label Seeadler"};
    QTest::newRow("case ignored") << "sEEadLER" << QStringList{"ship 0 label Seeadler"};
    // Upper and lower case of the umlaut must match as well, which folding ASCII letters alone
    // would miss.
    QTest::newRow("case ignored beyond ASCII")
        << "S\u00dcDMARK" << QStringList{"kontor 1 label S\u00fcdmark"};
    // The text may stand anywhere in a value: "pirat" is the whole of ship 0's owner and the
    // beginning of ship 2's class.
    QTest::newRow("a code by its name")
        << "pirat" << QStringList{"ship 0 owner Pirat", "ship 2 class Piratship"};
    QTest::newRow("a cargo") << "HOLZ" << QStringList{"ship 1 cargo3 Holz"};
    QTest::newRow("a number") << "43210" << QStringList{"ship 2 energy 43210"};
    QTest::newRow("part of a number") << "2345" << QStringList{"player 2 money 123456"};
    QTest::newRow("a good's amount") << "77" << QStringList{"kontor 1 Holz 77"};
    QTest::newRow("a castle's unit")
        << "musketier" << QStringList{"castle 1 area2.unit Musketier, blau"};
    QTest::newRow("a yard's type") << "big warship" << QStringList{"yard 0 type Big Warship"};
    QTest::newRow("a player's money") << "123456" << QStringList{"player 2 money 123456"};
    QTest::newRow("a flag") << "true" << QStringList{"player 3 allBuildings true"};
    QTest::newRow("a player's name") << "wiebke" << QStringList{"player 3 label Wiebke"};
    // Each record once, with the first of its texts that holds it, in the order of the kinds.
    QTest::newRow("the first field of each record")
        << "alkohol"
        << QStringList{"ship 0 cargo1 Alkohol", "ship 1 cargo1 Alkohol", "ship 2 cargo1 Alkohol"};
    QTest::newRow("not a code") << "2001" << QStringList{}; // Holz's
    // This is the key of a ship's field. Keys appear in the results but are not searched, or each
    // ship would be listed here.
    QTest::newRow("not a field's key") << "cannons" << QStringList{};
    // Ship 2 is called "Graue Gans" and has fields that show 0. If the texts of a record were
    // joined without a separator before the search, "gans0" would match.
    QTest::newRow("not across two texts") << "gans0" << QStringList{};
    QTest::newRow("nothing") << "xyz" << QStringList{};
    // An empty text is contained in any string, so it needs a case of its own to list nothing
    // rather than all records.
    QTest::newRow("no text") << "" << QStringList{};
}

void RecordSearchTest::findsTheShownTexts() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    LoadedDocument d(knownSave());
    FindResults results(d.document);
    results.setText(text);
    QCOMPARE(rows(results), found);
    // These results stay far below the 500 rows listed, so the total has to equal the number of
    // rows.
    QCOMPARE(results.total(), found.size());
}

void RecordSearchTest::theLabelColumnIsTheRecords() {
    LoadedDocument d(knownSave());
    FindResults results(d.document);
    // Ship 0 belongs to the pirates, which leaves ships 1 and 2 with the default owner "Player 0".
    // The match is in the owner, yet the label column must still name the ship.
    results.setText("player 0");
    QCOMPARE(results.rowCount(), 2);
    QCOMPARE(results.index(0, FindResults::LabelColumn).data().toString(), "Morgenwind");
    QCOMPARE(results.index(1, FindResults::LabelColumn).data().toString(), "Graue Gans");
    QCOMPARE(results.summary(), "2 records found.");
}

void RecordSearchTest::resultsFollowTheDocument_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("edit"); // of ship 2: "owner ROW", "energy", "undo"
    QTest::addColumn<QStringList>("found");

    QTest::newRow("found by an edit") << "player 2"
                                      << "owner 2" << QStringList{"ship 2 owner Player 2"};
    // Ship 2 was already found by its class "Piratship". The owner comes before the class, so the
    // row must change its field and value although the record stays in the list.
    QTest::newRow("found in another field")
        << "pirat"
        << "owner 5" << QStringList{"ship 0 owner Pirat", "ship 2 owner Pirat"};
    QTest::newRow("the edit undone")
        << "pirat"
        << "owner 5 undo" << QStringList{"ship 0 owner Pirat", "ship 2 class Piratship"};
    QTest::newRow("no longer found") << "43210"
                                     << "energy" << QStringList{};
    // Ship 2 matches in the same field before and after, but the value goes from "Player 0" to
    // "Player 2". A model that compared only which records are found would keep the old text.
    QTest::newRow("the value shown anew")
        << "player"
        << "owner 2" << QStringList{"ship 1 owner Player 0", "ship 2 owner Player 2"};
}

void RecordSearchTest::resultsFollowTheDocument() {
    QFETCH(QString, text);
    QFETCH(QString, edit);
    QFETCH(QStringList, found);
    LoadedDocument d(knownSave());
    FindResults results(d.document);
    // The search is set before the edits and not again, so the rows compared at the end are right
    // only if the results follow the document by themselves.
    results.setText(text);
    const QStringList words = edit.split(' ');
    // "owner" takes the next word as its row by moving i on. "owner 5 undo" thus runs as one edit
    // with row 5 followed by one undo.
    for (int i = 0; i < words.size(); ++i) {
        if (words[i] == "owner")
            QVERIFY(d.document.apply(actions::shipOwner(d.document, 2, words[++i].toInt())));
        if (words[i] == "energy") QVERIFY(d.document.apply(actions::shipFullEnergy(d.document, 2)));
        if (words[i] == "undo") QVERIFY(d.document.undo());
    }
    QCOMPARE(rows(results), found);
}

void RecordSearchTest::aNewSaveIsSearchedAnew() {
    LoadedDocument d(knownSave());
    FindResults results(d.document);
    results.setText("pirat");
    QCOMPARE(results.rowCount(), 2);

    // A version of the save restored: every record may be another. Its first ship, owned by
    // the pirates, is called so too: the label comes first.
    SavePlan plan;
    // With two ships there is no entry 2 and so no "Piratship" row. Ship 0 still gets the pirates
    // as owner from knownSave, and is listed once, by its label.
    plan.ships = {"Pirat", "Seeadler"};
    const QByteArray other = knownSave(plan);
    QVERIFY(d.document.replaceImage(other, "Restore"));
    QCOMPARE(rows(results), QStringList{"ship 0 label Pirat"});
    QVERIFY(d.document.undo());
    QCOMPARE(rows(results), (QStringList{"ship 0 owner Pirat", "ship 2 class Piratship"}));

    // Another save loaded.
    QVERIFY(writeFile(d.path, other));
    QCOMPARE(d.document.load(d.path).status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(rows(results), QStringList{"ship 0 label Pirat"});
    results.setText("seeadler");
    QCOMPARE(rows(results), QStringList{"ship 1 label Seeadler"});

    // The same save written by another program and loaded again.
    QVERIFY(writeFile(d.path, knownSave()));
    // The search for "seeadler" is still set. The reload carries no edits, and the ship found at
    // entry 1 before is now at entry 0.
    QCOMPARE(d.document.reload({}).load.status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(rows(results), QStringList{"ship 0 label Seeadler"});
}

void RecordSearchTest::atMost500RowsAreListed() {
    SavePlan plan;
    plan.ships.clear();
    // The names count from 1 and the entries from 0, so the last row listed, 499, is "Kogge 500".
    // The ships of the default plan are cleared first, as they would shift this.
    for (int i = 1; i <= 650; ++i)
        plan.ships.append("Kogge " + QByteArray::number(i));
    LoadedDocument d(knownSave(plan));
    FindResults results(d.document);
    results.setText("kogge");
    // The total counts the matches beyond the limit too; the summary takes its 150 from 650 less
    // 500.
    QCOMPARE(results.total(), 650);
    QCOMPARE(results.rowCount(), 500);
    QCOMPARE(told(results, 499), "ship 499 label Kogge 500");
    QCOMPARE(results.summary(),
             "650 records found; the first 500 are listed, 150 more: type more to narrow them "
             "down.");
    results.setText("kogge 6");
    QCOMPARE(results.rowCount(), 62); // 6, 60 to 69, 600 to 650
    QCOMPARE(results.summary(), "62 records found.");
    results.setText("kogge 1000");
    QCOMPARE(results.summary(), "No record contains \u201ckogge 1000\u201d.");
}

QTEST_GUILESS_MAIN(RecordSearchTest)
#include "tst_recordsearch.moc"
