// haventide-cli set with selectors, as a user types them: which ships each selector names on a
// save whose ships tell every form and operator apart, what is refused with nothing written,
// += and -= by the field's rules, and what --dry-run, --allow-none and --strict do.
#include "tests/cli/CliRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

namespace {

// Runs the set command on a save of eight ships and judges it by exit status, output, error text
// and the bytes left on disk. The Ships table feeds both sides: shipsSave writes its owners and
// cannons into the save, and the tests take or spell out the expected values from it. QTest calls
// init before each test and each data row, so every row starts from the unchanged save, whose
// bytes and record offsets layout_ keeps for comparison. Adding, reordering or altering a ship
// shifts the numbers in the selector rows and expected messages.
struct Ship {
    const char* name; // in the save's own single-byte characters
    quint8 owner;     // 0 to 3 players, 4 Trader, 5 Pirat
    quint8 cannons;
};
// The label "7" belongs to ship 5, so a number and a quoted label can be told apart, and
// "nordlicht" in lower case shows whether case counts. The literal after \xFC is split because the
// "d" that follows would otherwise be read as a further hex digit.
const Ship Ships[] = {{"Nordstern", 5, 5},
                      {"Nordwind", 4, 10},
                      {"Seeadler", 5, 10},
                      {"M\xF6we", 0, 20},
                      {"7", 5, 30},
                      {"S\xFC"
                       "dwind",
                       4, 40},
                      {"Graue Gans", 5, 70},
                      {"nordlicht", 1, 0}};
constexpr qint32 CannonField = 66, OwnerField = 75;

SaveLayout shipsSave() {
    SavePlan plan;
    // Clearing first makes ship n of the save Ships[n - 1], whatever the plan starts with.
    plan.ships.clear();
    for (const Ship& s : Ships)
        plan.ships.append(QByteArray(s.name));
    // Record offsets are known only once the save is built, so owner and cannons are patched in
    // afterwards.
    SaveLayout l = buildSave(plan);
    for (int i = 0; i < int(std::size(Ships)); ++i) {
        l.setByte(l.shipRecord(i) + OwnerField, Ships[i].owner);
        l.setByte(l.shipRecord(i) + CannonField, Ships[i].cannons);
    }
    return l;
}

} // namespace

class SelectorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void selectorNamesTheseShips_data();
    void selectorNamesTheseShips();
    void refusedWithNothingWritten_data();
    void refusedWithNothingWritten();
    void addAndSubtract();
    void eachAssignmentSeesTheOnesBefore();
    void dryRunCounts();
    void allowNone();
    void storedChangedIsToldAndStrictRefuses();

private:
    QList<int> cannons() const; // of each ship, from the file
    QString save_;
    SaveLayout layout_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void SelectorTest::init() {
    // Replacing the pointer deletes the previous directory, so no file left by one test reaches
    // the next.
    dir_ = std::make_unique<QTemporaryDir>();
    layout_ = shipsSave();
    save_ = dir_->filePath("ships.gam");
    QVERIFY(writeFile(save_, layout_.bytes));
}

// Reads the file itself rather than trusting the command's output, at the offsets of the original
// layout; this relies on set leaving the records where they were.
QList<int> SelectorTest::cannons() const {
    const QByteArray bytes = readFile(save_);
    QList<int> all;
    for (int i = 0; i < int(std::size(Ships)); ++i)
        all.append(quint8(bytes[layout_.shipRecord(i) + CannonField]));
    return all;
}

