// haventide-cli apply and edit on saves of our own builder: a dump edited and applied back
// writes only the fields edited, in either JSON form, from a file or standard input; a dump
// applied unedited writes nothing at all; expected values that the save does not hold, and
// every bad input, leave the file as it was, a document nested without end too; edit runs the
// user's editor on the dump and applies what it changed, and an editor that leaves a fifo or a
// link in its place, or a signal that ends the command, writes nothing and leaves no dump.
#include "testing/ChildLimit.h"
#include "tests/cli/CliRun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace clitest;

namespace {

// The dump's lists made one list of records, each with its "kind".
QJsonArray flatList(const QJsonObject& dump) {
    // QJsonObject walks its keys in sorted order, so the castles come first and the yards last,
    // and the records of one list keep their order. A member that is no array adds nothing, as
    // toArray() then gives an empty one.
    QJsonArray records;
    for (auto list = dump.begin(); list != dump.end(); ++list)
        for (const QJsonValue& r : list.value().toArray()) {
            // toObject() gives a copy, so the kind goes into the copy and the dump passed in stays
            // as it was.
            QJsonObject record = r.toObject();
            record.insert("kind", list.key().chopped(1)); // "ships": a ship
            records.append(record);
        }
    return records;
}

// `key` of a record, "area3.training" in the area's object, made `value`.
void put(QJsonObject& record, const QString& key, const QJsonValue& value) {
    // One level of nesting is handled: "area3.training" gives the parts "area3" and "training",
    // "cannons" a single part that is a field of the record itself. A third part would be passed
    // over.
    const QStringList parts = key.split('.');
    if (parts.size() == 1) {
        record.insert(key, value);
        return;
    }
    // The area's object is a copy as well. Without the insert at the end the new value would be
    // lost; the area's other fields come along in the copy and go back unchanged.
    QJsonObject area = record.value(parts[0]).toObject();
    area.insert(parts[1], value);
    record.insert(parts[0], area);
}

// The known save with values that a store would change or refuse, in fields the tests do not
// edit: a stock between two amounts, a cargo code outside its table.
SaveLayout noisySave() {
    SaveLayout l = knownSave();
    // A unit of stock is 32 in the word: knownSave stores whole multiples, so 320 would be 10
    // units and 352 would be 11, and 321 lies between them. An apply that also stored fields
    // nobody edited would round this word and show up as a changed byte.
    l.setWord(l.kontorRecord(2) + goods::stockWordField(goods::Eisenerz), 10 * 32 + 1);
    // This takes the place of the first two bytes of the ship's first cargo place, 01 02 in
    // knownSave; d2 04 is 1234 with the low byte first. The rest of that place and the other seven
    // stay as knownSave made them.
    l.setBytes(l.shipRecord(2) + 372, QByteArray::fromHex("d204"));
    return l;
}

} // namespace

// Each test function, and each of its data rows, gets a save of its own from init and checks the
// file byte for byte against layout_.bytes, or against a copy with the expected bytes put in. Most
// runs go through cli() in this process. A real child process is used where the command reads
// standard input, might run out of stack or is to die from a signal, since these would reach the
// test program itself.
class ApplyTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void anEditedDumpWritesItsFieldAsSetDoes_data();
    void anEditedDumpWritesItsFieldAsSetDoes();
    void aDumpAppliedBackWritesNothing_data();
    void aDumpAppliedBackWritesNothing();
    void setOfTheValuesHeldWritesNothing();
    void expectedValues_data();
    void expectedValues();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void deepDocumentIsRefused_data();
    void deepDocumentIsRefused();
    void applyWritesAsSetWrites();
    void standardInput();
    void edit_data();
    void edit();
    void hostileEditorWritesNothing_data();
    void hostileEditorWritesNothing();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Reads save_ as it is on disk at the time of the call, so it must be called before a test
    // changes the file if the old values are wanted. Output that is no JSON object gives an empty
    // object here, and the status is not looked at.
    QJsonObject dump(const QStringList& options = {}) const {
        return QJsonDocument::fromJson(
                   cli(QStringList{"dump", save_, "--json"} + options).out.toUtf8())
            .object();
    }
    // A shell script in the test's folder; its name.
    QString script(const QString& name, const QByteArray& text) const;
    // The built haventide-cli run as a program, with these variables set, the signals that end
    // it as they end a program started from a terminal.
    void runCli(QProcess& p, const QStringList& arguments,
                const QList<std::pair<QString, QString>>& variables = {}) const;
    // Path of test.gam in dir_, written anew by init.
    QString save_;
    // The layout and bytes that init wrote to save_. Tests take record offsets from it and treat
    // its bytes as the state before the command, so it is not changed after init.
    SaveLayout layout_;
    // The folder that holds the save, and apart from it the one where kept versions go. Being
    // separate, the first can be compared with an exact list of files and the second checked for
    // being empty.
    std::unique_ptr<QTemporaryDir> dir_, data_;
};

// Runs before each data row too, so no row sees what an earlier one wrote. Giving the pointers new
// folders deletes the old ones with their contents. If a check fails here, Qt Test does not run
// the test function.
void ApplyTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid() && data_->isValid());
    // Commands run in this process and child processes both see this variable, so kept versions
    // land in the test's folder and not in the data of the user who runs the tests.
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
    layout_ = noisySave();
    save_ = path("test.gam");
    QVERIFY(writeFile(save_, layout_.bytes));
}

