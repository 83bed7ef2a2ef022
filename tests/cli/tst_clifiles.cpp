// haventide-cli against files it may not have: saves and folders that cannot be written or
// read, as an unprivileged user would meet them, and output that cannot be written.
#include "save/SaveImage.h"
#include "tests/cli/CliRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <sys/stat.h>
#else
#include "testing/FileAttributes.h"
#include "testing/HeldFile.h"
#endif

using namespace clitest;

namespace {

#ifdef Q_OS_UNIX
constexpr uint Nobody = 65534;

// The outcome of a run as the user nobody: the status, or 100 if the one line on standard
// error did not hold `error`.
int runAsNobody(const QStringList& arguments, const QString& error) {
    return runInChild(
        [&] {
            const Run run = cli(arguments);
            const bool told = error.isEmpty()
                                  ? run.err.isEmpty()
                                  : run.err.startsWith("haventide-cli: ") &&
                                        run.err.contains(error) && run.err.count('\n') == 1;
            return told ? run.status : 100;
        },
        true);
}
#endif

} // namespace

class CliFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namesReachAFileAsUtf8();

#ifdef Q_OS_UNIX
    // POSIX by nature: permission bits, running as another user, /dev/full and bash's pipes; the
    // Windows cases stand for a write-protected file and one held open by another program
    void readingNeedsNoWriteAccess_data();
    void readingNeedsNoWriteAccess();
    void aRefusalSaysWhy_data();
    void aRefusalSaysWhy();
    void aBackupIsNoMoreReadableThanItsSave();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
#else
    void aRefusalSaysWhyOnWindows_data();
    void aRefusalSaysWhyOnWindows();
#endif
private:
    QString path(const QString& name) const {
        return dir_->filePath(name);
    }
    std::unique_ptr<QTemporaryDir> dir_;
    SaveLayout layout_;
};

void CliFilesTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    layout_ = knownSave();
    QVERIFY(QDir(dir_->path()).mkdir("shut"));
    QVERIFY(writeFile(path("shut/test.gam"), layout_.bytes));
#ifdef Q_OS_UNIX
    // A folder anyone may enter; the save in a folder of root's that only root may write, and
    // the save itself only readable.
    QCOMPARE(::chmod(qPrintable(dir_->path()), 0755), 0);
    QCOMPARE(::chmod(qPrintable(path("shut/test.gam")), 0444), 0);
    QCOMPARE(::chmod(qPrintable(path("shut")), 0555), 0);
#else
    QVERIFY(setAttributes(path("shut/test.gam"), FILE_ATTRIBUTE_READONLY));
#endif
}

void CliFilesTest::cleanup() {
#ifdef Q_OS_WIN
    // A write-protected file is not removed with its folder.
    setAttributes(path("shut/test.gam"), FILE_ATTRIBUTE_NORMAL);
#endif
}

void CliFilesTest::namesReachAFileAsUtf8() {
    // Through the program itself, its output redirected to a file: a ship's name with umlauts
    // in UTF-8 on every system, each line ending in "\n" alone.
    SavePlan plan;
    plan.ships = {"M\xf6we", "Gro\xdf"
                             "er B\xe4r"}; // as the file holds them, Windows-1252
    QVERIFY(writeFile(path("names.gam"), buildSave(plan).bytes));
    QProcess p;
    p.setStandardOutputFile(path("out.txt"));
    p.start(HAVENTIDE_CLI, {"dump", path("names.gam"), "--kind", "ship"});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = readFile(path("out.txt"));
    QVERIFY2(out.contains("\"M\xc3\xb6we\"") && out.contains("\"Gro\xc3\x9f"
                                                             "er B\xc3\xa4r\""),
             out.left(300).constData());
    QVERIFY(!out.contains('\r'));
    QVERIFY(out.endsWith('\n'));
}

#ifdef Q_OS_UNIX
void CliFilesTest::readingNeedsNoWriteAccess_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("info") << QStringList{"info", "@"} << 0;
    QTest::newRow("dump") << QStringList{"dump", "@", "--json"} << 0;
    QTest::newRow("check") << QStringList{"check", "@"} << 0;
    QTest::newRow("diff") << QStringList{"diff", "@", "@"} << 0;
    QTest::newRow("set --dry-run")
        << QStringList{"set", "@", "ship[1].cannons=5", "--dry-run"} << 2;
}

