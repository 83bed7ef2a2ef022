// What haventide-cli tells of itself: each command's help as paragraphs, the help options it
// offers, and the words of the shell's completion that come from a save.
#include "cli/CommandContext.h"
#include "tests/cli/CliRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace clitest;

namespace {

// The lines of a command's help between its usage line and "Options:".
QStringList descriptionLines(const QString& help) {
    // The separator takes the newline before "Options:" with it, so a blank line that ends the
    // description stays as one empty last element: "Usage: x\nText.\n\nOptions:\n..." gives
    // "Usage: x", "Text." and "". helpFitsTheTerminal relies on that element. Without an
    // "Options:" line the whole help comes back.
    QStringList lines = help.section("\nOptions:\n", 0, 0).split('\n');
    lines.removeFirst(); // the usage line
    return lines;
}

} // namespace

// Qt Test runs a slot that has a _data partner once for each row of that table. QFETCH finds a
// column by its name and type, so a change to a column has to be made in both functions.
class CliHelpTest : public QObject {
    Q_OBJECT
private slots:
    void helpParagraphs_data();
    void helpParagraphs();
    void helpReadsAsParagraphs_data();
    void helpReadsAsParagraphs();
    void helpFitsTheTerminal_data();
    void helpFitsTheTerminal();
    void labelsAreWhatSetTakes();
    void completionFromTheSave_data();
    void completionFromTheSave();
};

void CliHelpTest::helpParagraphs_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");
    const QString word(20, u'w'), longWord(90, u'L');
    const QString fourWords = QStringList(4, word).join(u' '); // 83 characters
    QTest::newRow("short") << "Tells the size."
                           << "Tells the size.";
    // Three words take 3 * 20 + 2 = 62 characters; the fourth would make 83, so it goes to the
    // next line.
    QTest::newRow("wrapped at 79") << fourWords << QStringList(3, word).join(u' ') + '\n' + word;
    // 39 + 1 + 39 characters reach the limit exactly and must stay on one line; the " z" added
    // below would make 81 and wraps. An off-by-one in the limit fails here.
    const QString full = QString(39, u'x') + ' ' + QString(39, u'y'); // 79 characters
    QTest::newRow("79 fill a line") << full + " z" << full + "\nz";
    QTest::newRow("paragraphs") << "First topic.\n\nSecond topic."
                                << "First topic.\n\nSecond topic.";
    QTest::newRow("each paragraph wrapped")
        << fourWords + "\n\n" + fourWords
        << QStringList(2, QStringList(3, word).join(u' ') + '\n' + word).join("\n\n");
    QTest::newRow("line breaks and runs of blanks within a paragraph") << "one\ntwo   three"
                                                                       << "one two three";
    // 90 characters fit on no line: the word is neither cut nor joined to its neighbours, so "a"
    // ends its line early and "b" starts a new one.
    QTest::newRow("a word longer than a line stands alone") << "a " + longWord + " b"
                                                            << "a\n" + longWord + "\nb";
    // Shown equals description: the indented lines keep their leading blanks and their line break,
    // where the unindented "one\ntwo" above is joined.
    QTest::newRow("an example as it is written")
        << "Example:\n\n  haventide-cli set SAVE 'ship[1].owner=Pirat'\n  next line"
        << "Example:\n\n  haventide-cli set SAVE 'ship[1].owner=Pirat'\n  next line";
}

void CliHelpTest::helpParagraphs() {
    QFETCH(QString, description);
    QFETCH(QString, shown);
    // The leading :: is needed, as the slot of the same name would otherwise hide the function
    // under test.
    QCOMPARE(::helpParagraphs(description), shown);
}

void CliHelpTest::helpReadsAsParagraphs_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("starts"); // how each paragraph begins
    QTest::newRow("info") << "info" << QStringList{"Tells the size", "Exit status: 0 a save"};
    QTest::newRow("dump") << "dump" << QStringList{"Writes every record"};
    QTest::newRow("diff") << "diff"
                          << QStringList{"Tells what differs", "Either may be a version",
                                         "Exit status: 0 the same"};
    QTest::newRow("check") << "check"
                           << QStringList{"Tells what a Load would tell",
                                          "Values that no page sets", "Exit status: 0 no"};
    QTest::newRow("versions") << "versions"
                              << QStringList{"Lists the versions kept", "They are kept in"};
    QTest::newRow("restore") << "restore" << QStringList{"Writes version N", "Tells the changes"};
}