void ApplyTest::cleanup() {
    // The edit test sets these in the process itself, where they would outlast the row. A VISUAL
    // left over would win over the EDITOR of the next row, and a TMPDIR left over would name a
    // folder that is gone.
    for (const char* variable : {"VISUAL", "EDITOR", "TMPDIR"})
        qunsetenv(variable);
}

QString ApplyTest::script(const QString& name, const QByteArray& text) const {
    const QString file = path(name);
    // An empty name tells the caller that the script was not written, which is why the callers
    // check the result with isEmpty().
    if (!writeFile(file, "#!/bin/sh\n" + text)) return {};
    // Without the execute permission the shell could not start the script as a command, and a row
    // would fail for a reason that has nothing to do with what it tests.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
}

void ApplyTest::runCli(QProcess& p, const QStringList& arguments,
                       const QList<std::pair<QString, QString>>& variables) const {
    // Starts from this process's environment, so the XDG_DATA_HOME from init reaches the child; a
    // variable given here replaces one of the same name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    p.setProcessEnvironment(environment);
#ifndef Q_OS_WIN
    // A test run in the background may have been started with SIGINT ignored.
    p.setChildProcessModifier([] {
        // This runs in the child between fork and exec, where little more than async-signal-safe
        // calls such as signal() may be made. An ignored signal stays ignored across exec, so
        // without the reset the signal rows could wait for a death that does not come.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signal, SIG_DFL);
    });
#endif
    // Returns without waiting for the program; the caller waits with finishWithin before it reads
    // the output or the exit code.
    p.start(HAVENTIDE_CLI, arguments);
}

// A row names one edit three ways: as a value put into the dump, as the assignment that set takes,
// and as the bytes that must stand at an offset. The hex is written by hand from the format, so an
// error shared by set and apply would still show.
void ApplyTest::anEditedDumpWritesItsFieldAsSetDoes_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index"); // in the list
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("assignment"); // set's that stores the same
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // The offsets come from knownSave while the file holds noisySave. That works because noisySave
    // overwrites bytes in place and moves no record. ship[2] in an assignment is shipRecord(1)
    // here: the command counts from 1, the layout from 0.
    const SaveLayout l = knownSave();
    const auto row = [](const char* name, const char* list, int index, const char* key,
                        const QJsonValue& value, const char* assignment, qint32 offset,
                        const char* hex) {
        QTest::newRow(name) << list << index << key << value << assignment << int(offset)
                            << QByteArray::fromHex(hex);
    };
    // The next four rows store the same byte, 5 in place of 4 (Trader), from the forms in which an
    // owner may be given: a name, a code, the object that dump writes, and that object without its
    // name.
    const qint32 owner = l.shipRecord(1) + 75;
    row("owner by name", "ships", 1, "owner", "Pirat", "ship[2].owner=Pirat", owner, "05");
    row("owner by code", "ships", 1, "owner", 5, "ship[2].owner=Pirat", owner, "05");
    row("owner by the dump's object", "ships", 1, "owner",
        QJsonObject{{"code", 5}, {"name", "Pirat"}}, "ship[2].owner=Pirat", owner, "05");
    row("owner by the code alone", "ships", 1, "owner", QJsonObject{{"code", 5}},
        "ship[2].owner=Pirat", owner, "05");
    // Code 28 is 1c in hex; knownSave holds 22 there.
    row("class by the dump's object", "ships", 0, "class",
        QJsonObject{{"code", 28}, {"name", "Big Warship"}}, "ship[1].class=Big Warship",
        l.shipRecord(0) + 72, "1c");
    // "max" stands for the top of the field's range, 99 for cannons, which is 63 in hex.
    row("cannons max", "ships", 0, "cannons", "max", "ship[1].cannons=max", l.shipRecord(0) + 66,
        "63");
    // 120 units make 120 * 32 = 3840, or 0f00 in hex, stored with the low byte first as 00 0f.
    row("a kontor's good", "kontors", 0, "Holz", 120, "kontor[1].Holz=120",
        l.kontorRecord(0) + goods::stockWordField(goods::Holz), "000f");
    // Areas start 16 bytes into the castle and take 8 bytes each, with the training word 6 bytes
    // in, so area3 has it at 16 + 2 * 8 + 6 = 38. knownSave's 48 stands for 15 %, which makes 100
    // % 320, or 0140 in hex, stored as 40 01.
    row("an area's field", "castles", 0, "area3.training", 100, "castle[1].area3.training=100",
        l.castleRecord(0) + 38, "4001");
    // The flag fills eight bytes, which knownSave sets to zero.
    row("a flag", "players", 3, "allBuildings", true, "player[4].allBuildings=true",
        l.playerRecord(3) + 52, "ffffffffffffffff");
    row("a yard's type", "yards", 0, "type", "-none-", "yard[1].type=-none-", l.yardRecord(0) + 6,
        "ff");
}

