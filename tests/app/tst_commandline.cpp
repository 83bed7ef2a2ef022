// The editor's command line: a save named there is loaded as if it had been chosen in the
// Load dialog; --help and --version print and end; wrong arguments end with status 2 before
// any window is made.
#include "app/CommandLine.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/EditorProcess.h"
#include "toolkit/Widgets.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <sys/stat.h>

namespace {

const char* const Pickers[] = {"ComboBoxkontor", "ComboBox2", "ComboBoxshipyard", "ComboBoxcastle"};

// What the window shows after a Load: the messages, the pickers, what became visible, and
// the image.
QStringList shown(const EditorFixture& f) {
    QStringList lines = f.dialogs.texts();
    for (const char* name : Pickers) {
        const auto* p = f.find<TPicker>(name);
        QStringList entries;
        for (int i = 0; i < p->count(); ++i)
            entries.append(p->itemText(i));
        lines.append(QString("%1 [%2] '%3' %4")
                         .arg(name, entries.join('|'), p->currentText())
                         .arg(p->currentIndex()));
    }
    lines.append(QString("save %1, money bar %2, status '%3'")
                     .arg(f.form->save->isVisible())
                     .arg(f.find<QScrollBar>("ScrollBarmoney1")->isVisibleTo(f.form.get()))
                     .arg(f.form->Labelstatus->text()));
    lines.append(QString("image %1 bytes from %2")
                     .arg(f.form->image().length())
                     .arg(f.form->image().sourcePath()));
    return lines;
}

// Where the Load dialog starts: its folder and the name in its name field. Cancels it.
QString whereTheLoadDialogStarts(EditorFixture& f) {
    QString start;
    f.dialogs.onDialog = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        const auto* name = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (name) start = QDir(d->directory()).filePath(name->text());
    };
    f.dialogs.cancelFile();
    QTest::mouseClick(f.form->ButtonLoad, Qt::LeftButton);
    f.dialogs.onDialog = nullptr;
    return start;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void argumentsAreRead_data();
    void argumentsAreRead();
    void helpAndVersionEndAtOnce_data();
    void helpAndVersionEndAtOnce();
    void wrongArgumentsEndBeforeAnyWindow_data();
    void wrongArgumentsEndBeforeAnyWindow();
    void theProgramStartsWithTheSaveLoaded();
    void aSaveAtStartIsLoadedAsTheLoadDialogLoadsIt_data();
    void aSaveAtStartIsLoadedAsTheLoadDialogLoadsIt();
    void aRefusedSaveAtStartIsToldAndChangesNothing_data();
    void aRefusedSaveAtStartIsToldAndChangesNothing();
};

void CommandLineTest::initTestCase() {
    QCoreApplication::setApplicationName("haventide-editor");
    QCoreApplication::setApplicationVersion("1.2");
}

void CommandLineTest::argumentsAreRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("saveFile");
    QTest::addColumn<int>("status"); // -1: the editor starts
    QTest::addColumn<QString>("output");
    QTest::newRow("nothing") << QStringList{} << "" << -1 << "";
    QTest::newRow("a save") << QStringList{"a.gam"} << "a.gam" << -1 << "";
    QTest::newRow("a save with blanks") << QStringList{"my save.gam"} << "my save.gam" << -1 << "";
    QTest::newRow("a save named like an option, after --")
        << QStringList{"--", "-odd.gam"} << "-odd.gam" << -1 << "";
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << "haventide-editor 1.2\n";
    QTest::newRow("-v") << QStringList{"-v"} << "" << 0 << "haventide-editor 1.2\n";
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << "[SAVE.gam]";
    QTest::newRow("-h, with a save") << QStringList{"-h", "a.gam"} << "" << 0 << "[SAVE.gam]";
    QTest::newRow("two saves")
        << QStringList{"a.gam", "b.gam"} << "" << 2
        << "haventide-editor: only one save file can be opened, 2 were given: a.gam b.gam\n"
           "Try 'haventide-editor --help' for more information.\n";
    QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << "" << 2
                                       << "haventide-editor: Unknown option 'frobnicate'.\n"
                                          "Try 'haventide-editor --help' for more information.\n";
    QTest::newRow("an unknown short option, with a save")
        << QStringList{"-x", "a.gam"} << "" << 2 << "Unknown option 'x'.";
}

void CommandLineTest::argumentsAreRead() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, saveFile);
    QFETCH(int, status);
    QFETCH(QString, output);
    const CommandLine command = readCommandLine(QStringList{"haventide-editor"} + arguments);
    QCOMPARE(command.exitStatus.value_or(-1), status);
    QCOMPARE(command.saveFile, saveFile);
    if (output.endsWith('\n'))
        QCOMPARE(command.output, output);
    else
        QVERIFY2(command.output.contains(output), qPrintable(command.output));
}