void CliHelpTest::helpReadsAsParagraphs() {
    QFETCH(QString, command);
    QFETCH(QStringList, starts);
    const Run help = cli({command, "--help"});
    QCOMPARE(help.status, 0);
    // Trimming drops the blank line at the end, which would otherwise stay on the last paragraph.
    // Empty parts are kept so that surplus blank lines between paragraphs raise the count and fail
    // the comparison below.
    const QStringList paragraphs =
        descriptionLines(help.out).join('\n').trimmed().split("\n\n", Qt::KeepEmptyParts);
    // Compared before the loop, as QCOMPARE leaves the slot on failure and so keeps paragraphs[i]
    // within the list.
    QCOMPARE(paragraphs.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        QVERIFY2(paragraphs[i].startsWith(starts[i]), qPrintable(paragraphs[i]));
}

void CliHelpTest::helpFitsTheTerminal_data() {
    QTest::addColumn<QString>("command");
    // The rows come from the program's own list, so a command added there is tested without a
    // change here.
    for (const QString& command : commandNames())
        QTest::newRow(qPrintable(command)) << command;
}

// Every command's help in lines of at most 79 characters, its description ended by one blank
// line; the one help option offered, as no command takes Qt's own options.
void CliHelpTest::helpFitsTheTerminal() {
    QFETCH(QString, command);
    const Run help = cli({command, "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith("Usage: haventide-cli " + command + " [options]"),
             qPrintable(help.out));
    const QStringList description = descriptionLines(help.out);
    // Guards the index size() - 2 below.
    QVERIFY(description.size() >= 2);
    QCOMPARE(description.last(), QString());
    // With the last line empty and the one before it not, exactly one blank line ends the
    // description.
    QVERIFY2(!description[description.size() - 2].isEmpty(), qPrintable(help.out));
    // The usage line is skipped, so its length is not limited.
    for (const QString& line : help.out.split('\n').mid(1))
        QVERIFY2(line.size() <= 79, qPrintable(line));
    // The blank after --help keeps "--help-all" from matching, and the line break before -h allows
    // no other name of the option ahead of it.
    QVERIFY2(help.out.contains("\n  -h, --help ") && !help.out.contains("help-all"),
             qPrintable(help.out));
    const Run all = cli({command, "--help-all"});
    QCOMPARE(all.status, 2);
    QCOMPARE(all.out, QString());
    QCOMPARE(all.err, QString("haventide-cli: Unknown option 'help-all'.\n"));
}

// The labels that the completion offers, each put into an assignment as set reads it, name
// their own ship, in double quotes where set would read numbers, every ship or a filter; a
// label that two ships have and one with a line break are not offered.
void CliHelpTest::labelsAreWhatSetTakes() {
    QTemporaryDir dir;
    SavePlan plan;
    // Entries count from 1: the two Seeadler are ships 2 and 3, the name with the line break is
    // ship 6.
    plan.ships = {"7",           "Seeadler", "Seeadler",  "\"Ahoi\"", "Graue Gans",
                  "Zeile\nzwei", "Kap'n $1", "Kurs=Nord", "*",        "2-3"};
    QVERIFY(writeFile(dir.filePath("test.gam"), buildSave(plan).bytes));
    const Run labels = cli({"--complete", "labels", "ship", dir.filePath("test.gam")});
    QCOMPARE(labels.status, 0);
    const QStringList offered = labels.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(offered, (QStringList{"\"7\"", "\"\"Ahoi\"\"", "Graue Gans", "Kap'n $1",
                                   "\"Kurs=Nord\"", "\"*\"", "\"2-3\""}));
    // Runs parallel to offered, whose seven labels the comparison above has settled; 2, 3 and 6
    // are left out.
    const int ships[] = {1, 4, 5, 7, 8, 9, 10};
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const Run set = cli(
            {"set", dir.filePath("test.gam"), "--dry-run", "ship[" + offered[i] + "].cannons=99"});
        QCOMPARE(set.status, 0);
        // The blank after the number tells ship 1 from ship 10. The label "7" in quotes must reach
        // ship 1, which bears that name, and not the seventh entry.
        QVERIFY2(set.out.startsWith(QString("ship %1 ").arg(ships[i])), qPrintable(set.out));
    }
}

void CliHelpTest::completionFromTheSave_data() {
    QTest::addColumn<QStringList>("what"); // @ the test's save
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("words"); // in the order the program prints them
    // For calls that succeed, with status 0; the refused ones below build their rows themselves.
    const auto row = [](const char* name, const QStringList& what, const QStringList& words) {
        QTest::newRow(name) << what << 0 << words;
    };
    row("ships", {"labels", "ship", "@"}, {"Seeadler", "Morgenwind", "Graue Gans"});
    row("kontors by their town", {"labels", "kontor", "@"},
        {"Nordhafen", "S\u00fcdmark", "Kaltenbruck"});
    row("players", {"labels", "player", "@"}, {"Henrike", "Jost", "Marten", "Wiebke"});
    // A save that cannot be found is no error here: status 0, no words and nothing on stderr.
    row("no such save", {"labels", "ship", "@.none"}, {});
    // The values rows pass no save, as kind and field alone settle the words.
    row("a ship's owners", {"values", "ship", "owner"},
        {"Player 0", "Player 1", "Player 2", "Player 3", "Trader", "Pirat"});
    row("a flag", {"values", "player", "allBuildings"}, {"true", "false"});
    row("a number with both buttons", {"values", "kontor", "Holz"}, {"max", "min"});
    row("a number with one button", {"values", "ship", "energy"}, {"max"});
    row("a number without", {"values", "castle", "area1.training"}, {});
    // An unknown kind or field and a wrong number of arguments give status 2, unlike the missing
    // save above.
    for (const QStringList& wrong : QList<QStringList>{{"labels", "boat", "@"},
                                                       {"labels", "ship"},
                                                       {"labels", "ship", "@", "@"},
                                                       {"values", "ship", "frob"},
                                                       {"values", "boat", "owner"},
                                                       {"values", "ship"}})
        QTest::addRow("refused: %s", qPrintable(wrong.join(' '))) << wrong << 2 << QStringList{};
}

void CliHelpTest::completionFromTheSave() {
    QFETCH(QStringList, what);
    QFETCH(int, status);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("test.gam"), knownSave().bytes));
    // Replaces the @ inside longer words too, so "@.none" becomes the save's path with ".none"
    // added, a file never written.
    what.replaceInStrings("@", dir.filePath("test.gam"));
    const Run run = cli(QStringList{"--complete"} + what);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), words);
    // Ties the two together: an error text must come with status 2 and must not come with status
    // 0.
    QCOMPARE(run.err.isEmpty(), status == 0);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CliHelpTest)
#include "tst_clihelp.moc"
