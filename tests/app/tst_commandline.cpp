// The editor's command line: a save named there is loaded as if it had been chosen in the
// Load dialog; --help and --version print and end; wrong arguments end with status 2 before
// any window is made, and all three without a display; Qt's own options are Qt's, as Qt takes
// them.
#include "app/CommandLine.h"
#include "testing/FileKinds.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/EditorProcess.h"
#include "toolkit/Widgets.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

namespace {

// Object names, not labels: shown() and the refused save test look each one up with find<TPicker>,
// so a picker renamed in the form has to be renamed here too.
const char* const Pickers[] = {"ComboBoxkontor", "ComboBox2", "ComboBoxshipyard", "ComboBoxcastle"};

// What the window shows after a Load: the messages, the pickers, what became visible, and
// the image.
QStringList shown(const EditorFixture& f) {
    // The recorded messages come first, so a message that only one way of loading brings up makes
    // the two lists differ, even if the window looks the same afterwards.
    QStringList lines = f.dialogs.texts();
    for (const char* name : Pickers) {
        const auto* p = f.find<TPicker>(name);
        QStringList entries;
        for (int i = 0; i < p->count(); ++i)
            entries.append(p->itemText(i));
        // The three texts are filled in by one call, so a place marker inside a picker's name or
        // entry is not taken for the next text's place. The index is kept beside the current text
        // because two entries may read alike.
        lines.append(QString("%1 [%2] '%3' %4")
                         .arg(name, entries.join('|'), p->currentText())
                         .arg(p->currentIndex()));
    }
    // The money bar is asked relative to the form, so the answer does not depend on the form's own
    // window being shown, only on the bar and the parents between the two.
    lines.append(QString("save %1, money bar %2, status '%3'")
                     .arg(f.form->save->isVisible())
                     .arg(f.find<QScrollBar>("ScrollBarmoney1")->isVisibleTo(f.form.get()))
                     .arg(f.form->Labelstatus->text()));
    // The path holds the fixture's own temporary folder, which differs from run to run; a caller
    // that compares two fixtures has to replace it first.
    lines.append(QString("image %1 bytes from %2")
                     .arg(f.form->image().length())
                     .arg(f.form->image().sourcePath()));
    return lines;
}

// Where the Load dialog starts: its folder and the name in its name field. Cancels it.
QString whereTheLoadDialogStarts(EditorFixture& f) {
    // Stays empty if the dialog has no field of that name, so a comparison with a real path then
    // fails instead of passing unnoticed.
    QString start;
    f.lookAtTheLoadDialog([&](QFileDialog& d) {
        if (const auto* name = d.findChild<QLineEdit*>("fileNameEdit"))
            start = QDir(d.directory()).filePath(name->text());
    });
    return start;
}

// Set in its environment, this test program makes a QApplication of its arguments and prints
// what it left of them, each ended by a NUL: what Qt itself takes.
constexpr char TellWhatQtLeaves[] = "HAVENTIDE_TEST_TELL_WHAT_QT_LEAVES";

// The QApplication constructor takes argc by reference and strikes the options it knows out of
// argv, so arguments() afterwards holds only what Qt did not take. mid(1) drops the program's
// name. The NUL is the one character an argument cannot contain, so blanks and line ends inside
// arguments survive the way to the reader.
int tellWhatQtLeaves(int argc, char** argv) {
    QApplication app(argc, argv);
    for (const QString& argument : QApplication::arguments().mid(1)) {
        const QByteArray bytes = argument.toLocal8Bit() + '\0';
        // Written with an explicit length because a function that prints C strings would stop
        // before the NUL, which the reader needs as the separator.
        std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    }
    return 0;
}

// An environment without a display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, nor a
// session type that would choose Wayland, and empty application data folders (no installed
// help text).
QProcessEnvironment withoutDisplay(const QString& folder) {
    // Begins as a copy of the tester's environment, so that what the program needs to start at
    // all, such as search paths for libraries, stays in place.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(name);
    // Set instead of removed: when these two are unset, the XDG rules fall back to the user's and
    // the system's own data folders, where an installed help text could be found.
    env.insert("XDG_DATA_HOME", folder + "/.no-data-home");
    env.insert("XDG_DATA_DIRS", folder + "/.no-data-dirs");
    return env;
}

// A folder with a help text and two saves, where a window that was made would load the save,
// print its HELP page under HAVENTIDE_EDITOR_SMOKE_TEST and end with status 0.
bool fillFolder(const QTemporaryDir& dir) {
    return writeFile(dir.filePath("readme"), "help\r\n") &&
           writeFile(dir.filePath("a.gam"), buildSave().bytes) &&
           writeFile(dir.filePath("b.gam"), buildSave().bytes);
}

} // namespace

