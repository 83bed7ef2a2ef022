// haventide-cli diff on saves of our own builder: every difference named, with its section,
// also between saves whose sections lie at other offsets.
#include "tests/cli/CliRun.h"

#include "save/index/Sections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

namespace {

QJsonObject jsonOf(const Run& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

QJsonObject place(qint64 from, qint64 to, const QString& section) {
    return {{"from", from}, {"to", to}, {"section", section.isEmpty() ? QJsonValue() : section}};
}

// One compared run of differing bytes, as the JSON tells it.
QJsonObject comparedRun(qint64 oldFrom, qint64 newFrom, qint64 length, const QString& oldSection,
                        const QString& newSection) {
    return {{"bytes", length},
            {"compared", true},
            {"old", place(oldFrom, oldFrom + length - 1, oldSection)},
            {"new", place(newFrom, newFrom + length - 1, newSection)}};
}

// A save of four ships with known money, and the same save with its fourth ship cut out: every
// section after SHIP lies 436 bytes earlier in the three-ship save, and nothing else differs.
struct ShiftedPair {
    SaveLayout four, three;
    qint32 shift = sections::Ship.recordSize;
};

ShiftedPair shiftedPair() {
    SavePlan plan;
    plan.ships = {"Seeadler", "Morgenwind", "Graue Gans", "Vierwinde"};
    ShiftedPair p;
    p.four = buildSave(plan);
    for (int k = 0; k < 4; ++k)
        p.four.setInt32(p.four.playerRecord(k), 5000 * (k + 1));
    p.three = p.four;
    p.three.bytes.remove(p.four.shipRecord(3), p.shift);
    return p;
}

} // namespace

class DiffTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void diffOfASaveWithItself();
    void diffReportsEverythingThatDiffers();
    void strayByteNamesItsSection_data();
    void strayByteNamesItsSection();
    void shiftedSectionsAreComparedByEntryAndSection();
    void aByteThatIsAFieldInOneFileOnly();
    void entryInOneFileOnlyIsToldOnce();
    void sectionsInAnotherOrderAreNotCompared();
    void shipNameIsEscapedInTextAndExactInJson();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    Run diffWith(const QByteArray& changed, const QStringList& options = {});
    Run diffOf(const QByteArray& before, const QByteArray& after, const QStringList& options = {});
    QString save_;
    SaveLayout layout_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void DiffTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    layout_ = knownSave();
    save_ = path("test.gam");
    QVERIFY(writeFile(save_, layout_.bytes));
}

Run DiffTest::diffWith(const QByteArray& changed, const QStringList& options) {
    if (!writeFile(path("new.gam"), changed)) return {-1, {}, "cannot write new.gam"};
    return cli(QStringList{"diff", save_, path("new.gam")} + options);
}

Run DiffTest::diffOf(const QByteArray& before, const QByteArray& after,
                     const QStringList& options) {
    if (!writeFile(path("old.gam"), before) || !writeFile(path("new.gam"), after))
        return {-1, {}, "cannot write the saves"};
    return cli(QStringList{"diff", path("old.gam"), path("new.gam")} + options);
}

void DiffTest::diffOfASaveWithItself() {
    const Run diff = cli({"diff", save_, save_});
    QCOMPARE(diff.status, 0);
    QCOMPARE(diff.out, QString());
    QCOMPARE(diff.err, QString());
}

