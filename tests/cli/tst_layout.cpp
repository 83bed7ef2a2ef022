// The command line on saves of another layout: set, apply and restore refuse to change a kind
// whose list is not the one the save format describes, with exit status 2, the reason and
// "nothing written", and write it with --trust-layout; info and check tell each kind's layout.
#include "testing/SampleSave.h"
#include "tests/cli/CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

class CliLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aLockedKindIsNotWritten_data();
    void aLockedKindIsNotWritten();
    void infoAndCheckTellTheLayout_data();
    void infoAndCheckTellTheLayout();

private:
    QString save_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void CliLayoutTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    save_ = dir_->filePath("test.gam");
}

void CliLayoutTest::aLockedKindIsNotWritten_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QString>("assignment"); // of the kind not recognised
    QTest::addColumn<QString>("why");        // what the refusal names
    QTest::addColumn<QString>("other");      // an assignment of a kind that stays editable
    const SaveLayout s = buildSampleSave();
    QTest::newRow("4 bytes in ship 1") << withBytesInShip(s, 0, 4) << "ship[3].cannons=5"
                                       << "SOLDAT stands 4 bytes after the end of ship 30"
                                       << "castle[1].sword=9";
    QTest::newRow("the castle list's end moved")
        << withCastleEndMoved(s, 8) << "castle[2].sword=9"
        << "SIEDLE stands 8 bytes after the end of castle 12"
        << "ship[3].cannons=5";
    QTest::newRow("kontor records past the file")
        << withKontorsPastTheEnd(s, 1500) << "kontor[1].Holz=7"
        << "kontor 7 (Ostersande) would run 456 bytes past the end of the file"
        << "ship[3].cannons=5";
    QTest::newRow("cut in the ship list")
        << s.bytes.left(s.shipRecord(12) + 200) << "ship[2].cannons=5"
        << "no SOLDAT follows them"
        << "kontor[1].Holz=7";
}

void CliLayoutTest::aLockedKindIsNotWritten() {
    QFETCH(QByteArray, save);
    QFETCH(QString, assignment);
    QFETCH(QString, why);
    QFETCH(QString, other);
    QVERIFY(writeFile(save_, save));
    const QString kind = assignment.section('[', 0, 0);
    // set: refused whole, with the reason, nothing written.
    for (const QStringList& arguments :
         {QStringList{"set", save_, assignment}, QStringList{"set", save_, other, assignment}}) {
        const Run set = cli(arguments);
        QCOMPARE(set.status, 2);
        QVERIFY2(set.err.contains(why) && set.err.contains(kind + "s are shown, never written") &&
                     set.err.contains("; nothing written\n") && set.err.contains("--trust-layout"),
                 qPrintable(set.err));
        QCOMPARE(readFile(save_), save);
    }
    // apply: a record of the kind refused the same way.
    const QString field = assignment.section('.', 1).section('=', 0, 0);
    const QString value = assignment.section('=', 1);
    const QByteArray document =
        QJsonDocument(
            QJsonArray{QJsonObject{{"kind", kind},
                                   {"entry", assignment.section('[', 1).section(']', 0, 0).toInt()},
                                   {field, value.toInt()}}})
            .toJson();
    const QString json = dir_->filePath("records.json");
    QVERIFY(writeFile(json, document));
    const Run apply = cli({"apply", save_, json});
    QCOMPARE(apply.status, 2);
    QVERIFY2(apply.err.contains(why) && apply.err.contains("; nothing written"),
             qPrintable(apply.err));
    QCOMPARE(readFile(save_), save);
    // Every other kind stays editable.
    QCOMPARE(cli({"set", save_, other, "--no-backup"}).status, 0);
    const QByteArray edited = readFile(save_);
    QVERIFY(edited != save);
    // --trust-layout lifts the lock for one run: the file as it was is kept as a version.
    const Run trusted = cli({"set", save_, assignment, "--trust-layout"});
    QVERIFY2(trusted.status == 0, qPrintable(trusted.err));
    const QByteArray written = readFile(save_);
    QVERIFY(written != edited);
    QCOMPARE(cli({"set", save_, assignment}).status, 2);
    const Run applied = cli({"apply", save_, json, "--trust-layout"});
    QVERIFY2(applied.status == 0, qPrintable(applied.err));
    // restore: the version before the trusted set differs in the locked kind.
    const Run versions = cli({"versions", save_, "--json"});
    const QJsonArray kept = QJsonDocument::fromJson(versions.out.toUtf8())["versions"].toArray();
    QVERIFY(!kept.isEmpty());
    int before = 0; // the version that holds the bytes of `edited`
    for (const QJsonValue v : kept)
        if (readFile(v["path"].toString()) == edited) before = v["number"].toInt();
    QVERIFY(before > 0);
    const QByteArray now = readFile(save_);
    const Run restore = cli({"restore", save_, QString::number(before)});
    QCOMPARE(restore.status, 2);
    QVERIFY2(restore.err.contains(why) && restore.err.contains("; nothing written"),
             qPrintable(restore.err));
    QCOMPARE(readFile(save_), now);
    const Run restored = cli({"restore", save_, QString::number(before), "--trust-layout"});
    QVERIFY2(restored.status == 0, qPrintable(restored.err));
    QCOMPARE(readFile(save_), edited);
}

