// haventide-cli on saves of our own builder: what each assignment writes (compared on the
// whole file), the dump against the values put in, diff, check, and every bad input leaving
// the file as it was.
#include "save/files/RegularFile.h"
#include "testing/ChildLimit.h"
#include "tests/cli/CliRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

// Runs haventide-cli on a temporary save and compares its exit status, both output streams and the
// bytes left in the folder. init() gives each test and each data row a new folder with a freshly
// built save, so a test may change layout_ and write the file again without touching the next one.
// layout_ supplies the record offsets and the expected bytes: a test edits a copy as the command
// should and compares it with the file. Status 0 stands for success, 1 for differences that diff
// finds, and 2 for refused input, which has to leave the file as it was.
class CliTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Qt Test finds the table of a test by its name plus "_data", so the two slots have to be
    // renamed together. The table is filled once, then init() and the test run once for each row.
    void assignmentWritesOnlyItsBytes_data();
    void assignmentWritesOnlyItsBytes();
    void dumpShowsTheValuesAsThePagesDo();
    void setThenDump();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void dryRunAndNoBackup();
    void setIsOneChange();
    void aNativesGarrisonIsNotEdited();
    void aShownClassKeepsItsCode_data();
    void aShownClassKeepsItsCode();
    void anotherWriteBetweenReadAndWrite_data();
    void anotherWriteBetweenReadAndWrite();
    void backupThatCannotBeWrittenStopsTheSet();
    void helpAndVersion();
    void completionIsNotInTheHelp_data();
    void completionIsNotInTheHelp();
    void completionWords_data();
    void completionWords();
    void namesAreNoTerminalCommands();
    void assignmentForms_data();
    void assignmentForms();
    void aLongArgumentIsQuotedOnceCutShort();
    void infoCountsWhatItNames();
    void theProgramItself();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    QString save_;
    // The save as built, with the offsets of its records. Tests that change it have to write it to
    // save_ again, or file and expectation drift apart.
    SaveLayout layout_;
    // Owns the folder; replacing or destroying it deletes the folder with the save, backups and
    // anything else a test left there.
    std::unique_ptr<QTemporaryDir> dir_;
};

void CliTest::init() {
    // The folder has to exist before path() is called, as path() goes through dir_.
    dir_ = std::make_unique<QTemporaryDir>();
    layout_ = knownSave();
    save_ = path("test.gam");
    // If this fails, Qt Test skips the test function for this row, so no test runs on a save that
    // was not written.
    QVERIFY(writeFile(save_, layout_.bytes));
}

void CliTest::assignmentWritesOnlyItsBytes_data() {
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // The table is filled before init() runs for its rows, so layout_ cannot be used here; the
    // rows take their offsets from a save built the same way.
    const SaveLayout l = knownSave();
    const auto row = [](const char* a, qint32 offset, const char* hex) {
        QTest::newRow(a) << QString::fromUtf8(a) << int(offset) << QByteArray::fromHex(hex);
    };
    // A stock word counts 32 to the unit, low byte first: 120 * 32 = 3840 = 0x0f00, stored as 00
    // 0f.
    row("kontor[1].Holz=120", l.kontorRecord(0) + goods::stockWordField(goods::Holz), "000f");
    // 999 is cut to the largest amount, 255: 255 * 32 = 8160 = 0x1fe0, stored as e0 1f. The test
    // expects a message on standard error for this row alone.
    row("kontor[Nordhafen].Alkohol=999", l.kontorRecord(0) + goods::stockWordField(goods::Alkohol),
        "e01f");
    row("kontor[2].Gew\u00fcrze=min", l.kontorRecord(1) + goods::stockWordField(goods::Gewuerze),
        "0000");
    // A dollar sign marks a hexadecimal number: $10 is 16, and 16 * 32 = 512 = 0x0200.
    row("kontor[3].Eisen=$10", l.kontorRecord(2) + goods::stockWordField(goods::Eisen), "0002");
    row("ship[Seeadler].cannons=max", l.shipRecord(0) + 66, "63");
    row("ship[2].energy=$1234", l.shipRecord(1) + 60, "3412");
    row("ship[3].owner=Pirat", l.shipRecord(2) + 75, "05");
    row("ship[1].class=Big Warship", l.shipRecord(0) + 72, "1c");
    row("ship[Graue Gans].class=24", l.shipRecord(2) + 72,
        "17"); // a code shown as Big Tradership stores 23
    // Cargo places lie 8 bytes apart from byte 372 on, so cargo3 is at 372 + 2 * 8. Choosing a
    // cargo writes two words: the code 2001 (d1 07) and the amount word 1616 (50 06).
    row("ship[2].cargo3=Holz", l.shipRecord(1) + 372 + 16, "d1075006");
    // Emptying a place clears the code and the amount word together.
    row("ship[2].cargo1=-empty-", l.shipRecord(1) + 372, "00000000");
    row("ship[3].cargo8=Kanonier", l.shipRecord(2) + 372 + 56, "bb265006");
    row("yard[1].type=Big Warship", l.yardRecord(0) + 6, "03");
    // No type is stored as ff, not as 0.
    row("yard[1].type=-none-", l.yardRecord(0) + 6, "ff");
    row("yard[2].progress=4660", l.yardRecord(1) + 8, "3412");
    row("yard[2].wood=max", l.yardRecord(1) + 10, "ffff");
    // The areas of a castle lie 8 bytes apart: training is at 22 for area 1, so at 22 + 2 * 8 = 38
    // for area 3. 100 % is stored as 320 = 0x0140, which makes a step of 5 % count 16.
    row("castle[1].area3.training=100", l.castleRecord(0) + 38, "4001");
    // A cleared ready flag is stored as 0x10, not as 0.
    row("castle[2].area1.ready=false", l.castleRecord(1) + 17, "10");
    row("castle[1].area8.unit=Kanonier, weiss", l.castleRecord(0) + 72, "10");
    row("castle[2].sword=max", l.castleRecord(1) + 8, "ffff");
    row("player[2].money=731000", l.playerRecord(1), "78270b00");
    // The flag covers eight bytes, and true sets each of them to ff.
    row("player[Wiebke].allBuildings=true", l.playerRecord(3) + 52, "ffffffffffffffff");
}