void CliFilesTest::readingNeedsNoWriteAccess() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    if (!canDropPrivileges()) QSKIP("needs root to run the case as an unprivileged user");
    arguments.replaceInStrings(QRegularExpression("^@$"), path("shut/test.gam"));
    QCOMPARE(runAsNobody(arguments, status ? "it is not writable" : ""), status);
    QCOMPARE(readFile(path("shut/test.gam")), layout_.bytes);
}

void CliFilesTest::aRefusalSaysWhy_data() {
    QTest::addColumn<QString>("file"); // in the temporary folder
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told"); // after "cannot ", with the file's path for @
    const auto row = [](const char* name, const char* file, const char* command, const char* told) {
        QTest::newRow(name) << file << command << told;
    };
    row("missing", "missing.gam", "dump", "open '@': there is no such file");
    row("not readable", "secret.gam", "info", "open '@': it is not readable");
    row("not writable", "shut/test.gam", "set", "open '@': it is not writable");
    row("no regular file", "folder.gam", "check", "open '@': it is no regular file");
    row("larger than a save", "large.gam", "dump", "open '@': it is larger than 2,000,004 bytes");
    row("its folder not writable", "open/test.gam", "set",
        "change '@': its folder is not writable");
}

void CliFilesTest::aRefusalSaysWhy() {
    QFETCH(QString, file);
    QFETCH(QString, command);
    QFETCH(QString, told);
    if (!canDropPrivileges()) QSKIP("needs root to run the case as an unprivileged user");
    QVERIFY(writeFile(path("secret.gam"), layout_.bytes)); // root's alone
    QCOMPARE(::chmod(qPrintable(path("secret.gam")), 0600), 0);
    QVERIFY(QDir(dir_->path()).mkdir("folder.gam"));
    QVERIFY(writeFile(path("large.gam"), QByteArray(TSaveImage::Capacity + 1, 'x')));
    QVERIFY(QDir(dir_->path()).mkdir("open"));
    QVERIFY(writeFile(path("open/test.gam"), layout_.bytes));
    QCOMPARE(::chown(qPrintable(path("open/test.gam")), Nobody, Nobody), 0); // nobody's own
    QStringList arguments{command, path(file)};
    if (command == "set") arguments.append("ship[1].cannons=5");
    QCOMPARE(runAsNobody(arguments, "cannot " + QString(told).replace("@", path(file))), 2);
    QCOMPARE(readFile(path("open/test.gam")), layout_.bytes);
    QCOMPARE(QDir(path("open")).entryList(QDir::Files), QStringList{"test.gam"});
}