void ApplyTest::anEditedDumpWritesItsFieldAsSetDoes() {
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, assignment);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // The replacement has the length of what it replaces, so the file keeps its size and later
    // offsets still hold. The check after it guards the row itself: a value equal to the one
    // already held would prove nothing.
    QByteArray expected = layout_.bytes;
    expected.replace(offset, bytes.size(), bytes);
    QVERIFY(expected != layout_.bytes);
    // set works on a copy, so save_ is still unedited when dump() reads it further down.
    QVERIFY(writeFile(path("copy.gam"), layout_.bytes));
    const Run set = cli({"set", path("copy.gam"), assignment});
    QCOMPARE(set.status, 0);

    QJsonObject edited = dump();
    // Qt's JSON containers hand out copies, so the changed record goes back into its array, and
    // the array into the dump, from the inside out.
    QJsonArray records = edited[list].toArray();
    QJsonObject record = records[index].toObject();
    put(record, key, value);
    records[index] = record;
    edited[list] = records;
    // First the form that dump writes, an object of lists, then the flat array whose records name
    // their kind.
    for (const QJsonDocument& document : {QJsonDocument(edited), QJsonDocument(flatList(edited))}) {
        // The second pass must start where the first did. With the first pass's result still in
        // the file, apply would find nothing to change, and its old .bak would satisfy the last
        // check without being written again.
        QVERIFY(writeFile(save_, layout_.bytes));
        QFile::remove(save_ + ".bak");
        QVERIFY(writeFile(path("edited.json"), document.toJson()));
        const Run apply = cli({"apply", save_, path("edited.json")});
        QCOMPARE(apply.err, QString());
        QCOMPARE(apply.status, 0);
        QCOMPARE(apply.out, set.out); // told as set tells it
        // One line means one field changed, although the document gives every field of every
        // record and the save holds values that a store would alter.
        QCOMPARE(apply.out.count('\n'), 1);
        QCOMPARE(readFile(save_), expected);
        QCOMPARE(readFile(save_ + ".bak"), layout_.bytes);
    }
}

void ApplyTest::aDumpAppliedBackWritesNothing_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QStringList>("dumpOptions");
    QTest::addColumn<QStringList>("applyOptions");
    // Noisy values matter most for the strict row: --strict refuses values that would be stored
    // changed, so it passes here only because fields equal to the dump are not stored at all.
    const QByteArray noisy = noisySave().bytes;
    QTest::newRow("known values") << noisy << QStringList{} << QStringList{};
    QTest::newRow("dry run") << noisy << QStringList{} << QStringList{"--dry-run"};
    QTest::newRow("strict") << noisy << QStringList{} << QStringList{"--strict"};
    // A dump of one kind leaves the other lists out, and records that are not in the document are
    // not touched.
    QTest::newRow("ships alone") << noisy << QStringList{"--kind", "ship"} << QStringList{};
    QTest::newRow("the largest save") << buildLargestSave().bytes << QStringList{} << QStringList{};
}

void ApplyTest::aDumpAppliedBackWritesNothing() {
    QFETCH(QByteArray, save);
    QFETCH(QStringList, dumpOptions);
    QFETCH(QStringList, applyOptions);
    // The save comes from the row, so layout_ does not describe the file in this test; the checks
    // compare with the row's bytes.
    QVERIFY(writeFile(save_, save));
    // An hour old: a write would show in its time.
    const QDateTime hourAgo = QFileInfo(save_).lastModified().addSecs(-3600);
    {
        QFile f(save_);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    const Run dumped = cli(QStringList{"dump", save_, "--json"} + dumpOptions);
    QVERIFY(writeFile(path("dump.json"), dumped.out.toUtf8()));
    const Run apply = cli(QStringList{"apply", save_, path("dump.json")} + applyOptions);
    QCOMPARE(apply.err, QString());
    QCOMPARE(apply.status, 0);
    QCOMPARE(apply.out, "nothing changes\n");
    QCOMPARE(readFile(save_), save);
    QCOMPARE(QFileInfo(save_).lastModified(), hourAgo);
    // An exact list, in order of name, so a .bak or a temporary file left beside the save would
    // fail it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), (QStringList{"dump.json", "test.gam"}));
    QVERIFY(QDir(data_->path()).isEmpty()); // no version kept

    // Run without the row's options: even the plain command reports an empty list of changes as
    // JSON and still ends with 0.
    const Run json = cli({"apply", save_, path("dump.json"), "--json"});
    QCOMPARE(json.status, 0);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object(),
             (QJsonObject{{"changes", QJsonArray{}}, {"summary", "no field changes"}}));
}

void ApplyTest::setOfTheValuesHeldWritesNothing() {
    // set and apply write alike: assignments that change no byte write nothing.
    const Run set = cli({"set", save_, "ship[1].cannons=7", "kontor[*].Holz+=0"});
    QCOMPARE(set.err, QString());
    QCOMPARE(set.status, 0);
    QCOMPARE(set.out, "nothing changes\n");
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"test.gam"});
    QVERIFY(QDir(data_->path()).isEmpty());
}