void CliTest::assignmentWritesOnlyItsBytes() {
    QFETCH(QString, assignment);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QByteArray expected = layout_.bytes;
    expected.replace(offset, bytes.size(), bytes);
    // Guards the table: a row that assigns the value already stored would pass without set writing
    // anything.
    QVERIFY(expected != layout_.bytes);

    const Run set = cli({"set", save_, assignment});
    // A value the page brings into its range is told as it is stored.
    QCOMPARE(set.err, assignment.endsWith("=999")
                          ? "haventide-cli: kontor 1 \"Nordhafen\": Alkohol 999 is stored as 255\n"
                          : QString());
    QCOMPARE(set.status, 0);
    QCOMPARE(readFile(save_), expected);
    // The backup holds the bytes from before the change, next to the save under its name plus
    // .bak.
    QCOMPARE(readFile(save_ + ".bak"), layout_.bytes);
    QCOMPARE(set.out.count('\n'), 1); // one field changed
    // Takes the field out of the assignment, from the first dot to the equals sign:
    // "castle[1].area3.training=100" gives "area3.training".
    const QString field = assignment.section('.', 1).section('=', 0, 0);
    QVERIFY2(set.out.contains(": " + field + " "), qPrintable(set.out));

    const Run diff = cli({"diff", save_ + ".bak", save_});
    // Status 1 says that the files differ; a wrong call of diff ends with 2.
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out, set.out); // set tells the changes as diff does
}