// The cases run at three depths: readCommandLine and withoutQtOptions are called directly, a
// window is driven in this process through EditorFixture, and runEditor or runProgram start a
// whole program and judge its status and output. Qt Test calls the function ending in _data ahead
// of its test and runs the test once for each row, so the name and type in a QFETCH must match the
// column added there.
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
    void qtOptionsAreTakenAsQtTakesThem_data();
    void qtOptionsAreTakenAsQtTakesThem();
    void helpVersionAndWrongArgumentsNeedNoDisplay_data();
    void helpVersionAndWrongArgumentsNeedNoDisplay();
    void qtOptionsWithASaveStillLoadIt_data();
    void qtOptionsWithASaveStillLoadIt();
    void theStyleTheUserChoosesWins_data();
    void theStyleTheUserChoosesWins();
    void aSettingsFileLeftAloneIsSaidOnceOnStandardError_data();
    void aSettingsFileLeftAloneIsSaidOnceOnStandardError();
};

// Qt Test runs this before the other tests. The rows that call readCommandLine in this process
// expect texts with "haventide-editor" and "1.2" in them, and here the editor's own main does not
// run to set the two.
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
    // After -- a leading dash no longer makes an option, so "-odd.gam" arrives as the save's name.
    QTest::newRow("a save named like an option, after --")
        << QStringList{"--", "-odd.gam"} << "-odd.gam" << -1 << "";
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << "haventide-editor 1.2\n";
    QTest::newRow("-v") << QStringList{"-v"} << "" << 0 << "haventide-editor 1.2\n";
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << "[SAVE.gam]";
    // Help wins over the save: the status is 0 and saveFile stays empty although a.gam was given.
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
    // The first entry stands for the program's name, as in QCoreApplication::arguments(), and is
    // not taken for a save.
    const CommandLine command = readCommandLine(QStringList{"haventide-editor"} + arguments);
    // exitStatus holds no value when the editor is to start; -1 stands for that in the table,
    // since the statuses expected there are 0 and 2.
    QCOMPARE(command.exitStatus.value_or(-1), status);
    QCOMPARE(command.saveFile, saveFile);
    // A row's output that ends in a newline is the whole text and must match exactly; without one
    // it is a piece to be found, as "[SAVE.gam]" is in the help text. Dropping the final newline
    // from a row therefore loosens its check.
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
    // The version is compared whole. The help is compared only by its beginning, because the
    // program's path follows "Usage: " and differs between builds.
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
    // The message has to come on standard error and standard output has to stay empty; the last
    // check also rules out a window, whose HELP page would be printed there.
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
    // Three things in a fixed order: the style, the readme with its CR LF ends turned into plain
    // line ends, and the towns. The towns come from the save, so this last line is what proves
    // that a.gam was loaded.
    QCOMPARE(QString::fromUtf8(run.out),
             QString::fromUtf8("style: windows\nhelp text\nof the test\ntowns: Nordhafen, "
                               "S\u00fcdmark, Kaltenbruck\n"));
}

void CommandLineTest::aSaveAtStartIsLoadedAsTheLoadDialogLoadsIt_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<bool>("relative");
    QTest::newRow("a save, its whole path") << buildSave().bytes << false;
    QTest::newRow("a save, its name in the working folder") << buildSave().bytes << true;
}