void ApplyTest::expectedValues_data() {
    QTest::addColumn<QJsonObject>("expect"); // of ship 1, Seeadler
    QTest::addColumn<QStringList>("told");   // the mismatches, or the changes where all hold
    // Ship 1 is expected to hold what knownSave gave it, and the keys that only identify a record,
    // label and entry, can be expected too.
    QTest::newRow("all hold") << QJsonObject{{"cannons", 7},
                                             {"owner", "Trader"},
                                             {"class", QJsonObject{{"code", 22},
                                                                   {"name", "Little Tradership"}}},
                                             {"label", "Seeadler"},
                                             {"entry", 1}}
                              << QStringList{"ship 1 \"Seeadler\": cannons 7 -> 20",
                                             "ship 2 \"Morgenwind\": energy 1000 -> 1200"};
    // An expected name is compared more loosely than a name to be stored: "trader" matches Trader
    // and "Little*" matches Little Tradership, while badInputWritesNothing has "pirat" refused as
    // a new owner.
    QTest::newRow("names as the = filter compares them")
        << QJsonObject{{"owner", "trader"}, {"class", "Little*"}}
        << QStringList{"ship 1 \"Seeadler\": cannons 7 -> 20",
                       "ship 2 \"Morgenwind\": energy 1000 -> 1200"};
    // The class is expected by its bare code, 22, and holds, so it is missing from the mismatches;
    // the two that fail are both told, not just the first.
    QTest::newRow("two do not hold")
        << QJsonObject{{"cannons", 8}, {"owner", "Pirat"}, {"class", 22}}
        << QStringList{"ship 1 \"Seeadler\": cannons expected 8, found 7",
                       "ship 1 \"Seeadler\": owner expected Pirat, found Trader (4)"};
    QTest::newRow("a code") << QJsonObject{{"class", 21}}
                            << QStringList{"ship 1 \"Seeadler\": class expected 21, found Little "
                                           "Tradership (22)"};
    QTest::newRow("the label") << QJsonObject{{"label", "Morgenwind"}}
                               << QStringList{"ship 1 \"Seeadler\": label expected "
                                              "\"Morgenwind\", found \"Seeadler\""};
}

void ApplyTest::expectedValues() {
    QFETCH(QJsonObject, expect);
    QFETCH(QStringList, told);
    // The rows need no column for the outcome: a change is told with "->", a mismatch with
    // "expected ... found".
    const bool hold = told.first().contains("->");
    // Ship 2's own expectation holds in all rows. When ship 1's fails, its energy must stay 1000
    // as well, since the document is applied as a whole or not at all.
    const QJsonArray records{
        QJsonObject{{"kind", "ship"}, {"entry", 1}, {"cannons", 20}, {"expect", expect}},
        QJsonObject{{"kind", "ship"},
                    {"entry", 2},
                    {"energy", 1200},
                    {"expect", QJsonObject{{"energy", 1000}}}}};
    QVERIFY(writeFile(path("in.json"), QJsonDocument(records).toJson()));
    // A dry run, so the real run after it finds the save unchanged. Its result is looked at
    // further down, where values do not hold.
    const Run json = cli({"apply", save_, path("in.json"), "--json", "--dry-run"});
    const Run apply = cli({"apply", save_, path("in.json")});
    QCOMPARE(apply.out.split('\n', Qt::SkipEmptyParts), told);
    if (hold) {
        QCOMPARE(apply.status, 0);
        QCOMPARE(apply.err, QString());
        // QByteArray holds char, which may be signed; both sides are made quint8 so that QCOMPARE
        // gets one type.
        QCOMPARE(quint8(readFile(save_)[layout_.shipRecord(0) + 66]), quint8(20));
        return;
    }
    // Status 1 means the document was understood but the save holds other values; bad input ends
    // with 2.
    QCOMPARE(apply.status, 1);
    QCOMPARE(apply.err, QString("haventide-cli: %1 value(s) expected are not the save's; nothing "
                                "written\n")
                            .arg(told.size()));
    QCOMPARE(readFile(save_), layout_.bytes);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), (QStringList{"in.json", "test.gam"}));
    QCOMPARE(json.status, 1);
    const QJsonArray mismatches =
        QJsonDocument::fromJson(json.out.toUtf8())["mismatches"].toArray();
    QCOMPARE(mismatches.size(), told.size());
    // The field's name is taken from the told line: "ship 1 "Seeadler": cannons expected 8, found
    // 7" is cut after ": " and then at the first space, which leaves "cannons".
    const QString key = told.first().section(": ", 1).section(' ', 0, 0);
    QCOMPARE(mismatches[0]["record"].toObject(),
             (QJsonObject{{"kind", "ship"}, {"entry", 1}, {"label", "Seeadler"}}));
    QCOMPARE(mismatches[0]["field"].toString(), key);
    // The expected value comes back as the document gave it, the number 8 as a number and not as
    // text.
    QCOMPARE(mismatches[0]["expected"], expect[key]);
}