void SelectorTest::selectorNamesTheseShips_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QList<int>>("ships"); // numbered from 1
    const auto row = [](const char* selector, QList<int> ships) {
        QTest::newRow(selector) << QString::fromUtf8(selector) << ships;
    };
    row("3", {3});
    // Unquoted digits are a ship's number, here "Graue Gans"; the quoted form below is the label
    // of ship 5.
    row("7", {7});
    row("Seeadler", {3});
    row("\"7\"", {5});
    row("M\u00f6we", {4});
    row("*", {1, 2, 3, 4, 5, 6, 7, 8});
    row("3-5", {3, 4, 5});
    row("1,4,7", {1, 4, 7});
    row("1-2,8", {1, 2, 8});
    // Ship 8 is "nordlicht", so labels match without regard to case.
    row("label=Nord*", {1, 2, 8});
    row("label=N?rdwind", {2});
    row("label=*wind", {2, 6});
    row("label!=Nord*", {3, 4, 5, 6, 7});
    // Stars that a regular expression engine gives up on are matched all the same.
    row("label!=********************Seeadler", {1, 2, 4, 5, 6, 7, 8});
    row("label=********************Seeadler", {3});
    row("label=*s*e*a*d*l*e*r*", {3});
    row("label=**nord*?", {1, 2, 8});
    row("label=?", {5});
    row("label=m?we", {4});
    row("owner!=********************pirat", {2, 4, 6, 8});
    row("owner=Pirat", {1, 3, 5, 7});
    row("owner=pirat", {1, 3, 5, 7});
    row("owner!=Pirat", {2, 4, 6, 8});
    // Players 0 and 1, owners of ships 4 and 8, have names that match P* as well; only the
    // Trader's ships 2 and 6 stay out.
    row("owner=P*", {1, 3, 4, 5, 7, 8});
    row("owner=4", {2, 6});
    row("cannons=10", {2, 3});
    row("cannons!=10", {1, 4, 5, 6, 7, 8});
    row("cannons<10", {1, 8});
    row("cannons<=10", {1, 2, 3, 8});
    row("cannons>30", {6, 7});
    row("cannons>=30", {5, 6, 7});
    row("owner=Pirat&cannons<20", {1, 3});
    // Conditions narrow each other: the label leaves 1, 2 and 8, the owner drops 1, and the
    // cannons drop 8, which has 0.
    row("label=nord*&owner!=Pirat&cannons>0", {2});
    row("entry>=7", {7, 8});
}

void SelectorTest::selectorNamesTheseShips() {
    QFETCH(QString, selector);
    QFETCH(QList<int>, ships);
    // No ship starts with 55 cannons, so each ship named really changes and gives its own line of
    // output.
    const Run set = cli({"set", save_, "ship[" + selector + "].cannons=55"});
    QCOMPARE(set.err, QString());
    QCOMPARE(set.status, 0);
    QList<int> expected;
    for (int i = 0; i < int(std::size(Ships)); ++i)
        expected.append(ships.contains(i + 1) ? 55 : Ships[i].cannons);
    QCOMPARE(cannons(), expected);
    QCOMPARE(set.out.count('\n'), ships.size()); // a line for each ship changed
}

void SelectorTest::refusedWithNothingWritten_data() {
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("told");
    const auto row = [](const char* name, const char* assignment, const char* told) {
        QTest::newRow(name) << QString::fromUtf8(assignment) << QString::fromUtf8(told);
    };
    row("matches no ship", "ship[owner=Pirat&cannons>90].cannons=0", "matches no ship");
    row("a range past the end", "ship[5-12].cannons=0", "there is no ship 9 (the save has 8)");
    // Ship 7 is the only one to leave the range, 70 + 30 = 100; one such ship refuses the whole
    // command.
    row("+= past the range", "ship[*].cannons+=30",
        "cannons takes 0 to 99 (ship 7 \"Graue Gans\" would be 100)");
    // The test puts ship[1].cannons=1 before this assignment, so the value told is 1 - 6 = -5 and
    // not 5 - 6 = -1.
    row("-= below the range", "ship[Nordstern].cannons-=6",
        "cannons takes 0 to 99 (ship 1 \"Nordstern\" would be -5)");
    row("+= of a table", "ship[1].owner+=1", "owner takes no +=: it is no number");
    row("-= of no number", "ship[1].cannons-=some", "the value is no number");
    row("no such field", "ship[colour=red].cannons=0", "a ship has no field colour");
    row("a label ordered", "ship[label<N].cannons=0", "a label is compared by = or !=");
    row("a name ordered", "ship[owner<Pirat].cannons=0",
        "owner is compared with a name by = or !=");
    row("a filter of no number", "ship[cannons=lots].cannons=0", "the value is no number");
    row("a wildcard outside a filter", "ship[Nord*].cannons=0", "no ship has this label");
    // Taken as the operator = with the value ">3", hence the complaint about the number.
    row("no operator", "ship[cannons=>3].cannons=0", "the value is no number");
}