void CommandLineTest::aSaveAtStartIsLoadedAsTheLoadDialogLoadsIt() {
    QFETCH(QByteArray, save);
    QFETCH(bool, relative);
    QStringList expected;
    {
        // The inner block destroys this fixture and its window before the second one is made, so
        // only the text lines outlive it. Both folders are replaced by FOLDER, as each fixture has
        // a temporary folder of its own.
        EditorFixture chosen(save); // loaded through the Load dialog
        expected = shown(chosen).replaceInStrings(chosen.dir.path(), "FOLDER");
    }
    // With false the fixture leaves the save unloaded, so what shown() reports below comes from
    // loadAsChosen alone.
    EditorFixture started(save, false);
    // The relative row works only while the working folder is the fixture's. It is held to the
    // same expected lines as the whole path, so the image's source path and the Load dialog's
    // start must both come out as the full path.
    started.form->loadAsChosen(relative ? "test.gam" : started.savePath());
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
    QTest::newRow("a file with no section of a save") << "no section";
}

// The kind "missing" matches none of the branches, so nothing is made at the path. The fifo
// matters because a plain open for reading waits until somebody writes, which would hang the
// editor at start; it has to be refused like the others.
void CommandLineTest::aRefusedSaveAtStartIsToldAndChangesNothing() {
    QFETCH(QString, kind);
    EditorFixture f(buildSave().bytes, false);
    const QString path = f.path("refused.gam");
    if (kind == "fifo")
        HAVENTIDE_MAKE_FIFO(path);
    else if (kind == "folder")
        QVERIFY(QDir(f.dir.path()).mkdir("refused.gam"));
    else if (kind == "too long")
        QVERIFY(writeFile(path, QByteArray(TSaveImage::Capacity + 1, 'x')));
    else if (kind == "no section")
        QVERIFY(writeFile(path, QByteArray(3000, 'x')));
    f.form->loadAsChosen(path);
    QCOMPARE(f.dialogs.texts(), QStringList{"ERROR !! Can not open file !"});
    // A failed QCOMPARE returns from the test, so this line is reached only when there was exactly
    // the one message.
    QCOMPARE(f.dialogs.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(f.form->save->isHidden());
    QCOMPARE(f.form->Labelstatus->text(), "");
    QCOMPARE(f.form->image().length(), 0);
    for (const char* name : Pickers)
        QCOMPARE(f.find<TPicker>(name)->count(), 0);
    // The name stays chosen, as after a choice in the dialog.
    QCOMPARE(whereTheLoadDialogStarts(f), path);
}

// The rows pin down which arguments Qt takes, in which order and under which platform. The
// platform column is the value QT_QPA_PLATFORM would have, possibly a list such as "wayland;xcb";
// a -platform among the arguments changes it on the way. byQt is false where Qt would have to load
// a plugin that needs a display, and such rows rest on the table alone.
void CommandLineTest::qtOptionsAreTakenAsQtTakesThem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // the one Qt starts from
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("byQt"); // Qt can start here (offscreen at the end) and is asked too
    const QString x = "xcb", o = "offscreen";
    const QStringList none;
    QTest::newRow("-platform, a save")
        << QStringList{"-platform", o, "a.gam"} << x << QStringList{"a.gam"} << true;
    QTest::newRow("--platform, after --help")
        << QStringList{"--help", "--platform", o} << x << QStringList{"--help"} << true;
    QTest::newRow("the window's")
        << QStringList{"-qwindowgeometry", "800x600", "-qwindowtitle", "T",
                       "-qwindowicon",     "i.png",   "a.gam"}
        << o << QStringList{"a.gam"} << true;
    QTest::newRow("the plugins'") << QStringList{"-platformpluginpath",
                                                 "/nowhere",
                                                 "-platformtheme",
                                                 "none",
                                                 "-plugin",
                                                 "p",
                                                 "-v"}
                                  << o << QStringList{"-v"} << true;
    QTest::newRow("styles") << QStringList{"-style",       "Fusion", "-style=Windows",
                                           "--stylesheet", "x.qss",  "-stylesheet=y.qss",
                                           "a.gam"}
                            << o << QStringList{"a.gam"} << true;
    QTest::newRow("the flags") << QStringList{"-reverse",     "--reverse", "-widgetcount",
                                              "-testability", "-qdevel",   "-qdebug",
                                              "a.gam"}
                               << o << QStringList{"a.gam"} << true;
    QTest::newRow("a session, the QML debugger")
        << QStringList{"-session", "s", "-qmljsdebugger=port:1", "-qmljsdebugger", "port:2"} << o
        << none << true;
    // X11's options count while the platform read so far is xcb. Here -geometry, -title and --icon
    // stand before -platform offscreen and are taken; in the next row -geometry comes after it,
    // and both it and its value stay.
    QTest::newRow("X11's, while the platform is xcb")
        << QStringList{"-geometry", "1x1", "-title", "T", "--icon", "i", "-platform", o, "a.gam"}
        << x << QStringList{"a.gam"} << true;
    QTest::newRow("X11's, after -platform offscreen")
        << QStringList{"-platform", o, "-geometry", "1x1", "a.gam"} << x
        << QStringList{"-geometry", "1x1", "a.gam"} << true;
    QTest::newRow("X11's, starting offscreen")
        << QStringList{"-title", "T"} << o << QStringList{"-title", "T"} << true;
    // A list that merely contains xcb is not enough for X11's options, so -geometry stays. The xcb
    // plugin's own -display, two rows further down, is taken under the same list.
    QTest::newRow("X11's, Wayland first") << QStringList{"-geometry", "1x1"} << "wayland;xcb"
                                          << QStringList{"-geometry", "1x1"} << false;
    QTest::newRow("the xcb plugin's")
        << QStringList{"-display", ":1", "-name", "n", "--visual", "0x21", "-nograb", "-dograb"}
        << x << none << false;
    QTest::newRow("the xcb plugin's, after Wayland")
        << QStringList{"-display", ":1", "a.gam"} << "wayland;xcb" << QStringList{"a.gam"} << false;
    // The plugin's name is matched without regard to case, and without what follows the colon.
    QTest::newRow("the xcb plugin's, named with options")
        << QStringList{"-platform", "XCB:nodpi", "-display", ":1"} << o << none << false;
    // Unlike -geometry, -display is not taken on the strength of the platform at its place: it
    // belongs to the plugin, and by the end of the arguments the platform is offscreen, so xcb is
    // never loaded and the option stays.
    QTest::newRow("the xcb plugin's, xcb not loaded")
        << QStringList{"-display", ":1", "-platform", o, "a.gam"} << x
        << QStringList{"-display", ":1", "a.gam"} << true;
    QTest::newRow("the xcb plugin's, the last alone")
        << QStringList{"-display", ":1", "-name"} << x << QStringList{"-name"} << false;
    // Without a value -style stays in the list, while -qwindowtitle in the next row is removed
    // even when nothing follows it.
    QTest::newRow("-style, the last alone")
        << QStringList{"a.gam", "-style"} << o << QStringList{"a.gam", "-style"} << true;
    QTest::newRow("-qwindowtitle, the last alone")
        << QStringList{"-qwindowtitle"} << o << none << true;
    QTest::newRow("a value that looks like an option")
        << QStringList{"-qwindowtitle", "--help", "a.gam"} << o << QStringList{"a.gam"} << true;
    // Two passes show here. The first removes -platform and offscreen, which leaves "-style
    // a.gam"; the second then takes a.gam as the style's name, so nothing is left, not even the
    // save.
    QTest::newRow("the platform's first: -style takes what follows them")
        << QStringList{"-style", "-platform", o, "a.gam"} << x << none << true;
    // The window title is read in the first pass and swallows "-qmljsdebugger" as its text. The
    // debugger option is therefore gone before its own turn, and "x" remains as an ordinary
    // argument.
    QTest::newRow("the platform's first: -qmljsdebugger is a title")
        << QStringList{"-qwindowtitle", "-qmljsdebugger", "x", "a.gam"} << o
        << QStringList{"x", "a.gam"} << true;
    // -reverse is struck out first, so -stylesheet finds nothing after it and stays as an option
    // without a value.
    QTest::newRow("-reverse before -stylesheet")
        << QStringList{"-stylesheet", "-reverse"} << o << QStringList{"-stylesheet"} << true;
    // Qt does not treat -- as an end of options: -reverse behind it is still taken, and the --
    // itself is left for the editor's own parser.
    QTest::newRow("-- ends nothing")
        << QStringList{"--", "-reverse", "a.gam"} << o << QStringList{"--", "a.gam"} << true;
    // Names must match exactly after one or two dashes, with the same case, and flags take no "="
    // value.
    QTest::newRow("not quite Qt's")
        << QStringList{"---reverse", "-reverse=1", "-Reverse", "-widgetcount=1", "-psn_1", "-"} << o
        << QStringList{"---reverse", "-reverse=1", "-Reverse", "-widgetcount=1", "-psn_1", "-"}
        << true;
}