void ApplyTest::badInputWritesNothing_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error"); // a part of the last line on standard error
    const auto row = [](const char* name, const char* json, const char* error,
                        const QStringList& options = {}) {
        // The options follow the JSON in the columns, though they come last in the helper because
        // most rows have none.
        QTest::newRow(name) << QByteArray(json) << options << QString::fromUtf8(error);
    };
    row("an unknown key", R"({"ships": [{"entry": 1, "canons": 5}]})",
        "ship 1 \"Seeadler\": a ship has no field \"canons\"; the fields are: cannons, energy");
    row("an unknown key of an area", R"({"castles": [{"entry": 1, "area3": {"trainig": 5}}]})",
        "a castle has no field \"area3.trainig\"");
    row("an area that is no object", R"({"castles": [{"entry": 1, "area3": 5}]})",
        "\"area3\" is an area: its fields come in an object");
    // The place counts lines and columns from 1 and bytes from 0. The first line takes 12 bytes
    // with its newline and the second 13, so the third starts at byte 25; its brace after the
    // stray comma is the 14th character, at 25 + 13 = 38.
    row("bad JSON", "{\"ships\": [\n{\"entry\": 1,\n\"cannons\": 5,}]}",
        "cannot read 'in.json' as JSON: line 3, column 14 (byte 38): Missing a name for object "
        "member; nothing written");
    row("an empty file", "", "line 1, column 1 (byte 0): The document is empty");
    row("no records", "42", "the document holds no records");
    row("an unknown kind", R"([{"kind": "boat", "entry": 1}])",
        "[0]: unknown kind \"boat\"; the kinds are: kontor, ship, yard, castle, player");
    row("a record without its kind", R"([{"entry": 1}])",
        "[0]: a record is an object that names its \"kind\"");
    row("an unknown list", R"({"boats": []})",
        "\"boats\" is no list of records; the lists are: castles, kontors, players, ships, yards");
    row("another kind in a list", R"({"ships": [{"kind": "kontor", "entry": 1}]})",
        "ships[0]: its \"kind\" is no ship");
    // The position counts from 0 as in the JSON, the entry from 1 as in the save, so the second
    // record is ships[1].
    row("no such entry", R"({"ships": [{"entry": 1}, {"entry": 9, "cannons": 5}]})",
        "ships[1]: there is no ship 9 (the save has 3)");
    row("no such label", R"({"ships": [{"label": "Wal", "cannons": 5}]})",
        "ships[0]: \"Wal\": no ship has this label");
    row("neither entry nor label", R"({"ships": [{"cannons": 5}]})",
        "ships[0]: a record names its \"entry\" (a number from 1) or its \"label\"");
    row("a label that is not the entry's",
        R"({"ships": [{"entry": 1, "label": "Morgenwind", "cannons": 5}]})",
        "ships[0]: ship 1 is labelled \"Seeadler\", not \"Morgenwind\"");
    row("a name that is not the code's",
        R"({"ships": [{"entry": 1, "owner": {"code": 5, "name": "Trader"}}]})",
        "ship 1 \"Seeadler\": owner: the code 5 is \"Pirat\", not \"Trader\"");
    // The two records name one ship in different ways, by entry and by label, so the repeat shows
    // only once both have been looked up in the save.
    row("a record given twice", R"({"ships": [{"entry": 2}, {"label": "Morgenwind"}]})",
        "ships[1]: ship 2 \"Morgenwind\" is given twice");
    row("a field given twice", R"({"ships": [{"entry": 1, "cannons": 5, "cannons": 6}]})",
        "ship 1 \"Seeadler\": cannons is given twice");
    // Other readers of JSON take the last of a key given twice, this one the first.
    row("a label given twice",
        R"({"ships": [{"label": "Seeadler", "label": "Morgenwind", "cannons": 5}]})",
        "ships[0]: label is given twice");
    row("an entry given twice", R"({"ships": [{"entry": 1, "entry": 2, "cannons": 5}]})",
        "ships[0]: entry is given twice");
    row("a kind given twice", R"([{"kind": "ship", "kind": "kontor", "entry": 1, "cannons": 5}])",
        "[0]: kind is given twice");
    row("a kind given twice in a list",
        R"({"ships": [{"kind": "ship", "entry": 1, "kind": "kontor", "cannons": 5}]})",
        "ships[0]: kind is given twice");
    row("no whole number", R"({"ships": [{"entry": 1, "cannons": 5.5}]})",
        "cannons: the value is no whole number");
    // The message quotes an assignment in the form that set takes, though the value came from a
    // document.
    row("above the range", R"({"ships": [{"entry": 1, "cannons": 100}]})",
        "assignment 'ship[1].cannons=100': cannons takes 0 to 99; nothing written");
    row("no name of the table", R"({"ships": [{"entry": 1, "owner": "pirat"}]})",
        "owner takes one of");
    row("a number for a flag", R"({"players": [{"entry": 1, "allBuildings": 1}]})",
        "allBuildings takes true or false");
    // Without --strict such a value is not refused for this reason; the option makes it an error
    // with status 2.
    row("stored changed, strict", R"({"kontors": [{"entry": 1, "Holz": 999}]})",
        "1 value(s) would be stored changed; nothing written", {"--strict"});
    // Here the option is a mark for the test function, which takes it out of the options and uses
    // it as the name of the file to apply.
    row("a file that is not there", "", "cannot read 'missing.json'", {"missing.json"});
}