void CliTest::dumpShowsTheValuesAsThePagesDo() {
    // Puts the code 1234 (0x04d2, stored as d2 04) into the first cargo place of ship 1, a code
    // without a name. The dump then has to give a null name and still tell the code, so that the
    // value is not lost.
    QByteArray unknownCargo = layout_.bytes;
    unknownCargo.replace(layout_.shipRecord(0) + 372, 2, QByteArray::fromHex("d204")); // 1234
    QVERIFY(writeFile(save_, unknownCargo));
    const Run dump = cli({"dump", save_, "--json"});
    QCOMPARE(dump.status, 0);
    const QJsonObject d = QJsonDocument::fromJson(dump.out.toUtf8()).object();
    QCOMPARE(d.keys(), (QStringList{"castles", "kontors", "players", "ships", "yards"}));
    const QJsonObject kontor = d["kontors"].toArray()[1].toObject();
    QCOMPARE(kontor["entry"].toInt(), 2);
    QCOMPARE(kontor["label"].toString(), QString::fromUtf8("S\u00fcdmark"));
    // The dump gives the offset of the record in the file, counted from its start, the same number
    // the layout holds.
    QCOMPARE(kontor["offset"].toInt(), layout_.kontorRecord(1));
    QCOMPARE(kontor["Holz"].toInt(), 10 + goods::Holz + 1);
    const QJsonObject ship = d["ships"].toArray()[0].toObject();
    QCOMPARE(ship["label"].toString(), "Seeadler");
    QCOMPARE(ship["cannons"].toInt(), 7);
    // A choice is dumped as its code and its name, since two codes can share one name: 21 and 22
    // are both shown as Little Tradership.
    QCOMPARE(ship["class"].toObject(), (QJsonObject{{"code", 22}, {"name", "Little Tradership"}}));
    QCOMPARE(ship["owner"].toObject()["name"].toString(), "Trader");
    QVERIFY(ship["cargo1"].toObject()["name"].isNull());
    QCOMPARE(ship["cargo1"].toObject()["code"].toInt(), 1234);
    const QJsonObject castle = d["castles"].toArray()[1].toObject();
    QCOMPARE(castle["label"].toString(),
             QString::asprintf("%02X%02X HEX", layout_.byte(layout_.castleRecord(1)),
                               layout_.byte(layout_.castleRecord(1) + 1)));
    QCOMPARE(castle["area4"].toObject()["training"].toInt(), 15);
    QCOMPARE(castle["area4"].toObject()["ready"].toBool(), true);
    QCOMPARE(castle["area4"].toObject()["unit"].toObject()["name"].toString(), "Infanterist, gelb");
    QCOMPARE(castle["musket"].toInt(), 11);
    const QJsonArray players = d["players"].toArray();
    QCOMPARE(players.size(), 4);
    QCOMPARE(players[3].toObject()["label"].toString(), "Wiebke");
    QCOMPARE(players[3].toObject()["money"].toInt(), 20000);
    QCOMPARE(players[3].toObject()["allBuildings"].toBool(), false);
    QCOMPARE(d["yards"].toArray()[0].toObject()["type"].toObject()["name"].toString(),
             "Big Tradership");

    const Run ships = cli({"dump", save_, "--kind", "ship"});
    QCOMPARE(ships.status, 0);
    QVERIFY(ships.out.startsWith(
        QString("ship 1 \"Seeadler\" at %1\n  cannons  7\n").arg(layout_.shipRecord(0))));
    // With --kind the records of the other kinds are left out.
    QVERIFY(!ships.out.contains("kontor"));
}

void CliTest::setThenDump() {
    const Run set = cli({"set", save_, "ship[Morgenwind].cargo2=Gew\u00fcrze",
                         "castle[2].area5.unit=Musketier, blau", "player[1].money=2000000",
                         "kontor[S\u00fcdmark].Ziegel=17", "yard[2].type=Little Warship"});
    QCOMPARE(set.status, 0);
    // The text output has one line for each changed field and no summary; the summary line belongs
    // to --dry-run.
    QCOMPARE(set.out.count('\n'), 5);
    const QJsonObject d =
        QJsonDocument::fromJson(cli({"dump", save_, "--json"}).out.toUtf8()).object();
    QCOMPARE(d["ships"].toArray()[1].toObject()["cargo2"].toObject()["name"].toString(),
             QString::fromUtf8("Gew\u00fcrze"));
    // Reading back the code as well as names shows that the chosen text reached the stored byte:
    // Musketier, blau is 10.
    QCOMPARE(
        d["castles"].toArray()[1].toObject()["area5"].toObject()["unit"].toObject()["code"].toInt(),
        10);
    QCOMPARE(d["players"].toArray()[0].toObject()["money"].toInt(), 2000000);
    QCOMPARE(d["kontors"].toArray()[1].toObject()["Ziegel"].toInt(), 17);
    QCOMPARE(d["yards"].toArray()[1].toObject()["type"].toObject()["code"].toInt(), 2);
}

