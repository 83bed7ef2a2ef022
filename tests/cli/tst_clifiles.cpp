// haventide-cli against files it may not have: saves and folders that cannot be written or
// read, as an unprivileged user would meet them, and output that cannot be written.
#include "save/SaveImage.h"
#include "testing/ChildLimit.h"
#include "tests/cli/CliRun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
    void aFileThatIsNoSave();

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
    void namesThatAreNotExactAreRefused_data();
    void namesThatAreNotExactAreRefused();
    void streamsAreRefused_data();
    void streamsAreRefused();
    void aLinkedSaveIsWrittenBesideItsRealFile();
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
    QVERIFY(finishWithin(p));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = readFile(path("out.txt"));
    QVERIFY2(out.contains("\"M\xc3\xb6we\"") && out.contains("\"Gro\xc3\x9f"
                                                             "er B\xc3\xa4r\""),
             out.left(300).constData());
    QVERIFY(!out.contains('\r'));
    QVERIFY(out.endsWith('\n'));
}

void CliFilesTest::aFileThatIsNoSave() {
    // A text file holds none of the six sections: info tells what it has, and that it is no
    // save, with exit status 1; with --json the document stays whole on standard output.
    QVERIFY(writeFile(path("notes.txt"), "notes of a game: kontor, stadt, ship\n"));
    const QString told = "haventide-cli: '" + path("notes.txt") + "' holds no section of a save\n";
    const Run text = cli({"info", path("notes.txt")});
    QCOMPARE(text.status, 1);
    QCOMPARE(text.err, told);
    QVERIFY2(text.out.startsWith("size      37 bytes\nKONTOR    missing\n"), qPrintable(text.out));
    QCOMPARE(text.out.count("missing"), 7); // six sections and the players
    const Run json = cli({"info", path("notes.txt"), "--json"});
    QCOMPARE(json.status, 1);
    QCOMPARE(json.err, told);
    const QJsonObject info = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(info["size"].toInt(), 37);
    for (const QJsonValue at : info["sections"].toObject())
        QVERIFY(at.isNull());
    // One section is enough to be read as a save.
    QVERIFY(writeFile(path("one.gam"), QByteArray("SHIP") + QByteArray(40, '\0')));
    const Run one = cli({"info", path("one.gam")});
    QCOMPARE(one.status, 0);
    QCOMPARE(one.err, QString());
}

#ifdef Q_OS_UNIX
namespace {

// Runs `haventide-cli set NAME ASSIGNMENT` through the shell in `folder`, NAME given as raw
// bytes (printf's octal escapes), standard input from `input` if given.
Run setThroughShell(const QString& folder, const char* name, const QString& input = {}) {
    QProcess p;
    p.setWorkingDirectory(folder);
    if (!input.isEmpty()) p.setStandardInputFile(input);
    p.start("/bin/sh", {"-c",
                        QString("exec \"$0\" set \"$(printf '%1')\" 'ship[1].cannons=5'")
                            .arg(QString::fromLatin1(name)),
                        HAVENTIDE_CLI});
    finishWithin(p);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

bool writeRaw(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    QFile f;
    const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
           f.write(bytes) == bytes.size();
}

QByteArray readRaw(const QString& folder, const QByteArray& name) {
    QFile f;
    const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(), O_RDONLY);
    return fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
               ? f.readAll()
               : QByteArray("<none>");
}

// The names of the folder's files as the system has them.
QList<QByteArray> rawNames(const QString& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr)
        if (e->d_type == DT_REG) names.append(e->d_name);
    if (dir) ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

const QByteArray Invalid = "bad\xff\xfe.gam";              // not UTF-8
const QByteArray Twin = "bad\xef\xbf\xbd\xef\xbf\xbd.gam"; // U+FFFD twice, as Qt reads the other

} // namespace