void ApplyTest::badInputWritesNothing() {
    QFETCH(QByteArray, json);
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    // Written for the missing.json row too, so the list of files at the end is the same for all
    // rows.
    QVERIFY(writeFile(path("in.json"), json));
    const QString file = options.contains("missing.json") ? "missing.json" : "in.json";
    options.removeAll("missing.json");
    const QString previous = QDir::currentPath();
    // With the test's folder as the current one, a bare file name is enough and the messages can
    // be compared as 'in.json', without a path that differs from run to run. The old folder comes
    // back before the first check, because a failed check returns from the function at once.
    QDir::setCurrent(dir_->path());
    const Run apply = cli(QStringList{"apply", save_, file} + options);
    QDir::setCurrent(previous);
    QCOMPARE(apply.status, 2);
    QCOMPARE(apply.out, QString());
    QVERIFY2(apply.err.startsWith("haventide-cli: ") && apply.err.contains(error),
             qPrintable(apply.err));
    // A file that cannot be read is excused from this ending, as the row asks just for the message
    // that names it.
    QVERIFY2(apply.err.endsWith("; nothing written\n") || file == "missing.json",
             qPrintable(apply.err));
    QCOMPARE(readFile(save_), layout_.bytes);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), (QStringList{"in.json", "test.gam"}));
}