// "@" stands for the path of the save, which is not known yet when the table is filled; the test
// puts it in.
void CliTest::badInputChangesNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // a part of the one line on standard error
    const auto row = [](const char* name, QStringList args, const char* error) {
        QTest::newRow(name) << args << QString::fromUtf8(error);
    };
    row("unknown kind", {"set", "@", "boat[1].cannons=5"},
        "assignment 'boat[1].cannons=5': unknown kind; the kinds are: kontor, ship");
    row("unknown field", {"set", "@", "ship[1].canons=5"},
        "'ship[1].canons=5': a ship has no such field; the fields are: cannons, energy, owner");
    // Entries count from 1, so with three ships 4 is refused, and entry 0 is refused too.
    row("no such entry", {"set", "@", "ship[4].cannons=5"}, "there is no ship 4 (the save has 3)");
    row("entry 0", {"set", "@", "castle[0].sword=1"}, "there is no castle 0");
    row("no such label", {"set", "@", "ship[Wal].cannons=5"}, "no ship has this label");
    row("above the range", {"set", "@", "ship[1].cannons=100"}, "cannons takes 0 to 99");
    // Training is given in percent and only in steps of 5; 33 is refused, not rounded to 35. That
    // differs from the stock amounts, where 999 is cut to 255 and told.
    row("between two steps", {"set", "@", "castle[1].area1.training=33"},
        "takes 0 to 100 in steps of 5");
    row("no max button", {"set", "@", "yard[1].progress=max"}, "the value is no number");
    row("no number", {"set", "@", "kontor[1].Holz=12a"},
        "'kontor[1].Holz=12a': the value is no number");
    row("no such name", {"set", "@", "ship[1].cargo2=Bier"}, "cargo2 takes one of: Alkohol, Eisen");
    // Names have to match in letter case: the accepted owner is "Pirat".
    row("letter case counts", {"set", "@", "ship[1].owner=pirat"}, "owner takes one of");
    row("no flag", {"set", "@", "player[1].allBuildings=yes"}, "takes true or false");
    row("no assignment", {"set", "@", "ship[1]cannons=5"},
        "an assignment reads KIND[SELECTOR].FIELD=VALUE");
    // The first and the last assignment are good, but one bad one stops the whole set, and the
    // message names that one.
    row("one bad among good ones",
        {"set", "@", "ship[1].cannons=5", "ship[2].cannons=500", "ship[3].owner=Pirat"},
        "assignment 'ship[2].cannons=500'");
    row("nothing to set", {"set", "@"}, "set takes at least 2 argument(s)");
    row("a missing file", {"set", "missing.gam", "ship[1].cannons=5"}, "cannot open");
    row("a folder", {"dump", "."}, "cannot open");
    row("unknown option", {"dump", "@", "--colour"}, "Unknown option 'colour'");
    row("unknown dump kind", {"dump", "@", "--kind", "boat"}, "unknown kind 'boat'");
    row("unknown command", {"frob", "@"}, "unknown command 'frob'");
    row("diff with one file", {"diff", "@"}, "diff takes 2 argument(s)");
}

void CliTest::badInputChangesNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The anchors limit this to arguments that are "@" and nothing else.
    arguments.replaceInStrings(QRegularExpression("^@$"), save_);
    const QString previous = QDir::currentPath();
    // Relative paths such as "missing.gam" and "." now mean the test's own folder, so a file
    // created by mistake would show up in the folder check below.
    QDir::setCurrent(dir_->path());
    const Run run = cli(arguments);
    // Restored before the first check, because a failing QCOMPARE leaves the function at once and
    // later tests would run in a deleted folder.
    QDir::setCurrent(previous);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("haventide-cli: ") && run.err.contains(error), qPrintable(run.err));
    QCOMPARE(run.err.count('\n'), 1);
    QCOMPARE(readFile(save_), layout_.bytes);
    // Neither a backup nor a temporary file may stay behind after a refused command.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"test.gam"});
}

void CliTest::dryRunAndNoBackup() {
    const Run dry = cli({"set", save_, "ship[1].cannons=42", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QCOMPARE(dry.out, "ship 1 \"Seeadler\": cannons 7 -> 42\nwould change 1 field in 1 ship\n");
    // The dry run tells the change but has to leave the file alone; the next set therefore starts
    // from 7 cannons again.
    QCOMPARE(readFile(save_), layout_.bytes);
    const Run set = cli({"set", save_, "ship[1].cannons=42", "--no-backup"});
    QCOMPARE(set.status, 0);
    // Without --no-backup a second file, test.gam.bak, would be listed here.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"test.gam"});
    QCOMPARE(quint8(readFile(save_)[layout_.shipRecord(0) + 66]), quint8(42));
}

void CliTest::setIsOneChange() {
    // All assignments are one change: a field that a later one stores again is told once, from
    // its first value to its last; the stored words show where the shown amounts are the same.
    const qint32 eisenerz = layout_.kontorRecord(0) + goods::stockWordField(goods::Eisenerz);
    // The word becomes 321 = 0x0141 (bytes 41 01), shown as 10 like the even 320 = 0x0140 (bytes
    // 40 01). Setting 10 thus changes the file though the shown amount stays.
    layout_.setWord(eisenerz, 10 * 32 + 1);
    QVERIFY(writeFile(save_, layout_.bytes));
    // Ship 3 is named once by number and once by label, and both have to end up as one change from
    // 9 to 30. Ship 1 already has 7 cannons, so its assignment gives no change.
    const QStringList assignments{"ship[3].cannons=20", "kontor[1].Eisenerz=10",
                                  "ship[Graue Gans].cannons=30", "ship[1].cannons=7"};
    const Run text = cli(QStringList{"set", save_, "--dry-run"} + assignments);
    QCOMPARE(text.status, 0);
    QCOMPARE(text.out, "ship 3 \"Graue Gans\": cannons 9 -> 30\n"
                       "kontor 1 \"Nordhafen\": Eisenerz 10 [4101] -> 10 [4001]\n"
                       "would change 2 fields in 1 kontor and 1 ship\n");
    // The same assignments again, this time written; the dry run before left the old values in
    // place, so the changes have to be the same two.
    const Run json = cli(QStringList{"set", save_, "--json"} + assignments);
    QCOMPARE(json.status, 0);
    const QJsonArray changes = QJsonDocument::fromJson(json.out.toUtf8())["changes"].toArray();
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].toObject(),
             (QJsonObject{
                 {"record", QJsonObject{{"kind", "ship"}, {"entry", 3}, {"label", "Graue Gans"}}},
                 {"field", "cannons"},
                 {"old", 9},
                 {"new", 30}}));
    QCOMPARE(changes[1].toObject()["new"].toInt(), 10);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8())["summary"].toString(),
             "2 fields in 1 kontor and 1 ship");
    QCOMPARE(quint8(readFile(save_)[layout_.shipRecord(2) + 66]), quint8(30));
}

