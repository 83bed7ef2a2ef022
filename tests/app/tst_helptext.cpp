// Where the editor finds its help text `readme`: the working folder first, then beside the
// program, the application's data folders and the data folder of the installed tree; and
// which files it reads: regular files of at most 1 MiB, a fifo without waiting.
#include "app/HelpText.h"
#include "testing/FileKinds.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Checks the help text from the inside out: first the list of folders, then the choice and the
// reading of a file through direct calls, last a copy of the real editor run as a process. A slot
// whose name ends in `_data` fills a table, and Qt Test runs the slot it is named after once for
// each row. Each of those runs builds its own temporary folder, so no row depends on what another
// left behind.
class HelpTextTest : public QObject {
    Q_OBJECT
private slots:
    void foldersInOrder();
    void firstFolderWithAReadmeIsTaken_data();
    void firstFolderWithAReadmeIsTaken();
    void onlyARegularFileOfAtMost1MiBIsRead_data();
    void onlyARegularFileOfAtMost1MiBIsRead();
    void theProgramFindsItsHelpTextWhereItIsInstalled_data();
    void theProgramFindsItsHelpTextWhereItIsInstalled();
};

// The expected list is computed at run time, since the paths differ between machines and the
// application data location can give several folders. What is pinned is the order.
void HelpTextTest::foldersInOrder() {
    const QString program = QCoreApplication::applicationDirPath();
    // The comparison is by string, so the last folder must come without its "..": a program in
    // /opt/x/bin gives /opt/x/share/haventide-editor.
    const QStringList expected =
        QStringList{QDir::currentPath(), program} +
        QStandardPaths::standardLocations(QStandardPaths::AppDataLocation) +
        QStringList{QDir::cleanPath(program + "/../share/haventide-editor")};
    QCOMPARE(helptext::folders(), expected);
}

void HelpTextTest::firstFolderWithAReadmeIsTaken_data() {
    // What each of four folders holds as `readme`: a file, a fifo, a folder or nothing (-).
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("taken"); // -1: none
    QTest::newRow("all four") << "rrrr" << 0;
    QTest::newRow("only the second (beside the program)") << "-r--" << 1;
    QTest::newRow("the third and fourth") << "--rr" << 2;
    QTest::newRow("only the last (the installed tree)") << "---r" << 3;
    QTest::newRow("none") << "----" << -1;
    // The choice goes by the name `readme` alone, whatever its kind. Refusing a fifo or a folder
    // is left to `read`, so a usable file in a later folder is not used instead.
    QTest::newRow("a fifo first is not passed over") << "f-rr" << 0;
    QTest::newRow("a folder first is not passed over") << "d-rr" << 0;
}

void HelpTextTest::firstFolderWithAReadmeIsTaken() {
    QFETCH(QString, held);
    QFETCH(int, taken);
    QTemporaryDir dir;
    QStringList folders;
    for (int i = 0; i < held.size(); ++i) {
        const QString folder = dir.filePath(QString::number(i));
        // The folder is made for "-" too: such a row has an existing folder without a readme, not
        // a missing folder.
        QVERIFY(QDir().mkdir(folder));
        const QString readme = folder + "/readme";
        if (held[i] == 'r') QVERIFY(writeFile(readme, "help\r\n"));
        if (held[i] == 'f') HAVENTIDE_MAKE_FIFO(readme);
        if (held[i] == 'd') QVERIFY(QDir().mkdir(readme));
        folders.append(folder);
    }
    // "--rr" expects the readme in folder 2. The test for -1 comes first, so the list is never
    // indexed with it.
    QCOMPARE(helptext::locate(folders), taken < 0 ? QString() : folders[taken] + "/readme");
}