void ApplyTest::deepDocumentIsRefused_data() {
    QTest::addColumn<QByteArray>("json");
    const auto nested = [](const QByteArray& open, const QByteArray& inside,
                           const QByteArray& close, int depth) {
        return open.repeated(depth) + inside + close.repeated(depth);
    };
    // The brackets are never closed, so the refusal has to come on the way down and not once a
    // whole value has been read.
    QTest::newRow("a million [") << QByteArray(1'000'000, '[');
    QTest::newRow("200,000 objects deep") << nested("{\"ships\": ", "[]", "}", 200'000);
    // The outer levels are an ordinary record; the depth is inside the value of one field, so the
    // limit must hold for values as well as for lists.
    QTest::newRow("a value 200,000 objects deep")
        << "{\"ships\": [{\"entry\": 1, \"cannons\": " + nested("{\"a\": ", "5", "}", 200'000) +
               "}]}";
}

void ApplyTest::deepDocumentIsRefused() {
    QFETCH(QByteArray, json);
    QVERIFY(writeFile(path("in.json"), json));
    // Run as a program: recursion without a limit would exhaust the stack and take the test
    // program down with it. In a child it shows as an exit that is not normal, which the check on
    // exitStatus catches.
    QProcess p;
    runCli(p, {"apply", save_, path("in.json")});
    QVERIFY(finishWithin(p));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.contains(": the values nest deeper than 64 levels; nothing written"),
             qPrintable(err));
    QCOMPARE(readFile(save_), layout_.bytes);
}

void ApplyTest::applyWritesAsSetWrites() {
    QVERIFY(writeFile(path("in.json"), R"({"ships": [{"entry": 1, "offset": 0, "cannons": 42}]})"));
    // The offset is passed over, as the other keys that dump writes and that are no field.
    const Run apply = cli({"apply", save_, path("in.json")});
    QCOMPARE(apply.status, 0);
    QCOMPARE(apply.out, "ship 1 \"Seeadler\": cannons 7 -> 42\n");
    QCOMPARE(readFile(save_ + ".bak"), layout_.bytes);
    const Run versions = cli({"versions", save_, "--json"});
    // init made the data folder empty, so the one version listed is from the write just made.
    QCOMPARE(QJsonDocument::fromJson(versions.out.toUtf8())["versions"].toArray().size(), 1);

    // Another program's write between the read and the write is left as it wrote it.
    QByteArray other = readFile(save_);
    other[layout_.shipRecord(1) + 66] = 55;
    QVERIFY(writeFile(path("in.json"), R"({"ships": [{"entry": 1, "cannons": 43}]})"));
    // The callback runs after the save has been read and before it is written, which puts the
    // other program's write in that gap on every run without any timing. A QVERIFY that fails
    // inside it marks the test as failed but returns from the callback alone.
    const Run refused = cli({"apply", save_, path("in.json"), "--no-backup"},
                            [&] { QVERIFY(writeFile(save_, other)); });
    QCOMPARE(refused.status, 2);
    QCOMPARE(refused.err,
             "haventide-cli: " + save_ + " changed while it was being edited; nothing written\n");
    // The change to 43 must not be told when it was not made.
    QCOMPARE(refused.out, QString());
    QCOMPARE(readFile(save_), other);
}

void ApplyTest::standardInput() {
    QJsonObject edited = dump({"--kind", "ship"});
    QJsonArray ships = edited["ships"].toArray();
    QJsonObject ship = ships[2].toObject();
    ship["owner"] = "Pirat";
    ships[2] = ship;
    edited["ships"] = ships;
    // "-" names standard input, which cli() cannot supply, so the built program is started.
    const auto run = [&](const QStringList& options) {
        QProcess p;
        p.start(HAVENTIDE_CLI, QStringList{"apply", save_, "-"} + options);
        p.write(QJsonDocument(edited).toJson());
        // Closing the channel gives the child its end of input; without it the child would go on
        // waiting for more of the document.
        p.closeWriteChannel();
        finishWithin(p);
        return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
    };
    const Run dry = run({"--dry-run"});
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    QCOMPARE(dry.out, "ship 3 \"Graue Gans\": owner Trader (4) -> Pirat (5)\n"
                      "would change 1 field in 1 ship\n");
    QCOMPARE(readFile(save_), layout_.bytes);
    // The same document again: the dry run wrote nothing, so the owner is still Trader and the
    // change is found a second time.
    const Run apply = run({});
    QCOMPARE(apply.status, 0);
    QCOMPARE(apply.out, "ship 3 \"Graue Gans\": owner Trader (4) -> Pirat (5)\n");
    QByteArray expected = layout_.bytes;
    expected[layout_.shipRecord(2) + 75] = 5;
    QCOMPARE(readFile(save_), expected);
}

void ApplyTest::edit_data() {
    // The editor's command, @ standing for the test's folder, where cannons.sh VALUE STATUS
    // FILE keeps the document it is given as seen.json, makes the cannons of ship 2 VALUE in
    // it and ends with STATUS; another.sh does the same after another program's write of the
    // save.
    QTest::addColumn<QString>("visual");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("error"); // a part of standard error, or nothing
    QTest::addColumn<bool>("written");  // 42 cannons for ship 2
    const QString changed = "ship 2 \"Morgenwind\": cannons 8 -> 42\n";
    QTest::newRow("a value changed")
        << ""
        << "@/cannons.sh 42 0" << QStringList{} << 0 << changed << "" << true;
    // EDITOR is the command false, which ends with status 1, so the row can pass only if VISUAL is
    // the one that runs.
    QTest::newRow("VISUAL first") << "@/cannons.sh 42 0"
                                  << "false" << QStringList{} << 0 << changed << "" << true;
    QTest::newRow("ships alone") << ""
                                 << "@/cannons.sh 42 0" << QStringList{"--kind", "ship"} << 0
                                 << changed << "" << true;
    QTest::newRow("dry run") << ""
                             << "@/cannons.sh 42 0" << QStringList{"--dry-run"} << 0
                             << changed + "would change 1 field in 1 ship\n"
                             << "" << false;
    // knownSave gives ship 2 eight cannons (7 + 1), so the script rewrites the file with the same
    // text.
    QTest::newRow("nothing changed")
        << ""
        << "@/cannons.sh 8 0" << QStringList{} << 0 << "nothing changed\n"
        << "" << false;
    QTest::newRow("nothing changed, as JSON")
        << ""
        << "@/cannons.sh 8 0" << QStringList{"--json"} << 0
        << "{\n    \"changes\": [\n    ],\n    \"summary\": \"no field changes\"\n}\n"
        << "" << false;
    QTest::newRow("the editor fails") << ""
                                      << "@/cannons.sh 42 1" << QStringList{} << 2 << ""
                                      << "ended with exit status 1; nothing written" << false;
    QTest::newRow("no such editor") << ""
                                    << "@/none" << QStringList{} << 2 << ""
                                    << "cannot start the editor '" << false;
    QTest::newRow("another program writes the save")
        << ""
        << "@/another.sh 42 0" << QStringList{} << 2 << ""
        << "test.gam changed while it was being edited; nothing written" << false;
    // A shell reads the command, so '' arrives as an empty first argument. The script then leaves
    // "cannons": with no value behind it, which is no JSON.
    QTest::newRow("no JSON left") << ""
                                  << "@/cannons.sh '' 0" << QStringList{} << 2 << ""
                                  << "the edited dump is no JSON: line " << false;
}

void ApplyTest::edit() {
#ifdef Q_OS_WIN
    QSKIP("the editors here are POSIX shell scripts");
#endif
    QFETCH(QString, visual);
    QFETCH(QString, editor);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, error);
    QFETCH(bool, written);
    // The copy is made before sed runs, so seen.json is the dump as the editor received it. The
    // pattern needs label, offset and cannons side by side without spaces, as dump writes them; if
    // that order changed, sed would match nothing and the rows that expect 42 would fail. \1 is
    // followed directly by the value, which works because sed's back-references have one digit.
    QVERIFY(!script("cannons.sh",
                    "value=$1 status=$2 file=$3\n"
                    "cp \"$file\" \"$(dirname \"$0\")/seen.json\"\n"
                    "sed -i 's/\\(\"label\":\"Morgenwind\",\"offset\":[0-9]*,\"cannons\":\\)[0-9]*/"
                    "\\1'\"$value\"'/' \"$file\"\n"
                    "exit $status\n")
                 .isEmpty());
    // The other program's save differs from layout_ in ship 1's cannons, while the editor changes
    // ship 2's. The two do not touch the same field, and edit must refuse all the same.
    QByteArray other = layout_.bytes;
    other[layout_.shipRecord(0) + 66] = 55;
    QVERIFY(writeFile(path("other.gam"), other));
    QVERIFY(!script("another.sh", "cp \"$(dirname \"$0\")/other.gam\" \"" + save_.toUtf8() +
                                      "\"\nexec \"$(dirname \"$0\")/cannons.sh\" \"$@\"\n")
                 .isEmpty());
    // A folder of its own for the temporary dump, so that whatever edit leaves behind can be
    // listed at the end.
    QVERIFY(QDir(dir_->path()).mkdir("tmp"));
    qputenv("TMPDIR", path("tmp").toUtf8());
    visual.replace('@', dir_->path());
    editor.replace('@', dir_->path());
    // Set only when the row names it, so that the other rows show what happens with no VISUAL in
    // the environment.
    if (!visual.isEmpty()) qputenv("VISUAL", visual.toUtf8());
    qputenv("EDITOR", editor.toUtf8());
    // Taken before edit runs, as edit may change the save. mid() keeps the first two options,
    // --kind and its value, if the row has them, and otherwise none: the other options belong to
    // edit and not to dump.
    const QString seen = cli(QStringList{"dump", save_, "--json"} +
                             options.mid(0, options.contains("--kind") ? 2 : 0))
                             .out;

    const Run edit = cli(QStringList{"edit", save_} + options);
    QVERIFY2(error.isEmpty() ? edit.err.isEmpty() : edit.err.contains(error), qPrintable(edit.err));
    QCOMPARE(edit.status, status);
    QCOMPARE(edit.out, out);
    // Where the editor could not be started there is no copy to compare.
    if (QFileInfo::exists(path("seen.json"))) QCOMPARE(readFile(path("seen.json")), seen.toUtf8());
    // After another.sh the save must hold the other program's bytes, not those from init.
    QByteArray expected = editor.contains("another") ? other : layout_.bytes;
    if (written) expected[layout_.shipRecord(1) + 66] = 42;
    QCOMPARE(readFile(save_), expected);
    QCOMPARE(QFileInfo::exists(save_ + ".bak"), written);
    // The dump's file goes, unless it was edited and could not be applied.
    const QStringList left = QDir(path("tmp")).entryList(QDir::Files);
    // Whether a dump may remain is read from the message: a file left without being mentioned
    // fails, and so does a message that names a file which is not there.
    const bool kept = status == 2 && edit.err.contains("the edited dump is kept as");
    QCOMPARE(left.size(), kept ? 1 : 0);
    if (kept) QVERIFY2(edit.err.contains(left.first()), qPrintable(edit.err));
    for (const QString& name : left)
        QVERIFY(left.first().startsWith("test-") && name.endsWith(".json"));
}

