// haventide-cli check on saves of our own builder: what it finds and what it notes.
#include "tests/cli/CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

namespace {

// A finding or note of the JSON output as the text output places it: `ship 2 "Morgenwind":
// cannons = 150`, `castle list`, `ship 2 "WERFT", section WERFT`.
QString placeOf(const QJsonValue& f) {
    QStringList parts;
    const QJsonValue record = f["record"];
    if (record.isObject())
        parts.append(QStringLiteral("%1 %2 \"%3\"")
                         .arg(record["kind"].toString())
                         .arg(record["entry"].toInt())
                         .arg(record["label"].toString()));
    else if (!record.isNull())
        parts.append("<a record that is no object>");
    if (f["list"].isString()) parts.append(f["list"].toString() + " list");
    if (f["section"].isString()) parts.append("section " + f["section"].toString());
    QString place = parts.join(", ");
    if (f["field"].isString())
        place += ": " + f["field"].toString() + " = " + f["stored"].toString();
    return place;
}

// The places of one list of the JSON output, each checked to have all its keys and a reason.
QStringList placesOf(const QJsonValue& list) {
    static const QStringList keys{"field", "list", "record", "section", "stored", "why"};
    QStringList places;
    for (const QJsonValue f : list.toArray()) {
        places.append(placeOf(f));
        if (f.toObject().keys() != keys || f["why"].toString().isEmpty())
            places.append("<keys or why missing>");
    }
    return places;
}

// A name field of 16 bytes holding `name`.
QByteArray nameField(const QByteArray& name) {
    return name + QByteArray(16 - name.size(), '\0');
}

} // namespace

class CheckTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void findingsAndNotes_data();
    void findingsAndNotes();
    void namesEscapedForTheTerminal();

private:
    QString save_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void CheckTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    save_ = dir_->filePath("test.gam");
}