void HelpTextTest::onlyARegularFileOfAtMost1MiBIsRead_data() {
    QTest::addColumn<QString>("kind"); // a file with these bytes, or no file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");
    // Each CR LF becomes one LF, and the line end closing the text is dropped.
    QTest::newRow("lines ending with CR LF")
        << "file" << QByteArray("one\r\ntwo\r\n") << true << "one\ntwo";
    QTest::newRow("lone LF and CR")
        << "file" << QByteArray("one\ntwo\rthree") << true << "one\ntwo\nthree";
    // The byte FC is ü in Windows-1252 but not valid UTF-8 on its own.
    QTest::newRow("Windows-1252") << "file" << QByteArray("Gew\xFCrze") << true
                                  << QString::fromUtf8("Gewürze");
    // An empty file still counts as read: the result holds an empty string, unlike the refused
    // rows, which give no value.
    QTest::newRow("empty") << "file" << QByteArray("") << true << "";
    QTest::newRow("exactly 1 MiB")
        << "file" << QByteArray(helptext::MaxSize, 'x') << true << QString(helptext::MaxSize, 'x');
    QTest::newRow("one byte over 1 MiB")
        << "file" << QByteArray(helptext::MaxSize + 1, 'x') << false << "";
    // A plain blocking open of a fifo would wait here for a writer and hang the test.
    QTest::newRow("a fifo, without a writer") << "fifo" << QByteArray() << false << "";
    QTest::newRow("a folder") << "folder" << QByteArray() << false << "";
    QTest::newRow("missing") << "missing" << QByteArray() << false << "";
    QTest::newRow("a device") << deviceFile() << QByteArray() << false << "";
    QTest::newRow("no path") << "" << QByteArray() << false << "";
}

void HelpTextTest::onlyARegularFileOfAtMost1MiBIsRead() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(QString, text);
    QTemporaryDir dir;
    // For a device or an empty path, `kind` is itself the path and replaces this one in the last
    // branch below.
    QString path = dir.filePath("readme");
    if (kind == "file")
        QVERIFY(writeFile(path, bytes));
    else if (kind == "fifo")
        HAVENTIDE_MAKE_FIFO(path);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind != "missing")
        path = kind;
    const std::optional<QString> got = helptext::read(path);
    QCOMPARE(got.has_value(), read);
    // A failed QCOMPARE leaves the function, so `got` is known to hold a value here.
    if (read) QCOMPARE(*got, text);
}

void HelpTextTest::theProgramFindsItsHelpTextWhereItIsInstalled_data() {
    // The editor is copied to `program` below a folder; readme files are written to `helps`
    // there; it is started from another folder. The first of `helps` is the one shown.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("helps");
    QTest::newRow("beside the program")
        << "anywhere/haventide-editor" << QStringList{"anywhere/readme"};
    QTest::newRow("in the installed tree")
        << "bin/haventide-editor" << QStringList{"share/haventide-editor/readme"};
    QTest::newRow("beside the program before the installed tree")
        << "bin/haventide-editor" << QStringList{"bin/readme", "share/haventide-editor/readme"};
    QTest::newRow("the working folder's before all")
        << "bin/haventide-editor"
        << QStringList{"work/readme", "bin/readme", "share/haventide-editor/readme"};
}

void HelpTextTest::theProgramFindsItsHelpTextWhereItIsInstalled() {
    QFETCH(QString, program);
    QFETCH(QStringList, helps);
    QTemporaryDir tree;
    const QDir root(tree.path());
    // The parent folder must exist first, as QFile::copy creates none.
    QVERIFY(root.mkpath(QFileInfo(root.filePath(program)).path()));
    QVERIFY(QFile::copy(HAVENTIDE_EDITOR, root.filePath(program)));
    // Needed in all rows as the starting folder, even where it holds no readme.
    QVERIFY(root.mkpath("work"));
    for (const QString& help : helps) {
        QVERIFY(root.mkpath(QFileInfo(root.filePath(help)).path()));
        // Each file names its own relative path, so the output shows which one was chosen.
        QVERIFY(writeFile(root.filePath(help), "help from " + help.toLatin1() + "\r\n"));
    }
    const EditorRun run = runEditor({}, root.filePath("work"), true, root.filePath(program));
    QCOMPARE(run.status, 0);
    // With readme files in both bin and share, the middle line must be "help from bin/readme".
    QCOMPARE(run.out, "style: windows\nhelp from " + helps.first().toLatin1() + "\ntowns: \n");
}

QTEST_MAIN(HelpTextTest)
#include "tst_helptext.moc"