void CommandLineTest::qtOptionsAreTakenAsQtTakesThem() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QStringList, left);
    QFETCH(bool, byQt);
    QCOMPARE(withoutQtOptions(QStringList{"haventide-editor"} + arguments, platform),
             QStringList{"haventide-editor"} + left);
    if (!byQt) return; // the xcb plugin would need a display
    QTemporaryDir dir;
    QProcessEnvironment env = withoutDisplay(dir.path());
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert(TellWhatQtLeaves, "1");
    // Starts this same test program again; the variable set above makes its main go to
    // tellWhatQtLeaves. The expected column is thus checked against the Qt in use as well as
    // against withoutQtOptions, and a Qt that takes its options differently shows up here.
    const EditorRun qt =
        runProgram(QCoreApplication::applicationFilePath(), arguments, env, dir.path());
    QVERIFY2(qt.status == 0, qt.err.constData());
    QStringList leftByQt;
    for (const QByteArray& argument : qt.out.split('\0'))
        leftByQt.append(QString::fromLocal8Bit(argument));
    // "a\0b\0" splits into "a", "b" and an empty piece. With no arguments left the output is empty
    // and splits into one empty piece, so removing the last entry is right there too and gives an
    // empty list.
    leftByQt.removeLast(); // after the last NUL
    QCOMPARE(leftByQt, left);
}