void CliFilesTest::namesThatAreNotExactAreRefused_data() {
    QTest::addColumn<QList<QByteArray>>("files"); // in a folder of their own
    QTest::addColumn<QByteArray>("given");        // printf's escapes of the name given
    QTest::addColumn<QByteArray>("changed");      // the one file written, or none
    QTest::newRow("not UTF-8 beside its twin")
        << QList{Invalid, Twin} << QByteArray("bad\\377\\376.gam") << QByteArray();
    QTest::newRow("not UTF-8 alone")
        << QList{Invalid} << QByteArray("bad\\377\\376.gam") << QByteArray();
    QTest::newRow("the twin beside the other")
        << QList{Invalid, Twin} << QByteArray("bad\\357\\277\\275\\357\\277\\275.gam")
        << QByteArray();
    QTest::newRow("the twin alone")
        << QList{Twin} << QByteArray("bad\\357\\277\\275\\357\\277\\275.gam") << Twin;
}

void CliFilesTest::namesThatAreNotExactAreRefused() {
    // Qt reads bytes that are not UTF-8 as U+FFFD: such a name would open the file whose name
    // is that character, or none. Where a file of the folder reads like another, neither is
    // taken.
    QFETCH(QList<QByteArray>, files);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, changed);
    std::sort(files.begin(), files.end());
    const QString folder = path("names");
    QVERIFY(QDir().mkpath(folder));
    for (const QByteArray& name : files)
        QVERIFY(writeRaw(folder, name, layout_.bytes));
    const Run set = setThroughShell(folder, given.constData());
    if (changed.isEmpty()) {
        QCOMPARE(set.status, 2);
        QVERIFY2(set.err.contains("its name is not exactly the system's"), qPrintable(set.err));
        QCOMPARE(rawNames(folder), files);
    } else {
        QVERIFY2(set.status == 0, qPrintable(set.err));
        QVERIFY(rawNames(folder).contains(changed + ".bak"));
    }
    for (const QByteArray& name : files)
        QCOMPARE(readRaw(folder, name) == layout_.bytes, name != changed);
}

void CliFilesTest::streamsAreRefused_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("linked"); // given through a link of the folder: stdin.gam
    QTest::newRow("/dev/stdin") << QByteArray("/dev/stdin") << false;
    QTest::newRow("/proc/self/fd/0") << QByteArray("/proc/self/fd/0") << false;
    QTest::newRow("a link to /dev/stdin") << QByteArray("stdin.gam") << true;
}

void CliFilesTest::streamsAreRefused() {
    // Standard input redirected from a save is no file of a folder: nothing is written, neither
    // beside the name (/dev) nor beside the file it stands for.
    QFETCH(QByteArray, given);
    QFETCH(bool, linked);
    const QString folder = path("streams");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/s2.gam", layout_.bytes));
    if (linked) QVERIFY(QFile::link("/dev/stdin", folder + "/stdin.gam"));
    const Run set = setThroughShell(folder, given.constData(), folder + "/s2.gam");
    QCOMPARE(set.status, 2);
    QVERIFY2(set.err.contains("it is no regular file"), qPrintable(set.err));
    QCOMPARE(readFile(folder + "/s2.gam"), layout_.bytes);
    const QStringList left = linked ? QStringList{"s2.gam", "stdin.gam"} : QStringList{"s2.gam"};
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), left);
    QVERIFY(!QFileInfo::exists("/dev/stdin.bak") && !QFileInfo::exists("/dev/stdin.lock"));
}

