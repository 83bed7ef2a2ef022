// haventide-cli check on saves of our own builder: what it finds and what it notes.
#include "tests/cli/CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

class CheckTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void checkFindings_data();
    void checkFindings();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    QString save_;
    SaveLayout layout_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void CheckTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    layout_ = knownSave();
    save_ = path("test.gam");
    QVERIFY(writeFile(save_, layout_.bytes));
}

void CheckTest::checkFindings_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QStringList>("found"); // "record: field" of each finding, or the list
    const SaveLayout l = knownSave();
    const auto with = [&](qint32 at, const char* hex) {
        QByteArray b = l.bytes;
        b.replace(at, QByteArray::fromHex(hex).size(), QByteArray::fromHex(hex));
        return b;
    };
    const QString kontor = "kontor 2 \"S\u00fcdmark\"", ship = "ship 2 \"Morgenwind\"";
    const qint32 holz = l.kontorRecord(1) + goods::stockWordField(goods::Holz);
    QTest::newRow("clean") << l.bytes << QStringList{};
    QTest::newRow("not a whole amount") << with(holz, "0101") << QStringList{kontor + ": Holz"};
    QTest::newRow("above 255") << with(holz, "0020") << QStringList{kontor + ": Holz"};
    QTest::newRow("120 cannons") << with(l.shipRecord(1) + 66, "78")
                                 << QStringList{ship + ": cannons"};
    QTest::newRow("owner 9") << with(l.shipRecord(1) + 75, "09") << QStringList{ship + ": owner"};
    QTest::newRow("class 40") << with(l.shipRecord(1) + 72, "28") << QStringList{ship + ": class"};
    QTest::newRow("cargo amount") << with(l.shipRecord(1) + 372 + 8, "d1070500")
                                  << QStringList{ship + ": cargo2"};
    QTest::newRow("yard type 7") << with(l.yardRecord(0) + 6, "07")
                                 << QStringList{QString("yard 1 \"%1\": type")
                                                    .arg(QString::asprintf(
                                                        "%02X %02X HEX", l.byte(l.yardRecord(0)),
                                                        l.byte(l.yardRecord(0) + 1)))};
    const QString castle = QString("castle 1 \"%1\"")
                               .arg(QString::asprintf("%02X%02X HEX", l.byte(l.castleRecord(0)),
                                                      l.byte(l.castleRecord(0) + 1)));
    QTest::newRow("training above 100 %")
        << with(l.castleRecord(0) + 22, "9001") << QStringList{castle + ": area1.training"};
    QTest::newRow("training between steps")
        << with(l.castleRecord(0) + 30, "3100") << QStringList{castle + ": area2.training"};
    QTest::newRow("ready flag 7") << with(l.castleRecord(0) + 33, "07")
                                  << QStringList{castle + ": area3.ready"};
    // The page stores no garrison of a natives' castle, so none would change if stored again.
    QByteArray natives = with(l.castleRecord(0) + 16, "14");
    natives.replace(l.castleRecord(0) + 30, 2, QByteArray::fromHex("3100"));
    QTest::newRow("natives: training between steps") << natives << QStringList{};
    QTest::newRow("money below 0")
        << with(l.playerRecord(2), "ffffffff") << QStringList{"player 3 \"Marten\": money"};
    QTest::newRow("money above the bar")
        << with(l.playerRecord(2), "00127a00") << QStringList{"player 3 \"Marten\": money"};
    QTest::newRow("permission mixed") << with(l.playerRecord(0) + 52, "ff00")
                                      << QStringList{"player 1 \"Henrike\": allBuildings"};
    QByteArray noYards = l.bytes;
    noYards.replace(l.werft, 5, "werft");
    QTest::newRow("no WERFT") << noYards << QStringList{"WERFT"};
    QTest::newRow("castles run to the end") << l.bytes.left(l.siedle) << QStringList{"castle list"};
    // Three towns and two kontor records: the third would run into the STADT section.
    QTest::newRow("a town left out") << knownSave(2).bytes << QStringList{"kontor list"};
}

void CheckTest::checkFindings() {
    QFETCH(QByteArray, save);
    QFETCH(QStringList, found);
    QVERIFY(writeFile(save_, save));
    const Run check = cli({"check", save_, "--json"});
    QCOMPARE(check.status, found.isEmpty() ? 0 : 1);
    QStringList where;
    for (const QJsonValue f : QJsonDocument::fromJson(check.out.toUtf8())["findings"].toArray()) {
        const QString field = f["field"].toString();
        where.append(f["record"].toString() + (field.isEmpty() ? "" : ": " + field));
        QVERIFY(!f["why"].toString().isEmpty());
    }
    QCOMPARE(where, found);
    QCOMPARE(readFile(save_), save);
    const Run text = cli({"check", save_});
    QCOMPARE(text.status, check.status);
    QCOMPARE(text.out.count('\n'), found.size());
}

QTEST_GUILESS_MAIN(CheckTest)
#include "tst_check.moc"