void DiffTest::diffReportsEverythingThatDiffers() {
    QByteArray changed = layout_.bytes;
    changed[3] = char(changed[3] ^ 1);         // before the first section
    changed[layout_.shipRecord(1) + 100] ^= 1; // in a ship, outside its fields
    changed[layout_.shipRecord(1) + 66] = 30;  // cannons
    changed[layout_.kontorRecord(0) + goods::stockWordField(0)] ^=
        1; // shown the same, not stored the same
    const Run diff = diffWith(changed);
    QCOMPARE(diff.status, 1);
    const QStringList lines = diff.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{
                        "kontor 1 \"Nordhafen\": Eisenerz 10 [4001] -> 10 [4101]",
                        "ship 2 \"Morgenwind\": cannons 8 -> 30",
                        "bytes outside the fields:", "  3 to 3 (1 bytes) before the first section",
                        QString("  %1 to %1 (1 bytes) in SHIP").arg(layout_.shipRecord(1) + 100)}));
    // JSON names each record by kind, entry and label, and gives both files' bytes of a field
    // that shows the same.
    const QJsonObject d = jsonOf(diffWith(changed, {"--json"}));
    QCOMPARE(
        d["changes"].toArray(),
        (QJsonArray{
            QJsonObject{
                {"record", QJsonObject{{"kind", "kontor"}, {"entry", 1}, {"label", "Nordhafen"}}},
                {"field", "Eisenerz"},
                {"old", 10},
                {"new", 10},
                {"oldBytes", "4001"},
                {"newBytes", "4101"}},
            QJsonObject{
                {"record", QJsonObject{{"kind", "ship"}, {"entry", 2}, {"label", "Morgenwind"}}},
                {"field", "cannons"},
                {"old", 8},
                {"new", 30}}}));
    const qint32 stray = layout_.shipRecord(1) + 100;
    QCOMPARE(d["otherBytes"].toArray(), (QJsonArray{comparedRun(3, 3, 1, {}, {}),
                                                    comparedRun(stray, stray, 1, "SHIP", "SHIP")}));
    QCOMPARE(d["same"].toBool(), false);
    QCOMPARE(d["sectionsOnlyIn"].toArray(), QJsonArray());
    QVERIFY(d["sectionOrder"].isNull());

    // A save with one ship less: that entry is only in the old file and its bytes are not
    // told again; what the new file holds in its longer SOLDAT lies in SOLDAT.
    QByteArray fewer = layout_.bytes;
    fewer.replace(layout_.shipRecord(2), 6, "SOLDAT");
    const Run gone = diffWith(fewer, {"--json"});
    QCOMPARE(gone.status, 1);
    const QJsonObject g = jsonOf(gone);
    QCOMPARE(g["onlyIn"].toArray(),
             (QJsonArray{QJsonObject{
                 {"record", QJsonObject{{"kind", "ship"}, {"entry", 3}, {"label", "Graue Gans"}}},
                 {"file", "old"}}}));
    const QJsonArray runs = g["otherBytes"].toArray();
    QVERIFY(!runs.isEmpty());
    for (const QJsonValue& r : runs)
        QCOMPARE(r["new"]["section"].toString(), QString("SOLDAT"));
    QCOMPARE(runs.first()["old"]["from"].toInt(), layout_.soldat + 6);
    QCOMPARE(runs.first()["new"]["from"].toInt(), layout_.shipRecord(2) + 6);
    // The new SOLDAT is one ship longer: its last bytes have nothing to be compared with.
    QCOMPARE(runs.last()["compared"].toBool(), false);
    QVERIFY(runs.last()["old"].isNull());
    QCOMPARE(runs.last()["new"]["to"].toInt(), layout_.player - 1);
}

void DiffTest::strayByteNamesItsSection_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("flip");            // xor-ed into the new file's byte
    QTest::addColumn<QString>("oldSection");  // "": before the first section
    QTest::addColumn<QString>("newSection");  // likewise
    QTest::addColumn<QStringList>("onlyOld"); // sections whose marker the flip breaks
    QTest::addColumn<QString>("line");
    const SaveLayout l = knownSave();
    const auto add = [](const char* name, int offset, const QString& section) {
        QTest::newRow(name) << offset << 1 << section << section << QStringList()
                            << QString("  %1 to %1 (1 bytes) %2")
                                   .arg(offset)
                                   .arg(section.isEmpty() ? "before the first section"
                                                          : "in " + section);
    };
    add("file's first byte", 0, "");
    add("last byte before KONTOR", l.kontor - 1, "");
    add("KONTOR header", l.kontor + 6, "KONTOR");
    add("STADT header", l.stadt + 6, "STADT");
    add("between STADT and SHIP", l.ship - 1, "STADT");
    add("SHIP header", l.ship + 5, "SHIP");
    add("ship outside its fields", l.shipRecord(0) + 100, "SHIP");
    add("SOLDAT header", l.soldat + 6, "SOLDAT");
    add("after the SOLDAT header", l.soldat + 30, "SOLDAT");
    add("last byte before PLAYER", l.player - 1, "SOLDAT");
    add("PLAYER header", l.player + 7, "PLAYER");
    add("player outside its fields", l.playerRecord(1) + 100, "PLAYER");
    add("WERFT header", l.werft + 6, "WERFT");
    add("MILITAR header", l.militar + 8, "MILITAR");
    add("castle outside its fields", l.castleRecord(0) + 2, "MILITAR");
    add("SIEDLER header", l.siedle + 8, "SIEDLER");
    add("after the SIEDLER header", l.siedle + 30, "SIEDLER");
    add("file's last byte", int(l.bytes.size()) - 1, "SIEDLER");
    // The first letter of a marker made small: the new file lacks that section (and the list
    // end behind its records), so the byte lies in the section before there.
    const auto broken = [](const char* name, int offset, const QString& section,
                           const QString& before, const QStringList& onlyOld) {
        QTest::newRow(name) << offset << 0x20 << section << before << onlyOld
                            << QString("  %1 to %1 (1 bytes) in %2 in the old file, %3 in the new")
                                   .arg(offset)
                                   .arg(section, before.isEmpty() ? "before the first section"
                                                                  : "in " + before);
    };
    broken("KONTOR's first byte", l.kontor, "KONTOR", "", {"KONTOR"});
    broken("STADT's first byte", l.stadt, "STADT", "KONTOR", {"STADT"});
    broken("SHIP's first byte", l.ship, "SHIP", "STADT", {"SHIP", "SOLDAT"});
    broken("PLAYER's first byte", l.player, "PLAYER", "SOLDAT", {"PLAYER"});
    broken("WERFT's first byte", l.werft, "WERFT", "PLAYER", {"WERFT"});
    broken("MILITAR's first byte", l.militar, "MILITAR", "WERFT", {"MILITAR", "SIEDLER"});
}