void CommandLineTest::helpVersionAndWrongArgumentsNeedNoDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // what it begins with, or all of it with a newline last
    QTest::addColumn<QString>("err"); // all of it
    // The program as it was started, in the system's separators.
    const QString usage =
        "Usage: " + QDir::toNativeSeparators(HAVENTIDE_EDITOR) + " [options] [SAVE.gam]";
    const QString version = "haventide-editor 1.2\n";
    // Builds the whole text expected on standard error, which the test compares exactly; anything
    // else printed there, such as a complaint about the display, fails the row.
    const auto wrong = [](const QString& what) {
        return "haventide-editor: " + what +
               "\nTry 'haventide-editor --help' for more information.\n";
    };
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("-h, with a save") << QStringList{"-h", "a.gam"} << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("--no-such-option")
        << QStringList{"--no-such-option"} << 2 << "" << wrong("Unknown option 'no-such-option'.");
    QTest::newRow("two saves") << QStringList{"a.gam", "b.gam"} << 2 << ""
                               << wrong("only one save file can be opened, 2 were given: "
                                        "a.gam b.gam");
    QTest::newRow("-platform offscreen --help")
        << QStringList{"-platform", "offscreen", "--help"} << 0 << usage << "";
#ifdef Q_OS_UNIX // the xcb plugin's and X11's options are no options on Windows
    // -display and its value have to be gone before the editor's own options are read; otherwise
    // this would end with status 2 for an unknown option instead of printing the version.
    QTest::newRow("a display that is not there, --version")
        << QStringList{"-display", ":99", "--version"} << 0 << version << "";
    QTest::newRow("styles and X11's, --version")
        << QStringList{"-style",    "Fusion",  "-reverse", "-stylesheet", "x.qss",
                       "-geometry", "800x600", "-title",   "T",           "--version"}
        << 0 << version << "";