void CommandLineTest::helpAndVersionEndAtOnce_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    QTest::newRow("--version") << "--version"
                               << "haventide-editor 1.2\n";
    QTest::newRow("--help") << "--help"
                            << "Usage: ";
}

void CommandLineTest::helpAndVersionEndAtOnce() {
    QFETCH(QString, option);
    QFETCH(QString, output);
    QTemporaryDir dir; // no readme: a window would wait with its message
    const EditorRun run = runEditor({option}, dir.path(), true);
    QCOMPARE(run.status, 0);
    if (output.endsWith('\n'))
        QCOMPARE(QString::fromLocal8Bit(run.out), output);
    else
        QVERIFY2(run.out.startsWith(output.toLocal8Bit()), run.out.constData());
}

void CommandLineTest::wrongArgumentsEndBeforeAnyWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("two saves")
        << QStringList{"a.gam", "b.gam"}
        << "haventide-editor: only one save file can be opened, 2 were given: a.gam b.gam";
    QTest::newRow("an unknown option")
        << QStringList{"--frobnicate", "a.gam"} << "haventide-editor: Unknown option 'frobnicate'.";
}

void CommandLineTest::wrongArgumentsEndBeforeAnyWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // With a help text and a save in the working folder, a window that was made would print
    // its HELP page and end with status 0.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("readme"), "help\r\n"));
    QVERIFY(writeFile(dir.filePath("a.gam"), buildSave().bytes));
    QVERIFY(writeFile(dir.filePath("b.gam"), buildSave().bytes));
    const EditorRun run = runEditor(arguments, dir.path(), true);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message.toLocal8Bit()), run.err.constData());
    QVERIFY2(run.err.contains("--help"), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

void CommandLineTest::theProgramStartsWithTheSaveLoaded() {
    // The whole program: a save named on the command line is loaded at start without a
    // message (one would wait for a user and stop the run), the window shows its help and the
    // Kontor picker offers the save's towns.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("readme"), "help text\r\nof the test\r\n"));
    QVERIFY(writeFile(dir.filePath("a.gam"), buildSave().bytes));
    const EditorRun run = runEditor({"a.gam"}, dir.path(), true);
    QCOMPARE(run.status, 0);
    QCOMPARE(
        QString::fromUtf8(run.out),
        QString::fromUtf8("help text\nof the test\ntowns: Nordhafen, S\u00fcdmark, Kaltenbruck\n"));
}

void CommandLineTest::aSaveAtStartIsLoadedAsTheLoadDialogLoadsIt_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<bool>("relative");
    QTest::newRow("a save, its whole path") << buildSave().bytes << false;
    QTest::newRow("a save, its name in the working folder") << buildSave().bytes << true;
    QTest::newRow("a file with no section") << QByteArray(3000, 'x') << false;
}

void CommandLineTest::aSaveAtStartIsLoadedAsTheLoadDialogLoadsIt() {
    QFETCH(QByteArray, save);
    QFETCH(bool, relative);
    QStringList expected;
    {
        EditorFixture chosen(save); // loaded through the Load dialog
        expected = shown(chosen).replaceInStrings(chosen.dir.path(), "FOLDER");
    }
    EditorFixture started(save, false);
    started.form->loadFromCommandLine(relative ? "test.gam" : started.savePath());
    QCOMPARE(shown(started).replaceInStrings(started.dir.path(), "FOLDER"), expected);
    QCOMPARE(started.form->image().bytes(), save);
    QCOMPARE(whereTheLoadDialogStarts(started), started.savePath());
}

void CommandLineTest::aRefusedSaveAtStartIsToldAndChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a fifo") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("one byte over the largest save") << "too long";
}

void CommandLineTest::aRefusedSaveAtStartIsToldAndChangesNothing() {
    QFETCH(QString, kind);
    EditorFixture f(buildSave().bytes, false);
    const QString path = f.path("refused.gam");
    if (kind == "fifo")
        QCOMPARE(::mkfifo(qPrintable(path), 0666), 0);
    else if (kind == "folder")
        QVERIFY(QDir(f.dir.path()).mkdir("refused.gam"));
    else if (kind == "too long")
        QVERIFY(writeFile(path, QByteArray(TSaveImage::Capacity + 1, 'x')));
    f.form->loadFromCommandLine(path);
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not open file !"});
    QCOMPARE(f.dialogs.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(f.form->save->isHidden());
    QCOMPARE(f.form->Labelstatus->text(), "");
    QCOMPARE(f.form->image().length(), 0);
    for (const char* name : Pickers)
        QCOMPARE(f.find<TPicker>(name)->count(), 0);
    // The name stays chosen, as after a choice in the dialog.
    QCOMPARE(whereTheLoadDialogStarts(f), path);
}

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