void SelectorTest::refusedWithNothingWritten() {
    QFETCH(QString, assignment);
    QFETCH(QString, told);
    // A good assignment before it is not written either.
    const Run set = cli({"set", save_, "ship[1].cannons=1", assignment});
    QCOMPARE(set.status, 2);
    QCOMPARE(set.out, QString());
    QVERIFY2(set.err.contains(told), qPrintable(set.err));
    QVERIFY2(set.err.endsWith("; nothing written\n"), qPrintable(set.err));
    QCOMPARE(readFile(save_), layout_.bytes);
    // The directory is listed too, so that a refused command leaves no second file beside the
    // save.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"ships.gam"});
}

void SelectorTest::addAndSubtract() {
    QCOMPARE(cli({"set", save_, "ship[owner=Pirat].cannons+=5", "ship[1-2].cannons-=5"}).status, 0);
    // Ship 1 is in both selectors: 5 + 5 - 5 = 5. Ship 2 is no Pirat and only loses, 10 - 5 = 5.
    QCOMPARE(cannons(), (QList<int>{5, 5, 15, 20, 35, 40, 75, 0}));
    // To the very ends of the range.
    QCOMPARE(cli({"set", save_, "ship[7].cannons+=24", "ship[8].cannons-=0"}).status, 0);
    // Ship 7 holds 75 from the first command, so 75 + 24 lands exactly on the highest value taken.
    QCOMPARE(cannons()[6], 99);
}

void SelectorTest::eachAssignmentSeesTheOnesBefore() {
    // No ship has 33 cannons in the file, so the second selector finds ship 1 only if it sees the
    // first assignment's result.
    const Run set =
        cli({"set", save_, "ship[Nordstern].cannons=33", "ship[cannons=33].cannons+=1"});
    QCOMPARE(set.status, 0);
    QCOMPARE(cannons(), (QList<int>{34, 10, 10, 20, 30, 40, 70, 0}));
    QCOMPARE(set.out, "ship 1 \"Nordstern\": cannons 5 -> 34\n"); // one change of one field
}

void SelectorTest::dryRunCounts() {
    const Run dry =
        cli({"set", save_, "ship[owner=Pirat].cannons=0", "kontor[*].Holz=12", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.endsWith("would change 7 fields in 3 kontors and 4 ships\n"),
             qPrintable(dry.out));
    // Seven lines of changes, for four Pirat ships and three kontors, and the summary.
    QCOMPARE(dry.out.count('\n'), 8);
    QCOMPARE(readFile(save_), layout_.bytes);
    const Run one = cli({"set", save_, "ship[1].cannons=6", "--dry-run"});
    QVERIFY2(one.out.endsWith("would change 1 field in 1 ship\n"), qPrintable(one.out));
}

void SelectorTest::allowNone() {
    // The highest count is 70, so nothing matches; without the option the same case is refused
    // with status 2.
    const Run none = cli({"set", save_, "ship[cannons>90].cannons=0", "--allow-none"});
    QCOMPARE(none.status, 0);
    QCOMPARE(none.err, QString());
    QCOMPARE(readFile(save_), layout_.bytes);
    // What does match is still stored.
    const Run some =
        cli({"set", save_, "ship[cannons>90].cannons=0", "ship[2].cannons=3", "--allow-none"});
    QCOMPARE(some.status, 0);
    QCOMPARE(cannons()[1], 3);
}

void SelectorTest::storedChangedIsToldAndStrictRefuses() {
    const QString told = "haventide-cli: kontor %1 \"%2\": Holz 999 is stored as 255\n";
    const Run strict = cli({"set", save_, "kontor[label=*mark].Holz=999", "--strict"});
    QCOMPARE(strict.status, 2);
    QCOMPARE(strict.err,
             told.arg(2).arg("S\u00fcdmark") +
                 "haventide-cli: 1 value(s) would be stored changed; nothing written\n");
    QCOMPARE(readFile(save_), layout_.bytes);
    // Without --strict the cap is only told: each kontor gets its message, yet the status is 0 and
    // the file is written.
    const Run set = cli({"set", save_, "kontor[*].Holz+=999"});
    QCOMPARE(set.status, 0);
    QCOMPARE(set.err.count("is stored as 255"), 3);
    const QByteArray bytes = readFile(save_);
    // The amount is stored times 32, low byte first: 255 * 32 = 8160 = 0x1FE0, whose high byte
    // 0x1F is 31, or 255 >> 3.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(quint8(bytes[layout_.kontorRecord(k) + goods::stockWordField(goods::Holz) + 1]),
                 quint8(255 >> 3));
}

QTEST_GUILESS_MAIN(SelectorTest)
#include "tst_selectors.moc"