#endif
    QTest::newRow("-platform offscreen, an unknown option")
        << QStringList{"-platform", "offscreen", "-x", "a.gam"} << 2 << ""
        << wrong("Unknown option 'x'.");
}

void CommandLineTest::helpVersionAndWrongArgumentsNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(fillFolder(dir));
    QProcessEnvironment env = withoutDisplay(dir.path());
    env.insert("HAVENTIDE_EDITOR_SMOKE_TEST", "1");
    const EditorRun editor = runProgram(HAVENTIDE_EDITOR, arguments, env, dir.path());
    // Checked ahead of the exact status so that a -1 is reported together with what the program
    // wrote on standard error, not as a bare difference of numbers.
    QVERIFY2(editor.status != -1, editor.err.constData());
    QCOMPARE(editor.status, status);
    if (out.endsWith('\n'))
        QCOMPARE(QString::fromLocal8Bit(editor.out), out);
    else
        QVERIFY2(editor.out.startsWith(out.toLocal8Bit()), editor.out.constData());
    // Compared whole, also for help and version, where it must be empty: these have to end without
    // a word about the missing display.
    QCOMPARE(QString::fromLocal8Bit(editor.err), err);
}

void CommandLineTest::qtOptionsWithASaveStillLoadIt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("style"); // the one the window is drawn in
    QTest::newRow("-platform offscreen")
        << QStringList{"-platform", "offscreen", "a.gam"} << "windows";
    QTest::newRow("the save first") << QStringList{"a.gam", "--platform", "offscreen"} << "windows";
#ifdef Q_OS_UNIX // X11's options are no options on Windows
    // -geometry stands ahead of -platform offscreen on purpose: after it the option would no
    // longer be Qt's and the editor would refuse it. STYLE is a placeholder for a path known only
    // when the test runs.
    QTest::newRow("styles, the window's, X11's before the platform")
        << QStringList{"-geometry",
                       "640x480",
                       "-platform",
                       "offscreen",
                       "-style",
                       "Fusion",
                       "-reverse",
                       "-stylesheet=STYLE",
                       "-qwindowgeometry",
                       "800x600",
                       "-qwindowtitle",
                       "T",
                       "a.gam"}
        << ""; // Qt's style of a style sheet, around Fusion, has no name of its own
#endif
    QTest::newRow("a save named like an option, after --")
        << QStringList{"-platform", "offscreen", "--", "-odd.gam"} << "windows";
}

void CommandLineTest::qtOptionsWithASaveStillLoadIt() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, style);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("readme"), "help text\r\n"));
    QVERIFY(writeFile(dir.filePath("a.gam"), buildSave().bytes));
    QVERIFY(writeFile(dir.filePath("-odd.gam"), buildSave().bytes));
    QVERIFY(writeFile(dir.filePath("style.qss"), "QWidget { }\n"));
    // The match is case-sensitive, so only the placeholder in "-stylesheet=STYLE" becomes the
    // path; "-style" and "-stylesheet" themselves are untouched.
    arguments.replaceInStrings("STYLE", dir.filePath("style.qss"));
    QProcessEnvironment env = withoutDisplay(dir.path());
    env.insert("HAVENTIDE_EDITOR_SMOKE_TEST", "1");
    const EditorRun editor = runProgram(HAVENTIDE_EDITOR, arguments, env, dir.path());
    QVERIFY2(editor.status != -1, editor.err.constData());
    QCOMPARE(editor.status, 0);
    // The style's name is put in by replacing "fusion", which occurs once in the text. An empty
    // name leaves "style: " with nothing behind it. The towns show that the save was still loaded
    // after Qt's options were removed.
    QCOMPARE(QString::fromUtf8(editor.out),
             QString::fromUtf8("style: fusion\nhelp text\ntowns: Nordhafen, S\u00fcdmark, "
                               "Kaltenbruck\n")
                 .replace("fusion", style));
}