void ApplyTest::hostileEditorWritesNothing_data() {
    // The editor's command, @ standing for the test's folder: fifo.sh puts a fifo in the dump's
    // place, link.sh a link to the dump with the cannons of ship 2 made 42, and signal.sh SIG
    // ends haventide-cli (the parent of the shell that reads the command) with signal SIG.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("signal"); // that ends haventide-cli, or 0
    QTest::addColumn<QString>("error");
    const QString noRegularFile = "haventide-cli: cannot read the edited dump: it is no regular "
                                  "file; nothing written\n";
    // A fifo with no writer would block a plain open for reading, so the kind of file has to be
    // found out first. A hang is caught by finishWithin.
    QTest::newRow("a fifo") << "@/fifo.sh" << 0 << noRegularFile;
    QTest::newRow("a link") << "@/link.sh" << 0 << noRegularFile;
#ifndef Q_OS_WIN
    // $PPID is left for the shell that reads the editor's command to fill in; inside signal.sh it
    // would name that shell or another process instead.
    QTest::newRow("SIGINT") << "@/signal.sh INT $PPID" << int(SIGINT) << "";
    QTest::newRow("SIGTERM") << "@/signal.sh TERM $PPID" << int(SIGTERM) << "";
    QTest::newRow("SIGHUP") << "@/signal.sh HUP $PPID" << int(SIGHUP) << "";
#endif
}

void ApplyTest::hostileEditorWritesNothing() {
#ifdef Q_OS_WIN
    QSKIP("the editors here are POSIX shell scripts");
#endif
    QFETCH(QString, editor);
    QFETCH(int, signal);
    QFETCH(QString, error);
    // The script removes the dump and makes the fifo under the same name, so the path that edit
    // goes back to still exists.
    QVERIFY(!script("fifo.sh", "rm \"$1\" && mkfifo \"$1\"\n").isEmpty());
    // The target is a complete edit, valid JSON with 42 cannons. Were the link followed, the save
    // would change and the comparison of its bytes would fail.
    QVERIFY(!script("link.sh",
                    "edited=\"$(dirname \"$0\")/edited.json\"\n"
                    "sed 's/\\(\"label\":\"Morgenwind\",\"offset\":[0-9]*,\"cannons\":\\)[0-9]*/"
                    "\\142/' \"$1\" > \"$edited\" && rm \"$1\" && ln -s \"$edited\" \"$1\"\n")
                 .isEmpty());
    QVERIFY(!script("signal.sh", "kill -s \"$1\" \"$2\"\n").isEmpty());
    QVERIFY(QDir(dir_->path()).mkdir("tmp"));
    // A child process, because the signal is meant to end the command, and in this process it
    // would end the tests.
    QProcess p;
    runCli(p, {"edit", save_},
           {{"TMPDIR", path("tmp")}, {"EDITOR", editor.replace('@', dir_->path())}});
    QVERIFY(finishWithin(p));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (signal) {
        // On Unix QProcess reports a death by signal as CrashExit, with the signal's number as the
        // exit code. The command must therefore really die of the signal once it has cleaned up; a
        // normal exit with some status would fail here.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(p.exitCode(), signal);
    } else {
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(err, error);
    }
    QCOMPARE(readFile(save_), layout_.bytes);
    // QDir::System is needed to list fifos and links whose target is gone; without it one left in
    // the folder would go unnoticed.
    QCOMPARE(QDir(path("tmp")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    if (editor.contains("link")) // the link's target, the user's, stays as it was
        QVERIFY(readFile(path("edited.json")).contains("\"cannons\":42"));
}

QTEST_GUILESS_MAIN(ApplyTest)
#include "tst_apply.moc"