void CliFilesTest::aBackupIsNoMoreReadableThanItsSave() {
    QVERIFY(QDir(dir_->path()).mkdir("own"));
    const QString save = path("own/test.gam");
    QVERIFY(writeFile(save, layout_.bytes));
    QCOMPARE(::chmod(qPrintable(save), 0600), 0);
    QVERIFY(writeFile(save + ".bak", "an older backup, readable by all"));
    QCOMPARE(::chmod(qPrintable(save + ".bak"), 0644), 0);
    const Run set = cli({"set", save, "ship[1].cannons=5"});
    QCOMPARE(set.status, 0);
    struct stat info {};
    QCOMPARE(::lstat(qPrintable(save + ".bak"), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(readFile(save + ".bak"), layout_.bytes);
}

void CliFilesTest::outputThatCannotBeWrittenFails_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("to"); // "full": /dev/full; "closed pipe": a reader that has gone
    QTest::addColumn<QString>("told");
    const auto row = [&](const char* name, QStringList arguments, const char* to,
                         const char* told = "") {
        QTest::addRow("%s, %s", name, to) << arguments << QString(to) << QString(told);
    };
    row("dump", {"dump", "@"}, "full");
    row("dump --json", {"dump", "@", "--json"}, "full");
    row("info", {"info", "@"}, "full");
    row("check --json", {"check", "@", "--json"}, "full");
    row("diff", {"diff", "@", "@.old"}, "full");
    row("set", {"set", "@", "ship[1].cannons=5"}, "full", "; the save was written");
    // Only output larger than a pipe holds is sure to meet the closed end.
    row("dump", {"dump", "@"}, "closed pipe");
    row("dump --json", {"dump", "@", "--json"}, "closed pipe");
}

void CliFilesTest::outputThatCannotBeWrittenFails() {
    // Through the program itself: a full disk and a closed pipe are the system's, not a
    // stream's. A save of many ships makes more output than a pipe holds.
    QFETCH(QStringList, arguments);
    QFETCH(QString, to);
    QFETCH(QString, told);
    SavePlan plan;
    plan.ships.clear();
    for (int i = 0; i < 400; ++i)
        plan.ships.append("Schiff " + QByteArray::number(i));
    const QByteArray bytes = buildSave(plan).bytes;
    QVERIFY(writeFile(path("many.gam"), bytes));
    QByteArray old = bytes;
    old[plan.filler / 2] ^= 1;
    QVERIFY(writeFile(path("many.gam.old"), old));
    arguments.replaceInStrings(QRegularExpression("^@"), path("many.gam"));
    QProcess p;
    if (to == "full") {
        p.setStandardOutputFile("/dev/full");
        p.start(HAVENTIDE_CLI, arguments);
    } else {
        // The reader ends before it reads a byte; bash tells the writer's status.
        QStringList quoted;
        for (const QString& a : arguments)
            quoted.append("'" + a + "'");
        p.start("bash", {"-c", "'" HAVENTIDE_CLI "' " + quoted.join(' ') +
                                   " | true; exit ${PIPESTATUS[0]}"});
    }
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(err.startsWith("haventide-cli: cannot write the output: ") &&
                 err.endsWith(told + '\n') && err.count('\n') == 1,
             qPrintable(err));
}
#endif

#ifdef Q_OS_WIN
void CliFilesTest::aRefusalSaysWhyOnWindows_data() {
    QTest::addColumn<QString>("file"); // in the temporary folder
    QTest::addColumn<QString>("held"); // "r", "rw": held open by another program so shared
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told"); // after "cannot ", with the file's path for @; "" none
    const auto row = [](const char* name, const char* file, const char* held, const char* command,
                        const char* told) {
        QTest::newRow(name) << file << held << command << told;
    };
    row("write-protected: set", "shut/test.gam", "", "set", "open '@': it is not writable");
    for (const char* command : {"info", "dump", "check"})
        row(qPrintable(QString("write-protected: ") + command), "shut/test.gam", "", command, "");
    row("held, shared for reading: set", "test.gam", "r", "set", "open '@': it is not writable");
    row("held, shared for reading: dump", "test.gam", "r", "dump", "");
    // Opened and backed up, but Windows will not put the new file in its place.
    row("held, shared for reading and writing: set", "test.gam", "rw", "set",
        "save '@'; nothing written");
    row("a device", "NUL", "", "dump", "open '@': it is no regular file");
    row("a folder", "shut", "", "info", "open '@': it is no regular file");
}

void CliFilesTest::aRefusalSaysWhyOnWindows() {
    QFETCH(QString, file);
    QFETCH(QString, held);
    QFETCH(QString, command);
    QFETCH(QString, told);
    QVERIFY(writeFile(path("test.gam"), layout_.bytes));
    const QString target = file == "NUL" ? file : path(file);
    std::unique_ptr<HeldFile> holder;
    if (!held.isEmpty()) {
        holder = std::make_unique<HeldFile>(target, held);
        QVERIFY2(holder->isHeld(), qPrintable(holder->problem()));
    }
    QStringList arguments{command, target};
    if (command == "set") arguments.append("ship[1].cannons=5");
    const Run run = cli(arguments);
    if (told.isEmpty()) {
        QCOMPARE(run.status, 0);
    } else {
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("haventide-cli: cannot " + QString(told).replace("@", target)),
                 qPrintable(run.err));
    }
    if (holder) holder->release();
    if (file != "NUL" && file != "shut") QCOMPARE(readFile(target), layout_.bytes);
    const QStringList left =
        held == "rw" ? QStringList{"test.gam", "test.gam.bak"} : QStringList{"test.gam"};
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), left);
}
#endif

QTEST_GUILESS_MAIN(CliFilesTest)
#include "tst_clifiles.moc"