void DiffTest::strayByteNamesItsSection() {
    QFETCH(int, offset);
    QFETCH(int, flip);
    QFETCH(QString, oldSection);
    QFETCH(QString, newSection);
    QFETCH(QStringList, onlyOld);
    QFETCH(QString, line);
    QByteArray changed = layout_.bytes;
    changed[offset] = char(changed[offset] ^ flip);
    const Run text = diffWith(changed);
    QCOMPARE(text.status, 1); // one byte outside every field is a difference
    QCOMPARE(text.out.split('\n', Qt::SkipEmptyParts).last(), line);
    const QJsonObject d = jsonOf(diffWith(changed, {"--json"}));
    QCOMPARE(d["changes"].toArray(), QJsonArray());
    QCOMPARE(d["otherBytes"].toArray(),
             QJsonArray{comparedRun(offset, offset, 1, oldSection, newSection)});
    QJsonArray only;
    for (const QString& s : onlyOld)
        only.append(QJsonObject{{"section", s}, {"file", "old"}});
    QCOMPARE(d["sectionsOnlyIn"].toArray(), only);
}

void DiffTest::shiftedSectionsAreComparedByEntryAndSection() {
    const ShiftedPair p = shiftedPair();
    SaveLayout four = p.four;
    four.setInt32(four.playerRecord(1), 9000); // a field after SHIP
    const qint32 werftByte = four.werft + 8;   // a byte after SHIP, outside every field
    four.setByte(werftByte, four.byte(werftByte) ^ 1);
    const Run diff = diffOf(p.three.bytes, four.bytes);
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out.split('\n', Qt::SkipEmptyParts),
             (QStringList{"player 2 \"Jost\": money 10000 -> 9000",
                          "ship 4 \"Vierwinde\": only in the new file", "bytes outside the fields:",
                          QString("  old %1 to %1, new %2 to %2 (1 bytes) in WERFT")
                              .arg(werftByte - p.shift)
                              .arg(werftByte)}));
    const QJsonObject d = jsonOf(diffOf(p.three.bytes, four.bytes, {"--json"}));
    QCOMPARE(d["otherBytes"].toArray(),
             QJsonArray{comparedRun(werftByte - p.shift, werftByte, 1, "WERFT", "WERFT")});
    QCOMPARE(d["changes"].toArray().size(), 1);
    QCOMPARE(d["changes"][0]["record"].toObject(),
             (QJsonObject{{"kind", "player"}, {"entry", 2}, {"label", "Jost"}}));
    QCOMPARE(d["onlyIn"].toArray().size(), 1);
    QCOMPARE(d["onlyIn"][0]["file"].toString(), QString("new"));
    // The other way round, the ship is only in the old file.
    const Run back = diffOf(four.bytes, p.three.bytes);
    QCOMPARE(back.status, 1);
    QVERIFY(back.out.contains("ship 4 \"Vierwinde\": only in the old file\n"));
    QVERIFY(back.out.contains(QString("  old %1 to %1, new %2 to %2 (1 bytes) in WERFT\n")
                                  .arg(werftByte)
                                  .arg(werftByte - p.shift)));
}