void CheckTest::findingsAndNotes_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QStringList>("found"); // placeOf() of each finding
    QTest::addColumn<QStringList>("noted"); // and of each note
    const SaveLayout l = knownSave();
    const auto with = [&](QList<std::pair<qint32, QByteArray>> edits) {
        QByteArray b = l.bytes;
        for (const auto& [at, hex] : edits) {
            const QByteArray bytes =
                hex.startsWith('=') ? nameField(hex.mid(1)) : QByteArray::fromHex(hex);
            b.replace(at, bytes.size(), bytes);
        }
        return b;
    };
    const QString kontor = "kontor 2 \"S\u00fcdmark\"", ship = "ship 2 \"Morgenwind\"";
    const qint32 holz = l.kontorRecord(1) + goods::stockWordField(goods::Holz);
    const qint32 s = l.shipRecord(1), c = l.castleRecord(0);
    const QString castle =
        QString("castle 1 \"%1\"").arg(QString::asprintf("%02X%02X HEX", l.byte(c), l.byte(c + 1)));
    const QString yard = QString("yard 1 \"%1\"")
                             .arg(QString::asprintf("%02X %02X HEX", l.byte(l.yardRecord(0)),
                                                    l.byte(l.yardRecord(0) + 1)));
    QTest::newRow("clean") << l.bytes << QStringList{} << QStringList{};

    // Enter stores all 23 goods, and so any stock word that is no whole amount up to 255.
    QTest::newRow("stock word 321: no whole amount")
        << with({{holz, "4101"}}) << QStringList{kontor + ": Holz = 321"} << QStringList{};
    QTest::newRow("stock word 8192: above 255")
        << with({{holz, "0020"}}) << QStringList{kontor + ": Holz = 8192"} << QStringList{};
    // A cargo choice stores the cannons and every cargo place as the page shows them.
    QTest::newRow("150 cannons, stored back unchanged")
        << with({{s + 66, "96"}}) << QStringList{} << QStringList{ship + ": cannons = 150"};
    QTest::newRow("Holz loaded with amount word 5")
        << with({{s + 372 + 8, "d1070500"}})
        << QStringList{ship + ": cargo2 = code 2001, amount word 5"} << QStringList{};
    QTest::newRow("cargo code 4660")
        << with({{s + 372 + 8, "3412"}})
        << QStringList{ship + ": cargo2 = code 4660, amount word 1616"} << QStringList{};
    QTest::newRow("owner 9 and 150 cannons")
        << with({{s + 75, "09"}, {s + 66, "96"}}) << QStringList{ship + ": owner = 9"}
        << QStringList{ship + ": cannons = 150"};
    QTest::newRow("class 40") << with({{s + 72, "28"}}) << QStringList{ship + ": class = 40"}
                              << QStringList{};
    QTest::newRow("yard type 7") << with({{l.yardRecord(0) + 6, "07"}})
                                 << QStringList{yard + ": type = 7"} << QStringList{};
    // Only a move of the area's own scroll bar or button stores these.
    QTest::newRow("training word 400: above 100 %")
        << with({{c + 22, "9001"}}) << QStringList{}
        << QStringList{castle + ": area1.training = 400"};
    QTest::newRow("training word 49: between two steps")
        << with({{c + 30, "3100"}}) << QStringList{}
        << QStringList{castle + ": area2.training = 49"};
    QTest::newRow("ready flag 7") << with({{c + 33, "07"}}) << QStringList{}
                                  << QStringList{castle + ": area3.ready = 7"};
    // No page stores a natives' castle's garrison (area 1 holds a natives' kind).
    QTest::newRow("natives' castle")
        << with(
               {{c + 16, "14"}, {c + 24, "c8"}, {c + 30, "3100"}, {c + 33, "07"}, {c + 38, "9001"}})
        << QStringList{} << QStringList{};
    // A money bar stores all four players' money, the others' as they are.
    QTest::newRow("money -5000") << with({{l.playerRecord(2), "78ecffff"}}) << QStringList{}
                                 << QStringList{"player 3 \"Marten\": money = -5000"};
    QTest::newRow("money 8,000,000") << with({{l.playerRecord(2), "00127a00"}}) << QStringList{}
                                     << QStringList{"player 3 \"Marten\": money = 8000000"};
    QTest::newRow("permission bytes mixed")
        << with({{l.playerRecord(0) + 52, "ff00"}}) << QStringList{}
        << QStringList{"player 1 \"Henrike\": allBuildings = ff 00 00 00 00 00 00 00"};
    QTest::newRow("permission's eighth byte clear")
        << with({{l.playerRecord(0) + 52, "ffffffffffffff00"}}) << QStringList{}
        << QStringList{"player 1 \"Henrike\": allBuildings = ff ff ff ff ff ff ff 00"};

    QTest::newRow("no WERFT") << with({{l.werft, QByteArray("werft").toHex()}})
                              << QStringList{"section WERFT"} << QStringList{};
    QTest::newRow("castles run to the end")
        << l.bytes.left(l.siedle) << QStringList{"castle list"} << QStringList{};
    // Three towns and two kontor records: the third would run into the STADT section.
    QTest::newRow("a town left out")
        << knownSave(2).bytes << QStringList{"kontor list"} << QStringList{};
    // The index takes the first WERFT in the file for the section: a name before it hides the
    // yards.
    QTest::newRow("a ship named WERFT")
        << with({{s, "=WERFT"}}) << QStringList{"ship 2 \"WERFT\", section WERFT"} << QStringList{};
    QTest::newRow("a ship named Alte WERFT")
        << with({{s, "=Alte WERFT"}}) << QStringList{"ship 2 \"Alte WERFT\", section WERFT"}
        << QStringList{};
    QTest::newRow("a town named WERFT")
        << with({{l.townRecord(0) + 135, "=WERFT"}})
        << QStringList{"kontor 1 \"WERFT\", section WERFT"} << QStringList{};
    QTest::newRow("a player named WERFT")
        << with({{l.playerRecord(3) + 960, "=WERFT"}})
        << QStringList{"player 4 \"WERFT\", section WERFT"} << QStringList{};
    // A marker that starts on a name's last byte and runs on into the record, or ends on its
    // first byte, lies in the name too.
    QTest::newRow("a ship's name ending in W, ERFT after it")
        << with({{s, "=Alte Kogge vom W"}, {s + 16, QByteArray("ERFT").toHex()}})
        << QStringList{"ship 2 \"Alte Kogge vom W\", section WERFT"} << QStringList{};
    QTest::newRow("a town's name ending in W, ERFT after it")
        << with({{l.townRecord(0) + 135, "=Hafenstadt Alt W"},
                 {l.townRecord(0) + 151, QByteArray("ERFT").toHex()}})
        << QStringList{"kontor 1 \"Hafenstadt Alt W\", section WERFT"} << QStringList{};
    QTest::newRow("a ship named T-Kogge after WERF")
        << with({{s - 4, QByteArray("WERF").toHex()}, {s, "=T-Kogge"}})
        << QStringList{"ship 2 \"T-Kogge\", section WERFT"} << QStringList{};
    // Behind its section a marker hides nothing.
    QTest::newRow("a ship named STADT") << with({{s, "=STADT"}}) << QStringList{} << QStringList{};
}

