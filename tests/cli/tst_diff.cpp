// haventide-cli diff on saves of our own builder: every difference named, with its section.
#include "tests/cli/CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

class DiffTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void diffOfASaveWithItself();
    void diffReportsEverythingThatDiffers();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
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
    QVERIFY(writeFile(path("new.gam"), changed));
    const Run diff = cli({"diff", save_, path("new.gam")});
    QCOMPARE(diff.status, 1);
    const QStringList lines = diff.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{
                        "kontor 1 \"Nordhafen\": Eisenerz 10 [4001] -> 10 [4101]",
                        "ship 2 \"Morgenwind\": cannons 8 -> 30",
                        "bytes outside the fields:", "  3 to 3 (1 bytes) before the first section",
                        QString("  %1 to %1 (1 bytes) in SHIP").arg(layout_.shipRecord(1) + 100)}));
    // A save with one ship less: that entry is only in the old file.
    QByteArray fewer = layout_.bytes;
    fewer.replace(layout_.shipRecord(2), 6, "SOLDAT");
    QVERIFY(writeFile(path("fewer.gam"), fewer));
    const Run gone = cli({"diff", save_, path("fewer.gam"), "--json"});
    QCOMPARE(gone.status, 1);
    const QJsonObject d = QJsonDocument::fromJson(gone.out.toUtf8()).object();
    QCOMPARE(d["onlyIn"].toArray(),
             (QJsonArray{QJsonObject{{"record", "ship 3 \"Graue Gans\""}, {"file", "old"}}}));
    QCOMPARE(d["otherBytes"].toArray()[0].toObject()["from"].toInt(), layout_.shipRecord(2));
    QCOMPARE(d["otherBytes"].toArray()[0].toObject()["section"].toString(), "SHIP");
}

QTEST_GUILESS_MAIN(DiffTest)
#include "tst_diff.moc"