void CommandLineTest::theStyleTheUserChoosesWins_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("override"); // QT_STYLE_OVERRIDE; empty: not set
    QTest::addColumn<QString>("style");    // the one the window is drawn in
    QTest::newRow("none chosen: the editor's own") << QStringList{} << ""
                                                   << "windows";
    QTest::newRow("-style NAME") << QStringList{"-style", "fusion"} << ""
                                 << "fusion";
    QTest::newRow("-style=NAME, in capitals") << QStringList{"-style=Fusion"} << ""
                                              << "fusion";
    QTest::newRow("--style NAME") << QStringList{"--style", "fusion"} << ""
                                  << "fusion";
    QTest::newRow("--style=NAME") << QStringList{"--style=fusion"} << ""
                                  << "fusion";
    // Qt reads its arguments from left to right, and a later -style replaces an earlier one
    // whichever form either has.
    QTest::newRow("the last of two") << QStringList{"-style", "windows", "-style=fusion"} << ""
                                     << "fusion";
    QTest::newRow("QT_STYLE_OVERRIDE") << QStringList{} << "Fusion"
                                       << "fusion";
    QTest::newRow("-style over QT_STYLE_OVERRIDE") << QStringList{"-style", "fusion"} << "windows"
                                                   << "fusion";
    QTest::newRow("a style Qt does not know: the editor's own")
        << QStringList{"-style", "no-such-style"} << ""
        << "windows";
    // Here -style comes last and so has no value. Qt leaves it alone, and behind -- the editor
    // reads it as a file name; the test writes a save of that name for it to load.
    QTest::newRow("-style as the save's name, after --") << QStringList{"--", "-style"} << ""
                                                         << "windows";
}

// Qt's -style option, in each form Qt takes, and QT_STYLE_OVERRIDE give the window the style
// the user chose instead of the editor's classic one.
void CommandLineTest::theStyleTheUserChoosesWins() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, override);
    QFETCH(QString, style);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("readme"), "help\r\n"));
    QVERIFY(writeFile(dir.filePath("-style"), buildSave().bytes));
    QProcessEnvironment env = withoutDisplay(dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HAVENTIDE_EDITOR_SMOKE_TEST", "1");
    // Clears a value inherited from the tester's environment, which would otherwise change the
    // rows that expect the editor's own style.
    env.remove("QT_STYLE_OVERRIDE");
    if (!override.isEmpty()) env.insert("QT_STYLE_OVERRIDE", override);
    const EditorRun editor = runProgram(HAVENTIDE_EDITOR, arguments, env, dir.path());
    QCOMPARE(editor.status, 0);
    // Only the first line carries the style; the help and towns after it are left to the other
    // tests.
    QCOMPARE(QString::fromUtf8(editor.out.left(editor.out.indexOf('\n'))), "style: " + style);
}

void CommandLineTest::aSettingsFileLeftAloneIsSaidOnceOnStandardError_data() {
    QTest::addColumn<QString>("file"); // in the settings folder
    QTest::addColumn<QString>("kind"); // "none", "large" (100 MB), "link" (to a private file)
    QTest::newRow("no settings yet") << "haventide/haventide-editor.ini"
                                     << "none";
    QTest::newRow("a settings file of 100 MB") << "haventide/haventide-editor.ini"
                                               << "large";
    QTest::newRow("Qt's dialog state a link") << "QtProject.conf"
                                              << "link";
}