void CliLayoutTest::infoAndCheckTellTheLayout_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QString>("odd"); // the kind not recognised, or none
    const SaveLayout s = buildSampleSave();
    QTest::newRow("sample") << s.bytes << QString();
    QTest::newRow("largest") << buildLargestSave().bytes << QString();
    QTest::newRow("4 bytes in ship 1") << withBytesInShip(s, 0, 4) << "ship";
    QTest::newRow("the castle list's end moved") << withCastleEndMoved(s, 8) << "castle";
}

void CliLayoutTest::infoAndCheckTellTheLayout() {
    QFETCH(QByteArray, save);
    QFETCH(QString, odd);
    QVERIFY(writeFile(save_, save));
    const QStringList kinds{"kontor", "ship", "yard", "castle", "player"};
    const Run info = cli({"info", save_, "--json"});
    const Run check = cli({"check", save_, "--json"});
    for (const Run& run : {info, check}) {
        const QJsonArray layout = QJsonDocument::fromJson(run.out.toUtf8())["layout"].toArray();
        QCOMPARE(layout.size(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i) {
            const QJsonObject k = layout[i].toObject();
            QCOMPARE(k["kind"].toString(), kinds[i]);
            QCOMPARE(k["recognised"].toBool(), kinds[i] != odd);
            QCOMPARE(k["why"].isNull(), kinds[i] != odd);
            QVERIFY(k["records"].toInt() > 0 && k["end"].isDouble() && k["first"].isDouble());
        }
    }
    // In text: a line a kind, and the list that is not recognised is a finding of check.
    const Run text = cli({"info", save_});
    QCOMPARE(text.out.count("\nlayout    "), 5);
    QCOMPARE(text.out.count("; recognised\n"), odd.isEmpty() ? 5 : 4);
    const Run found = cli({"check", save_});
    QCOMPARE(("\n" + found.out).count("\nlayout: "), 5);
    const QJsonArray findings = QJsonDocument::fromJson(check.out.toUtf8())["findings"].toArray();
    const bool listed = std::any_of(findings.begin(), findings.end(), [&](const QJsonValue& f) {
        return f["list"].toString() == odd && f["why"].toString().contains("shown, never written");
    });
    QCOMPARE(listed, !odd.isEmpty());
    if (!odd.isEmpty()) QVERIFY(("\n" + found.out).contains("\n" + odd + " list: not the list"));
}

QTEST_GUILESS_MAIN(CliLayoutTest)
#include "tst_layout.moc"