void CliFilesTest::aLinkedSaveIsWrittenBesideItsRealFile() {
    // The target is written and the link kept; the backup, the lock and the temporary files go
    // beside the real file, none beside the link.
    QVERIFY(QDir().mkpath(path("game")) && QDir().mkpath(path("links")));
    QVERIFY(writeFile(path("game/real.gam"), layout_.bytes));
    QVERIFY(QFile::link("../game/real.gam", path("links/link.gam")));
    const Run set = cli({"set", path("links/link.gam"), "ship[1].cannons=5"});
    QVERIFY2(set.status == 0, qPrintable(set.err));
    QVERIFY(QFileInfo(path("links/link.gam")).isSymLink());
    QCOMPARE(readFile(path("game/real.gam.bak")), layout_.bytes);
    QVERIFY(readFile(path("game/real.gam")) != layout_.bytes);
    QCOMPARE(QDir(path("game")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"real.gam", "real.gam.bak"}));
    QCOMPARE(QDir(path("links")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"link.gam"});
}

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
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told"); // how the one line on standard error ends; none if null
    const auto row = [&](const char* name, QStringList arguments, const char* to, int status,
                         QString told) {
        QTest::addRow("%s, %s", name, to) << arguments << QString(to) << status << told;
    };
    // A full disk fails the command.
    row("dump", {"dump", "@"}, "full", 2, "");
    row("dump --json", {"dump", "@", "--json"}, "full", 2, "");
    row("info", {"info", "@"}, "full", 2, "");
    row("check --json", {"check", "@", "--json"}, "full", 2, "");
    row("diff", {"diff", "@", "@.old"}, "full", 2, "");
    row("set", {"set", "@", "ship[1].cannons=5"}, "full", 2, "; the save was written");
    // A reader that has gone ends the writer quietly, as SIGPIPE ends it. Only output larger
    // than a pipe holds is sure to meet the closed end.
    for (const char* reader : {"head -n 1", "true"}) {
        row("dump", {"dump", "@"}, reader, 141, {});
        row("dump --json", {"dump", "@", "--json"}, reader, 141, {});
        row("check", {"check", "@"}, reader, 141, {});
    }
    // Started with SIGPIPE ignored, the writer has no signal to end by: a failed write.
    row("dump", {"dump", "@"}, "true, SIGPIPE ignored", 2, "");
}

void CliFilesTest::outputThatCannotBeWrittenFails() {
    // Through the program itself: a full disk and a closed pipe are the system's, not a
    // stream's. A save of many ships, each with a note, makes more output than a pipe holds.
    QFETCH(QStringList, arguments);
    QFETCH(QString, to);
    QFETCH(int, status);
    QFETCH(QString, told);
    SavePlan plan;
    plan.ships.clear();
    for (int i = 0; i < 2000; ++i)
        plan.ships.append("Schiff " + QByteArray::number(i));
    SaveLayout l = buildSave(plan);
    for (int i = 0; i < 2000; ++i)
        l.setByte(l.shipRecord(i) + 66, 150); // cannons, a note each
    QVERIFY(writeFile(path("many.gam"), l.bytes));
    QByteArray old = l.bytes;
    old[plan.filler / 2] ^= 1;
    QVERIFY(writeFile(path("many.gam.old"), old));
    arguments.replaceInStrings(QRegularExpression("^@"), path("many.gam"));
    QProcess p;
    if (to == "full") {
        p.setStandardOutputFile("/dev/full");
        p.start(HAVENTIDE_CLI, arguments);
    } else {
        // The reader ends after its first line, or before it reads a byte; bash tells the
        // writer's status and what the reader read.
        QStringList quoted;
        for (const QString& a : arguments)
            quoted.append("'" + a + "'");
        const QString ignored = to.endsWith("ignored") ? "trap '' PIPE; " : "";
        p.start("bash", {"-c", ignored + "'" HAVENTIDE_CLI "' " + quoted.join(' ') + " | " +
                                   to.section(',', 0, 0) + "; exit ${PIPESTATUS[0]}"});
    }
    QVERIFY(finishWithin(p));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), status);
    if (to.startsWith("head")) // the first line, and no more
        QCOMPARE(p.readAllStandardOutput().count('\n'), 1);
    if (told.isNull())
        QCOMPARE(err, QString());
    else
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
        "save '@'; the save was not written; ");
    row("a device", "NUL", "", "dump", "open '@': it is no regular file");
    row("a folder", "shut", "", "info", "open '@': it is no regular file");
    // Names Windows cannot take: a wildcard would be refused as no such file at best.
    for (const char* name : {"bad?.gam", "bad*.gam", "bad|.gam"})
        row(qPrintable(QString("a name with ") + name[3]), name, "", "set",
            "open '@': its name is not exactly the system's");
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
    if (file.endsWith("test.gam")) QCOMPARE(readFile(target), layout_.bytes);
    const QStringList left =
        held == "rw" ? QStringList{"test.gam", "test.gam.bak"} : QStringList{"test.gam"};
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), left);
}
#endif

QTEST_GUILESS_MAIN(CliFilesTest)
#include "tst_clifiles.moc"