// The byte at 16 of a castle record, the unit of area 1, decides whether the castle belongs to
// natives; set then refuses each of the garrison assignments tried here.
void CliTest::aNativesGarrisonIsNotEdited() {
    const qint32 castle = layout_.castleRecord(1);
    layout_.setByte(castle + 16, 20); // area 1 holds natives: the castle is theirs
    QVERIFY(writeFile(save_, layout_.bytes));
    const QString label =
        QString::asprintf("%02X%02X HEX", layout_.byte(castle), layout_.byte(castle + 1));
    // The three cases are a plain assignment, one between two good ones that must not be written
    // either, and a wildcard in a dry run, which is refused because of castle 2 alone. Clearing
    // the unit of area 1 is refused too, so it is no way round the rule.
    for (const QStringList& assignments :
         {QStringList{"castle[2].area3.training=50"},
          QStringList{"ship[1].cannons=5", "castle[2].area1.unit=-empty-", "player[1].money=0"},
          QStringList{"castle[*].area8.ready=true", "--dry-run"}}) {
        const Run set = cli(QStringList{"set", save_} + assignments);
        // The message has to quote the castle assignment: the first one, or the second where the
        // list starts with a ship.
        const QString refused =
            assignments.first().startsWith("castle") ? assignments.first() : assignments[1];
        QCOMPARE(set.status, 2);
        QCOMPARE(set.err, QString("haventide-cli: assignment '%1': castle 2 \"%2\" is a natives' "
                                  "castle, whose garrison is not edited; nothing written\n")
                              .arg(refused, label));
        QCOMPARE(set.out, QString());
        QCOMPARE(readFile(save_), layout_.bytes);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"test.gam"});
    }
    // Its arms are no part of the garrison.
    const Run arms = cli({"set", save_, "castle[2].sword=max"});
    // The sword count is the word at byte 8, outside the areas that begin at 16, so it can still
    // be set.
    QCOMPARE(arms.status, 0);
    QCOMPARE(readFile(save_).mid(castle + 8, 2), QByteArray("\xff\xff"));
}

// Codes 21 and 22 share the name Little Tradership. Choosing that name keeps a code that already
// shows it, so 22 is not turned into 21; a ship of another class, such as 24, gets 21.
void CliTest::aShownClassKeepsItsCode_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("told");
    QTest::newRow("22 shows it already") << 22 << 22 << "nothing changes\n";
    QTest::newRow("21 shows it already") << 21 << 21 << "nothing changes\n";
    QTest::newRow("24 is a Big Tradership") << 24 << 21
                                            << "ship 1 \"Seeadler\": class Big Tradership (24) -> "
                                               "Little Tradership (21)\n";
}

void CliTest::aShownClassKeepsItsCode() {
    QFETCH(int, stored);
    QFETCH(int, written);
    QFETCH(QString, told);
    layout_.setByte(layout_.shipRecord(0) + 72, quint8(stored));
    QVERIFY(writeFile(save_, layout_.bytes));
    const Run set = cli({"set", save_, "ship[1].class=Little Tradership"});
    QCOMPARE(set.err, QString());
    // A set that changes nothing is still a success.
    QCOMPARE(set.status, 0);
    QCOMPARE(set.out, told);
    QByteArray expected = layout_.bytes;
    expected[layout_.shipRecord(0) + 72] = char(written);
    QCOMPARE(readFile(save_), expected);
}

void CliTest::anotherWriteBetweenReadAndWrite_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("replaced"); // by another file renamed over it, or written in place
    QTest::newRow("text") << QStringList{} << false;
    QTest::newRow("json, no backup") << QStringList{"--json", "--no-backup"} << false;
    QTest::newRow("replaced") << QStringList{} << true;
}

