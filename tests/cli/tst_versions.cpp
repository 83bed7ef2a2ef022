// The versions kept of a save and of GAME.DAT through the command line as a process, with the
// document's Save as the window makes it: what three sets and a Save keep, restore bringing back
// the exact bytes and keeping the file it replaces, diff of a version, and the numbers the
// completion offers.
#include "CliRun.h"
#include "save/Actions.h"
#include "save/versions/VersionStore.h"
#include "testing/ChildLimit.h"
#include "testing/LoadedDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using clitest::readFile;

namespace {

// Runs the command line as a child process and checks the versions it keeps, lists, compares and
// restores. init points XDG_DATA_HOME at a fresh directory before each test; child processes
// inherit it, so what the test process keeps through the document or VersionStore and what the
// commands keep are listed together. The tests hold the expected bytes in memory as they go and
// compare them with the files that the listing names.
clitest::Run program(const QStringList& arguments) {
    QProcess p;
    p.start(HAVENTIDE_CLI, arguments);
    finishWithin(p);
    // After a crash exitCode() means nothing, so -1 stands in, which none of the expected statuses
    // equals.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Output that is no JSON object yields an empty array, so a failed command shows up as a wrong
// count in the caller.
QJsonArray listed(const QString& path) {
    const clitest::Run r = program({"versions", path, "--json"});
    return QJsonDocument::fromJson(r.out.toUtf8()).object().value("versions").toArray();
}

} // namespace

class VersionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void threeSetsAndASaveKeepFourVersions();
    void restoreBringsBackAVersion_data();
    void restoreBringsBackAVersion();
    void gameDatHasVersionsToo();

private:
    std::unique_ptr<QTemporaryDir> data_;
};

void VersionsTest::init() {
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid());
    // Must be set before the first command or store of a test, since a child gets the environment
    // as it is when started.
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
}

void VersionsTest::threeSetsAndASaveKeepFourVersions() {
    LoadedDocument loaded(clitest::knownSave());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(actions::kontorEnter(d, 0, {{{goods::Holz, 1}}, std::nullopt})));
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    // Collects the file's successive states: the original, the one after Save, then one after each
    // set. That makes five, of which the first four become versions and the fifth is the file now.
    QList<QByteArray> written{loaded.layout.bytes, readFile(loaded.path)};
    for (int cannons : {1, 2, 3}) {
        const clitest::Run r =
            program({"set", loaded.path, QString("ship[1].cannons=%1").arg(cannons)});
        QCOMPARE(r.status, 0);
        written.append(readFile(loaded.path));
    }
    const QJsonArray versions = listed(loaded.path);
    QCOMPARE(versions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject v = versions[i].toObject();
        QCOMPARE(v.value("number").toInt(), i + 1);
        QCOMPARE(readFile(v.value("path").toString()), written[i]);
        // The name tells who replaced the file, not who wrote the kept bytes: version 2 was
        // written by the editor's Save but kept by the first set.
        QCOMPARE(v.value("by").toString(), QString(i == 0 ? "editor" : "command line"));
        QCOMPARE(v.value("sameAsNow").toBool(), false);
    }
    // Version 4 is the state with 2 cannons, kept when the last set stored 3.
    QCOMPARE(versions[3].toObject().value("differences").toInt(), 1); // the last set's cannons
    const clitest::Run text = program({"versions", loaded.path});
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.contains("  1 field differs\n"), qPrintable(text.out));
    // diff of a version with the file now, as of two saves.
    const clitest::Run diff = program({"diff", loaded.path + "@4", loaded.path});
    // Status 1 means that differences were found, not that the command failed.
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out, QString("ship 1 \"Seeadler\": cannons 2 -> 3\n"));
    QCOMPARE(program({"--complete", "versions", loaded.path}).out, QString("1\n2\n3\n4\n"));
}

void VersionsTest::restoreBringsBackAVersion_data() {
    QTest::addColumn<bool>("dryRun");
    QTest::newRow("restored") << false;
    QTest::newRow("dry run") << true;
}

void VersionsTest::restoreBringsBackAVersion() {
    QFETCH(bool, dryRun);
    LoadedDocument loaded(clitest::knownSave());
    const QByteArray original = loaded.layout.bytes;
    QCOMPARE(program({"set", loaded.path, "ship[2].cannons=40"}).status, 0);
    QCOMPARE(program({"set", loaded.path, "ship[2].cannons=41"}).status, 0);
    const QByteArray now = readFile(loaded.path);
    // Version 1 is the original, kept by the first set; the second set kept the state with 40
    // cannons as version 2.
    QStringList arguments{"restore", loaded.path, "1"};
    if (dryRun) arguments << "--dry-run";
    const clitest::Run r = program(arguments);
    QCOMPARE(r.status, 0);
    // Both rows expect the same report, from the present 41 back to the original 8; only the file
    // and the versions tell a dry run apart.
    QCOMPARE(r.out, QString("ship 2 \"Morgenwind\": cannons 41 -> 8\n"));
    QCOMPARE(readFile(loaded.path), dryRun ? now : original);
    const QJsonArray versions = listed(loaded.path);
    // The two sets kept two versions, and a real restore adds the file it replaces as the third.
    QCOMPARE(versions.size(), dryRun ? 2 : 3);
    if (!dryRun) { // the file it replaced is kept, by the restore
        QCOMPARE(readFile(versions[2].toObject().value("path").toString()), now);
        QCOMPARE(versions[2].toObject().value("by").toString(), QString("restore"));
        QCOMPARE(versions[0].toObject().value("sameAsNow").toBool(), true);
    }
    // Neither row has more than three versions, so 9 is missing in both.
    const clitest::Run none = program({"restore", loaded.path, "9"});
    QCOMPARE(none.status, 2);
    QVERIFY2(none.err.contains("there is no version 9") && none.err.contains("nothing written"),
             qPrintable(none.err));
}

void VersionsTest::gameDatHasVersionsToo() {
    QTemporaryDir dir;
    const QString path = dir.filePath("GAME.DAT");
    QVERIFY(writeFile(path, "Volume 5\r\nLevel 1\r\n"));
    // Kept as the Levels page's Save would keep it, through the restore's own writer here.
    QVERIFY(versions::VersionStore(path).keep(readFile(path), versions::By::Editor) ==
            versions::VersionStore::Kept::Written);
    // Written straight to disk, so no version is kept of this step and version 1 remains the only
    // one until the restore.
    QVERIFY(writeFile(path, "Volume -579\r\nLevel 1\r\n"));
    const clitest::Run diff = program({"diff", path + "@1", path});
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out, QString("line 1: - Volume 5\nline 1: + Volume -579\n"));
    const clitest::Run r = program({"restore", path, "1"});
    QCOMPARE(r.status, 0);
    // Compared as bytes, so the CR LF line ends must come back too.
    QCOMPARE(readFile(path), QByteArray("Volume 5\r\nLevel 1\r\n"));
    // Version 1 and the "Volume -579" file that the restore replaced.
    QCOMPARE(listed(path).size(), 2);
    QVERIFY(program({"versions", path}).out.contains("same as now"));
}

QTEST_GUILESS_MAIN(VersionsTest)
#include "tst_versions.moc"