void DiffTest::aByteThatIsAFieldInOneFileOnly() {
    // The three-ship save's byte at the offset where the four-ship save keeps a player's money
    // lies in that player's record outside its fields: it is told as a byte of PLAYER.
    const ShiftedPair p = shiftedPair();
    const qint32 money = p.four.playerRecord(1);
    SaveLayout three = p.three;
    three.setByte(money, three.byte(money) ^ 1);
    const Run diff = diffOf(three.bytes, p.four.bytes, {"--json"});
    QCOMPARE(diff.status, 1);
    const QJsonObject d = jsonOf(diff);
    QCOMPARE(d["changes"].toArray(), QJsonArray());
    QCOMPARE(d["otherBytes"].toArray(),
             QJsonArray{comparedRun(money, money + p.shift, 1, "PLAYER", "PLAYER")});
}

void DiffTest::entryInOneFileOnlyIsToldOnce() {
    // The third town's flag ends the list in the new file: its kontor is no entry there, and
    // the changed bytes of its record are told as that entry only.
    QByteArray changed = layout_.bytes;
    const qint32 flag = layout_.townRecord(2) + sections::TownFlag;
    changed[flag] = '\0';
    changed[layout_.kontorRecord(2) + goods::stockWordField(1)] ^= 0x40;
    changed[layout_.kontorRecord(2) + 3] ^= 1;
    const Run diff = diffWith(changed);
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out.split('\n', Qt::SkipEmptyParts),
             (QStringList{
                 "kontor 3 \"Kaltenbruck\": only in the old file",
                 "bytes outside the fields:", QString("  %1 to %1 (1 bytes) in STADT").arg(flag)}));
}

void DiffTest::sectionsInAnotherOrderAreNotCompared() {
    // PLAYER and WERFT swapped: every record is where the scans find it, the same as before,
    // and no byte is set beside a byte of another section.
    const SaveLayout& l = layout_;
    QByteArray swapped = l.bytes.first(l.player) + l.bytes.mid(l.werft, l.militar - l.werft) +
                         l.bytes.mid(l.player, l.werft - l.player) + l.bytes.mid(l.militar);
    swapped[l.kontor - 1] = char(swapped[l.kontor - 1] ^ 1); // still compared
    const Run diff = diffWith(swapped, {"--json"});
    QCOMPARE(diff.status, 1);
    const QJsonObject d = jsonOf(diff);
    QCOMPARE(d["changes"].toArray(), QJsonArray());
    QCOMPARE(d["onlyIn"].toArray(), QJsonArray());
    QCOMPARE(d["otherBytes"].toArray(),
             QJsonArray{comparedRun(l.kontor - 1, l.kontor - 1, 1, {}, {})});
    const QStringList old{"KONTOR", "STADT", "SHIP",    "SOLDAT",
                          "PLAYER", "WERFT", "MILITAR", "SIEDLER"};
    QStringList now = old;
    now.swapItemsAt(4, 5);
    QCOMPARE(d["sectionOrder"].toObject(), (QJsonObject{{"old", QJsonArray::fromStringList(old)},
                                                        {"new", QJsonArray::fromStringList(now)}}));
    QVERIFY(diffWith(swapped).out.contains("sections in another order, old: " + old.join(' ') +
                                           ", new: " + now.join(' ') +
                                           "; their bytes outside the fields are not compared\n"));
}

void DiffTest::shipNameIsEscapedInTextAndExactInJson() {
    const QByteArray name = "\x1b[31mRot\"x\"";
    QByteArray before = layout_.bytes;
    before.replace(layout_.shipRecord(1), name.size(), name);
    before[layout_.shipRecord(1) + name.size()] = '\0';
    QByteArray after = before;
    after[layout_.shipRecord(1) + 66] = 30; // cannons
    const Run text = diffOf(before, after);
    QCOMPARE(text.status, 1);
    QCOMPARE(text.out, QString("ship 2 \"\\x1b[31mRot\\\"x\\\"\": cannons 8 -> 30\n"));
    QVERIFY(!text.out.contains('\x1b'));
    const QJsonObject d = jsonOf(diffOf(before, after, {"--json"}));
    QCOMPARE(d["changes"][0]["record"].toObject(),
             (QJsonObject{{"kind", "ship"}, {"entry", 2}, {"label", QString::fromLatin1(name)}}));
}

QTEST_GUILESS_MAIN(DiffTest)
#include "tst_diff.moc"