void CliTest::anotherWriteBetweenReadAndWrite() {
    // Another program writes the save while set runs: other bytes of the same size, and the
    // modification time put back, so that size and time cannot tell. Set writes nothing over
    // them and tells no change as made. A file written in place is told by its bytes, as its
    // time is too recent to be trusted; one renamed over the save by being another file, also
    // where its time is an hour old.
    QFETCH(QStringList, options);
    QFETCH(bool, replaced);
    QByteArray other = layout_.bytes;
    // The other program changes ship 2 while set edits ship 1, so either write lost or mixed with
    // the other would show in the comparison of the whole file.
    other[layout_.shipRecord(1) + 66] = 55;
    QDateTime modified = QFileInfo(save_).lastModified();
    // The hour is taken off before set reads the save, so the old time is the one set sees first
    // and the one the replacing file gets.
    if (replaced) {
        modified = modified.addSecs(-3600);
        QFile f(save_);
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    bool interrupted = false;
    // The function passed here writes the save in the middle of the run. A QVERIFY that fails
    // inside it only leaves that function, not the test, but still marks the test as failed.
    const Run set = cli(QStringList{"set", save_, "ship[1].cannons=42"} + options, [&] {
        interrupted = true;
        if (replaced) {
            QVERIFY(writeFile(path("new.gam"), other));
            // The renaming uses up new.gam, so the folder still holds one file at the end.
            QVERIFY(replaceName(path("new.gam"), save_));
        } else {
            QVERIFY(writeFile(save_, other));
        }
        QFile f(save_);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    });
    // Without this the test could pass or fail for other reasons if the function were not called.
    QVERIFY(interrupted);
    // Confirms that the time gives nothing away: it is the one the save had when set began.
    QCOMPARE(QFileInfo(save_).lastModified(), modified);
    QCOMPARE(set.status, 2);
    QCOMPARE(set.err,
             "haventide-cli: " + save_ + " changed while it was being edited; nothing written\n");
    QCOMPARE(set.out, QString());
    QCOMPARE(readFile(save_), other);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"test.gam"});
}

void CliTest::backupThatCannotBeWrittenStopsTheSet() {
    // A folder that has the name of the backup makes writing the backup fail; the save must then
    // stay unchanged, as there would be no copy of the old bytes.
    QVERIFY(QDir(dir_->path()).mkdir("test.gam.bak"));
    const Run set = cli({"set", save_, "ship[1].cannons=42"});
    QCOMPARE(set.status, 2);
    QVERIFY(set.err.contains("cannot write the backup"));
    QCOMPARE(readFile(save_), layout_.bytes);
}

void CliTest::helpAndVersion() {
    for (const char* command : {"info", "dump", "set", "diff", "check"}) {
        const Run help = cli({command, "--help"});
        QCOMPARE(help.status, 0);
        QVERIFY2(help.out.contains("Usage:"), command);
    }
    QVERIFY(cli({"set", "--help"}).out.contains("KIND[SELECTOR].FIELD=VALUE"));
    const Run overview = cli({"--help"});
    QCOMPARE(overview.status, 0);
    QVERIFY(overview.out.contains("diff OLD NEW"));
    for (const char* command : {"info", "dump", "set", "diff", "check"})
        QVERIFY2(cli({command, "--help"})
                     .out.startsWith("Usage: haventide-cli " + QString(command) + " [options]"),
                 command);
    // Without a command the usage goes to standard error with status 2, while a help that was
    // asked for goes to standard output with status 0.
    const Run nothing = cli({});
    QCOMPARE(nothing.status, 2);
    QCOMPARE(nothing.out, QString());
    QVERIFY(nothing.err.startsWith("Usage: haventide-cli COMMAND"));
}

void CliTest::completionIsNotInTheHelp_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the program") << QStringList{"--help"};
    for (const char* command : {"info", "dump", "set", "diff", "check"})
        QTest::newRow(command) << QStringList{command, "--help"};
}

// --complete serves the shell's completion; --help does not offer it.
void CliTest::completionIsNotInTheHelp() {
    QFETCH(QStringList, arguments);
    const Run help = cli(arguments);
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains("Usage:"));
    // This looks for the bare letters, so a help text with a word such as "completely" would fail
    // here too.
    QVERIFY2(!help.out.contains("complete"), qPrintable(help.out));
}