// A whole run with a save named on the command line, its settings in a folder of the test.
void CommandLineTest::aSettingsFileLeftAloneIsSaidOnceOnStandardError() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    if (file.endsWith(".conf")) QSKIP("Qt's dialog keeps its state in the registry on Windows");
#endif
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("readme"), "help\r\n"));
    QVERIFY(writeFile(dir.filePath("a.gam"), buildSave().bytes));
    const QString settings = dir.filePath("settings"), real = settings + '/' + file;
    // Makes the settings folder and its subfolder in one step, since the files written or linked
    // below need their folders to exist.
    QVERIFY(QDir(settings).mkpath("haventide"));
    // A valid entry whose folder is not the save's, so that the checks at the end can tell an
    // untouched file from one the editor has rewritten.
    const QByteArray line = "[load]\nlastFolder=" + settings.toUtf8() + "\n";
    if (kind == "large") {
        QVERIFY(writeFile(real, line));
        // The file keeps its valid first line and only grows behind it, so its size is the one
        // thing that sets it apart from a normal settings file.
        QVERIFY(QFile(real).resize(100'000'000)); // sparse where the file system can
    }
    if (kind == "link") {
        QVERIFY(writeFile(dir.filePath("private"), line));
        QVERIFY(QFile::link(dir.filePath("private"), real));
    }
    QProcessEnvironment env = withoutDisplay(dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HAVENTIDE_EDITOR_SMOKE_TEST", "1");
    // XDG_CONFIG_HOME moves the settings folder on Unix and APPDATA on Windows. Both are set, so
    // the run does not touch the tester's own settings on either.
    env.insert("XDG_CONFIG_HOME", settings);
    env.insert("APPDATA", QDir::toNativeSeparators(settings));
    const EditorRun run = runProgram(HAVENTIDE_EDITOR, {"a.gam"}, env, dir.path());
    QVERIFY2(run.status == 0, run.err.constData());
#ifndef Q_OS_WIN // a window's program started from no console has no standard error there
    // The blank after the path keeps a longer file name that begins the same way from being
    // counted.
    const QByteArray said = QDir::toNativeSeparators(real).toUtf8() + ' ';
    // Together the two counts say that this file is named once and that no other file is reported:
    // the path occurs once, and so does the phrase in the whole output.
    QCOMPARE(run.err.count(said), kind == "none" ? 0 : 1);
    QCOMPARE(run.err.count("leaves it alone"), kind == "none" ? 0 : 1);
#endif
    // This is the editor's own settings file in every row. In the "link" row the file left alone
    // is Qt's, so this one is expected to be written as usual.
    QFile ini(settings + "/haventide/haventide-editor.ini");
    if (kind == "large") QCOMPARE(ini.size(), 100'000'000);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The save's folder is kept, but not in a file left alone.
    const QByteArray kept = ini.read(512), folder = "lastFolder=" + dir.path().toUtf8();
    // The line end is part of the search. The "large" file still holds "lastFolder=" with the
    // settings folder, which lies inside the save's folder and so begins with the same text;
    // without the line end it would pass for the save's folder. The second form is for files
    // written with CR LF.
    QCOMPARE(kept.contains(folder + '\n') || kept.contains(folder + "\r\n"), kind != "large");
    if (kind == "link") {
        // The link must still be a link to the same file, and the file behind it unchanged: saving
        // through it would alter the target, and saving by renaming a new file into place would
        // replace the link.
        QCOMPARE(QFile::symLinkTarget(real), dir.filePath("private"));
        QFile target(dir.filePath("private"));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), line);
    }
}

// Written out instead of QTEST_MAIN because the variable has to be looked at before any
// QApplication exists: tellWhatQtLeaves makes its own and needs argc and argv as they were given,
// before Qt has struck anything out of them.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(TellWhatQtLeaves)) return tellWhatQtLeaves(argc, argv);
    // As QTEST_MAIN does.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    CommandLineTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_commandline.moc"