void CheckTest::findingsAndNotes() {
    QFETCH(QByteArray, save);
    QFETCH(QStringList, found);
    QFETCH(QStringList, noted);
    QVERIFY(writeFile(save_, save));
    const Run json = cli({"check", save_, "--json"});
    const QJsonDocument report = QJsonDocument::fromJson(json.out.toUtf8());
    QCOMPARE(report.object().keys(), QStringList({"findings", "layout", "notes"}));
    QCOMPARE(report["layout"].toArray().size(), 5); // one a kind, told in tst_layout
    QCOMPARE(placesOf(report["findings"]), found);
    QCOMPARE(placesOf(report["notes"]), noted);
    QCOMPARE(readFile(save_), save);

    // Notes are told, but only --strict counts them.
    QCOMPARE(json.status, found.isEmpty() ? 0 : 1);
    const Run text = cli({"check", save_});
    QCOMPARE(text.status, json.status);
    QCOMPARE(cli({"check", save_, "--strict"}).status, found.isEmpty() && noted.isEmpty() ? 0 : 1);
    QStringList lines = text.out.split('\n');
    QCOMPARE(lines.takeLast(), QString());
    // The layout of each kind comes last, one line a kind.
    QCOMPARE(lines.size() >= 5 ? lines.mid(lines.size() - 5).filter(QRegularExpression("^layout: "))
                               : QStringList(),
             lines.mid(lines.size() - 5));
    lines.resize(lines.size() - 5);
    QStringList expected = found;
    for (const QString& n : noted)
        expected.append("note: " + n);
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith(expected[i] + ": "), qPrintable(lines[i]));
}

void CheckTest::namesEscapedForTheTerminal() {
    SaveLayout l = knownSave();
    const QByteArray name = "\x1b[31mWERFT";
    l.setBytes(l.shipRecord(1), nameField(name));
    l.setByte(l.shipRecord(1) + 75, 9); // owner 9
    QVERIFY(writeFile(save_, l.bytes));

    const Run text = cli({"check", save_});
    QCOMPARE(text.status, 1);
    QVERIFY2(!text.out.contains(QChar(0x1b)), qPrintable(text.out));
    const QString title = R"(ship 2 "\x1b[31mWERFT")";
    const QStringList lines =
        text.out.trimmed().split('\n').filter(QRegularExpression("^(?!layout: )"));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(title + ": owner = 9: "), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(title + ", section WERFT: "), qPrintable(lines[1]));

    const Run json = cli({"check", save_, "--json"});
    const QJsonArray findings = QJsonDocument::fromJson(json.out.toUtf8())["findings"].toArray();
    QCOMPARE(findings.size(), 2);
    const QJsonObject record{{"kind", "ship"}, {"entry", 2}, {"label", QString::fromLatin1(name)}};
    for (const QJsonValue f : findings)
        QCOMPARE(f["record"].toObject(), record);
}

QTEST_GUILESS_MAIN(CheckTest)
#include "tst_check.moc"