void CliTest::completionWords_data() {
    QTest::addColumn<QStringList>("what");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("words"); // in the order the program prints them
    const auto row = [](const char* name, const QStringList& what, const QStringList& words) {
        QTest::newRow(name) << what << 0 << words;
    };
    // Words are compared in order, so a command or option that is added, removed or moved needs a
    // change in these rows.
    row("commands", {"commands"},
        {"info", "dump", "set", "apply", "edit", "diff", "check", "versions", "restore"});
    row("the program's options", {"options"}, {"--help", "--version"});
    row("dump's options", {"options", "dump"}, {"--json", "--kind", "--help"});
    row("check's options", {"options", "check"}, {"--strict", "--json", "--help"});
    row("set's options", {"options", "set"},
        {"--dry-run", "--no-backup", "--allow-none", "--strict", "--trust-layout", "--json",
         "--help"});
    row("set's arguments", {"arguments", "set"}, {"SAVE", "ASSIGNMENT..."});
    row("diff's arguments", {"arguments", "diff"}, {"OLD", "NEW"});
    row("info's arguments", {"arguments", "info"}, {"SAVE"});
    row("kinds", {"kinds"}, {"kontor", "ship", "yard", "castle", "player"});
    row("a player's keys", {"keys", "player"}, {"money", "allBuildings"});
    // Requests with a missing, unknown or surplus word: they end with 2 and print no words, so
    // that the shell is offered nothing.
    for (const QStringList& wrong : QList<QStringList>{{},
                                                       {"nothing"},
                                                       {"commands", "dump"},
                                                       {"options", "frob"},
                                                       {"arguments"},
                                                       {"keys"},
                                                       {"keys", "boat"},
                                                       {"keys", "ship", "ship"}})
        QTest::addRow("refused: %s", qPrintable(wrong.join(' '))) << wrong << 2 << QStringList{};
}

void CliTest::completionWords() {
    QFETCH(QStringList, what);
    QFETCH(int, status);
    QFETCH(QStringList, words);
    const Run run = cli(QStringList{"--complete"} + what);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), words);
    // A message on standard error belongs to refused requests and only to them.
    QCOMPARE(run.err.isEmpty(), status == 0);
}

void CliTest::namesAreNoTerminalCommands() {
    // A name with an escape sequence, a bell, a line break and a quote: the text output shows
    // each escaped, JSON the name as it is.
    const QByteArray name = "\x1b[31mRED\x07\n\"x\\";
    // Control characters become \x and two digits, and the quote and the backslash get a backslash
    // in front. A real escape character thus cannot be mistaken for a name that spells out "\x1b".
    const QString shown = QString::fromLatin1("\\x1b[31mRED\\x07\\x0a\\\"x\\\\");
    // Fills the name up with zero bytes to the 16 bytes of its field: 13 bytes of name and 3
    // zeros.
    layout_.setBytes(layout_.shipRecord(0), name + QByteArray(16 - name.size(), '\0'));
    QVERIFY(writeFile(save_, layout_.bytes));
    const Run dump = cli({"dump", save_, "--kind", "ship"});
    QCOMPARE(dump.status, 0);
    QVERIFY2(dump.out.startsWith("ship 1 \"" + shown + "\" at "), qPrintable(dump.out));
    const Run set = cli({"set", save_, "ship[1].cannons=42"});
    QCOMPARE(set.status, 0);
    QCOMPARE(set.out, "ship 1 \"" + shown + "\": cannons 7 -> 42\n");
    // A line break in the output may only be one of the program's own, as the startsWith() and the
    // full comparison above fix where the name stands.
    for (const Run& run : {dump, set})
        for (const QChar c : run.out)
            QVERIFY2(c == u'\n' || c >= u' ', qPrintable(run.out));
    const QJsonObject json =
        QJsonDocument::fromJson(cli({"dump", save_, "--kind", "ship", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(json["ships"][0]["label"].toString(), QString::fromLatin1(name));
    // The set before has stored 42, so another number is needed here; 42 again would give an empty
    // list of changes.
    const Run setJson = cli({"set", save_, "ship[1].cannons=43", "--json"});
    QCOMPARE(setJson.status, 0);
    QCOMPARE(QJsonDocument::fromJson(setJson.out.toUtf8())["changes"][0]["record"].toObject(),
             (QJsonObject{{"kind", "ship"}, {"entry", 1}, {"label", QString::fromLatin1(name)}}));
}

void CliTest::assignmentForms_data() {
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<int>("ship"); // the entry written (from 1), or 0 for none
    QTest::addColumn<QString>("error");
    // In quotes the selector is a label and finds the ship named 7, which is entry 2. Without
    // quotes the same digit is an entry number, and the save has only three ships.
    QTest::newRow("a label that is a number, quoted") << "ship[\"7\"].cannons=5" << 2 << "";
    QTest::newRow("a number is an entry") << "ship[7].cannons=5" << 0 << "there is no ship 7";
    QTest::newRow("a label two ships have")
        << "ship[Seeadler].cannons=5" << 0 << "ships 1, 3 have this label; give the number";
    // The value is taken as it stands, without trimming: "Pirat" with a line break is none of the
    // names, and 5 with a line break or a blank is no number.
    QTest::newRow("a line break after the value") << "ship[1].owner=Pirat\n"
                                                  << 0 << "owner takes one of";
    QTest::newRow("a line break after a number") << "ship[1].cannons=5\n" << 0 << "no number";
    QTest::newRow("a blank after the value") << "ship[1].cannons=5 " << 0 << "no number";
    QTest::newRow("a line break before the key") << "ship[1].\ncannons=5" << 0 << "reads KIND";
}

void CliTest::assignmentForms() {
    QFETCH(QString, assignment);
    QFETCH(int, ship);
    QFETCH(QString, error);
    SavePlan plan;
    // The second name looks like a number and the first and third are the same, which gives the
    // selectors something to confuse.
    plan.ships = {"Seeadler", "7", "Seeadler"};
    SaveLayout l = buildSave(plan);
    QVERIFY(writeFile(save_, l.bytes));
    const Run set = cli({"set", save_, assignment, "--no-backup"});
    QCOMPARE(set.status, ship ? 0 : 2);
    QVERIFY2(error.isEmpty() ? set.err.isEmpty() : set.err.contains(error), qPrintable(set.err));
    // Entries count from 1 and records from 0. For a refused row nothing is edited, so the file
    // has to equal the save as built.
    if (ship) l.setByte(l.shipRecord(ship - 1) + 66, 5);
    QCOMPARE(readFile(save_), l.bytes);
}

void CliTest::aLongArgumentIsQuotedOnceCutShort() {
    const QString label(5000, u'W');
    const Run set = cli({"set", save_, "ship[" + label + "].cannons=5"});
    QCOMPARE(set.status, 2);
    // The bracket ties the search to the start of the selector. A search for the letters alone
    // would match many times in a single quotation.
    QCOMPARE(set.err.count("[WWWW"), 1); // once
    QVERIFY2(set.err.size() < 200 && set.err.contains(u'…'), qPrintable(set.err));
    const Run value = cli({"set", save_, "kontor[1].Holz=" + label});
    QVERIFY2(value.err.size() < 200 && value.err.count("=WWWW") == 1, qPrintable(value.err));
    // A file name is cut short in the message as well, here after an apostrophe.
    const Run path = cli({"dump", label});
    QVERIFY2(path.err.size() < 200 && path.err.count("'WWWW") == 1, qPrintable(path.err));
}

void CliTest::infoCountsWhatItNames() {
    // Three towns, two kontor records: the third town has none in the file.
    QVERIFY(writeFile(save_, knownSave(2).bytes));
    const Run info = cli({"info", save_});
    QCOMPARE(info.status, 0);
    QVERIFY2(info.out.contains("\ntowns     3 (1 without a kontor record in the file)\n"
                               "kontors   2\n"),
             qPrintable(info.out));
    const QJsonObject json =
        QJsonDocument::fromJson(cli({"info", save_, "--json"}).out.toUtf8()).object();
    QCOMPARE(json["towns"].toInt(), 3);
    QCOMPARE(json["entries"]["kontors"].toInt(), 2);
}

// Starts the built program as a process, which also covers its real exit status and output
// streams.
void CliTest::theProgramItself() {
    QProcess p;
    p.start(HAVENTIDE_CLI, {"info", save_, "--json"});
    // Each run has to end before p is started again, because a QProcess runs one program at a
    // time.
    QVERIFY(finishWithin(p));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject info = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QCOMPARE(info["size"].toInt(), layout_.bytes.size());
    QCOMPARE(info["sections"].toObject()["SHIP"].toInt(), layout_.ship);
    QCOMPARE(info["entries"].toObject()["ships"].toInt(), 3);
    QVERIFY(info["players"].toBool());
    p.start(HAVENTIDE_CLI, {"--version"});
    QVERIFY(finishWithin(p));
    // The whole line is compared, so a new version number has to be entered here too.
    QCOMPARE(p.readAllStandardOutput(), "haventide-cli 1.2\n");
    p.start(HAVENTIDE_CLI, {"set", save_, "ship[1].cannons=1000"});
    QVERIFY(finishWithin(p));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().startsWith("haventide-cli: assignment"));
    p.start(HAVENTIDE_CLI, {"dump", save_, "--kind", "player"});
    QVERIFY(finishWithin(p));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains("player 4 \"Wiebke\""));
}

// Gives a main() with a QCoreApplication and no GUI, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
