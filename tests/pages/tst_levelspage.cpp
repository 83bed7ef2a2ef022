// The Levels page as a user meets it: Load Game.Dat through the real file dialog, edits typed
// into the memo, Save Game.Dat; then the bytes of the files, and of the versions kept.
#include "save/files/RealFile.h"
#include "save/versions/VersionStore.h"
#include "settings/SettingsText.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "toolkit/VersionsDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

namespace {

// Counted from 0, as tabRect() expects.
constexpr int LevelsTab = 5;

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike; tests that care use QFile::exists() as well.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries count too, so that a temporary file with a leading dot left by a save would show
// up in a comparison.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The editor with its Levels page open, no save file loaded.
class LevelsFixture : public EditorFixture {
public:
    // Opens the page by a click on its tab, as a user does. The form comes from the base class, so
    // it is ready before this body runs.
    LevelsFixture() {
        QTabBar* tabs = form->TabbedNotebook1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(LevelsTab).center());
        memo = find<QPlainTextEdit>("Memo1");
    }
    // The answer is laid down before the click that opens the dialog. The path need not exist:
    // tests also confirm names of missing files.
    void loadGameDat(const QString& path) {
        dialogs.chooseFile(path);
        QTest::mouseClick(find<QPushButton>("Buttonmissions"), Qt::LeftButton);
    }
    // Opens the same dialog and leaves it without a name; the dialog is still recorded in
    // fileDialogs.
    void cancelLoad() {
        dialogs.cancelFile();
        QTest::mouseClick(find<QPushButton>("Buttonmissions"), Qt::LeftButton);
    }
    // Asks for no name: the page writes to the file confirmed in the last Load dialog.
    void saveGameDat() {
        QTest::mouseClick(find<QPushButton>("Buttonsavegamedat"), Qt::LeftButton);
    }
    // Clicks into the memo and types at its very start.
    void typeAtStart(const QString& text) {
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // The click puts the cursor wherever the text lies under it; Ctrl+Home then brings it to
        // the start whatever the memo holds.
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        type(text);
    }
    // Types `text` key by key; characters beyond ASCII arrive as a keyboard layout sends them,
    // as key events that carry the character.
    void type(const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(memo, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    // Line breaks come back as a plain \n here whatever the file used, so breaks can only be
    // checked in the saved bytes.
    QString memoText() const { return memo->toPlainText(); }

    QPlainTextEdit* memo;
};

// The user's data folder, where the versions are kept, pointed at a folder of the test while
// it lives, and back at the one before after it.
class DataFolder {
public:
    // The variable belongs to the whole process, so one of these must be created before the editor
    // and the store that are to use it. Declared first in a test, it is also destroyed last, after
    // the editor.
    DataFolder() : before_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    }
    ~DataFolder() { qputenv("XDG_DATA_HOME", before_); }
    // A copy would put the old value back a second time, possibly while the other object is still
    // in use.
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    QTemporaryDir folder;

private:
    QByteArray before_;
};

// The page's messages as the error report shows them, each with its full stop.
QString cannotOpen(const QString& path) {
    return QString::fromUtf8("Datei %1 kann nicht geöffnet werden.").arg(path);
}
QString cannotCreate(const QString& path) {
    return QString("Datei %1 kann nicht erstellt werden.").arg(path);
}

} // namespace

// Each test works in the temporary folder of its own fixture and checks files there, so the tests
// do not depend on each other's order.
class LevelsPageTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndPlaces_data();
    void captionsAndPlaces();
    void loadAndSaveKeepAllButLineBreaks_data();
    void loadAndSaveKeepAllButLineBreaks();
    void volumeEditChangesOnlyThatText();
    void cancelKeepsTextAndTarget();
    void secondFileReplacesTheFirst();
    void missingFileReportedThenCreatedBySave();
    void capacity_data();
    void capacity();
    void saveBeforeAnyConfirmedNameWritesNothing_data();
    void saveBeforeAnyConfirmedNameWritesNothing();
    void saveThatCannotCreateWritesNothing();
    void saveOverAFolderWritesNothing();
    void saveKeepsTheFileAsItWasAsAVersion_data();
    void saveKeepsTheFileAsItWasAsAVersion();
    void aVersionIsRestoredIntoTheMemo();
};

// Texts are compared exactly, with the blanks at the end of "Change 2 .value after " and "Volume
// to "; places are relative to the parent widget.
void LevelsPageTest::captionsAndPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("Label26") << "Label26"
                             << "For enable all levels" << QPoint(20, 20);
    QTest::newRow("Label27") << "Label27"
                             << "press button and select" << QPoint(20, 49);
    QTest::newRow("Label28") << "Label28"
                             << "GAME.DAT" << QPoint(59, 79);
    QTest::newRow("Buttonmissions") << "Buttonmissions"
                                    << "Load Game.Dat" << QPoint(39, 108);
    QTest::newRow("Label29") << "Label29"
                             << "Change 2 .value after " << QPoint(20, 158);
    QTest::newRow("Label30") << "Label30"
                             << "Volume to " << QPoint(20, 187);
    QTest::newRow("Label32") << "Label32"
                             << "-579" << QPoint(118, 187);
    QTest::newRow("Label31") << "Label31"
                             << "save now GAME.DAT" << QPoint(20, 226);
    QTest::newRow("Buttonsavegamedat") << "Buttonsavegamedat"
                                       << "Save Game.Dat" << QPoint(39, 266);
    QTest::newRow("Label33") << "Label33"
                             << "load HAVENTIDE again" << QPoint(28, 306);
}

void LevelsPageTest::captionsAndPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    LevelsFixture f;
    // Looked up as a QWidget because the rows mix labels and buttons. What is not a label is then
    // taken for a button, so a row for another kind of control would need its own branch.
    auto* control = f.find<QWidget>(name.toLatin1().constData());
    const QString shown = qobject_cast<QLabel*>(control)
                              ? qobject_cast<QLabel*>(control)->text()
                              : qobject_cast<QPushButton*>(control)->text();
    QCOMPARE(shown, text);
    QCOMPARE(control->pos(), place);
    QVERIFY2(control->width() >= control->sizeHint().width(), "caption cut");
    // geometry() is in the parent's coordinates, which is why it is compared with the parent's
    // rect() and not with its geometry().
    QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
    const QWidget* memo = f.memo;
    QVERIFY2(!control->geometry().intersects(memo->geometry()), "caption under the memo");
    QCOMPARE(memo->geometry(), QRect(236, 30, 297, 286));
    QVERIFY(memo->parentWidget()->rect().contains(memo->geometry()));
}

void LevelsPageTest::loadAndSaveKeepAllButLineBreaks_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("wraps"); // the first line must take more than one line on screen
    // Three breaks give four lines: the break at the end opens an empty last one, and saving
    // writes that break back as CR LF.
    QTest::newRow("LF only") << QByteArray("Level 1\nMusic 3\nVolume 80 12\n")
                             << QByteArray("Level 1\r\nMusic 3\r\nVolume 80 12\r\n") << 4 << false;
    // A file without a break at its end gets none on saving.
    QTest::newRow("CR only") << QByteArray("a\rb") << QByteArray("a\r\nb") << 2 << false;
    QTest::newRow("CR LF kept") << QByteArray("a\r\n\r\nb\r\n") << QByteArray("a\r\n\r\nb\r\n") << 4
                                << false;
    QTest::newRow("mixed") << QByteArray("a\nb\r\nc\rd") << QByteArray("a\r\nb\r\nc\r\nd") << 4
                           << false;
    // Includes bytes such as 0x81 that have no character in Windows-1252; they must survive the
    // way through the memo too.
    QByteArray high;
    for (int c = 0x80; c < 0x100; ++c)
        high.append(char(c));
    QTest::newRow("bytes from 0x80") << high + "\r\n" << high + "\r\n" << 2 << false;
    // 254 bytes on a single line. Byte 0xA0 is a hard case because Qt's toPlainText() turns a
    // no-break space into an ordinary space, so text taken from there would not give the byte
    // back.
    QByteArray others; // every byte but CR and LF, no-break space and NUL included
    for (int c = 0; c < 0x100; ++c)
        if (c != '\r' && c != '\n') others.append(char(c));
    QTest::newRow("every other byte") << others << others << 1 << false;
    QByteArray longLine;
    // 40 pieces of 15 characters make 600, far more than fits across the memo.
    while (longLine.size() < 600)
        longLine += "Volume 80 12 5 ";
    QTest::newRow("a long line wraps on screen only") << longLine + "\n"
                                                      << longLine + "\r\n"
                                                      << 2 << true;
}

void LevelsPageTest::loadAndSaveKeepAllButLineBreaks() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(int, lines);
    QFETCH(bool, wraps);
    LevelsFixture f;
    const QString path = f.path("GAME.DAT");
    QVERIFY(writeFile(path, file));
    f.loadGameDat(path);
    // Blocks are the lines of the text. Lines made by wrapping on screen are not counted here but
    // in the layout checked next, and they must add no break to the file.
    QCOMPARE(f.memo->document()->blockCount(), lines);
    if (wraps) QVERIFY(f.memo->document()->firstBlock().layout()->lineCount() > 1);
    f.saveGameDat();
    QCOMPARE(readFile(path), saved);
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.dialogs.unexpected, QStringList());
    // One dialog in all: Load asked for the name, Save did not.
    QCOMPARE(f.dialogs.fileDialogs, QStringList{"OpenDialog2"});
}

void LevelsPageTest::volumeEditChangesOnlyThatText() {
    LevelsFixture f;
    const QString path = f.path("GAME.DAT");
    // The last line ends in a bare LF, so the saved file differs from this one in that break as
    // well as in the edited number.
    const QByteArray file = "[Game]\r\nDifficulty 2\r\nVolume 80 12 5\r\nLanguage 1\n";
    QVERIFY(writeFile(path, file));
    f.loadGameDat(path);
    // Types nothing; it only puts the cursor at the start. Two steps down and ten to the right
    // then lead to the "12", two steps with Shift select it, and the typed text replaces it. The
    // lines are short enough not to wrap, so one step down is one line of text.
    f.typeAtStart({});
    QTest::keyClick(f.memo, Qt::Key_Down);
    QTest::keyClick(f.memo, Qt::Key_Down);
    for (int i = 0; i < int(qstrlen("Volume 80 ")); ++i)
        QTest::keyClick(f.memo, Qt::Key_Right);
    QTest::keyClick(f.memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(f.memo, "-579");
    f.saveGameDat();
    QCOMPARE(readFile(path),
             QByteArray("[Game]\r\nDifficulty 2\r\nVolume 80 -579 5\r\nLanguage 1\r\n"));
    QCOMPARE(f.dialogs.texts(), QStringList());
}

void LevelsPageTest::cancelKeepsTextAndTarget() {
    LevelsFixture f;
    const QString path = f.path("GAME.DAT");
    QVERIFY(writeFile(path, "Volume 80 12\r\n"));
    f.loadGameDat(path);
    f.cancelLoad();
    // Cancelling neither clears the memo nor forgets the file: the Save below still goes to the
    // path confirmed before.
    QCOMPARE(f.memoText(), QString("Volume 80 12\n"));
    f.typeAtStart("X");
    f.saveGameDat();
    QCOMPARE(readFile(path), QByteArray("XVolume 80 12\r\n"));
    QCOMPARE(f.dialogs.fileDialogs, (QStringList{"OpenDialog2", "OpenDialog2"}));
    QCOMPARE(f.dialogs.texts(), QStringList());
}

void LevelsPageTest::secondFileReplacesTheFirst() {
    LevelsFixture f;
    const QString first = f.path("first.dat"), second = f.path("second.dat");
    QVERIFY(writeFile(first, "first line\nof the first file\n"));
    QVERIFY(writeFile(second, "Volume 80 12"));
    f.loadGameDat(first);
    f.loadGameDat(second);
    QCOMPARE(f.memoText(), QString("Volume 80 12"));
    f.typeAtStart("X");
    f.saveGameDat();
    // Only the file confirmed last is written; the first keeps even its LF breaks, which a save
    // would have changed.
    QCOMPARE(readFile(second), QByteArray("XVolume 80 12"));
    QCOMPARE(readFile(first), QByteArray("first line\nof the first file\n"));
}

void LevelsPageTest::missingFileReportedThenCreatedBySave() {
    LevelsFixture f;
    const QString present = f.path("GAME.DAT"), missing = f.path("missing.dat");
    QVERIFY(writeFile(present, "Volume 80 12\r\n"));
    f.loadGameDat(present);
    // Opening fails, but the name has been confirmed and becomes the target: the later Save
    // creates this file and leaves the one loaded before alone.
    f.loadGameDat(missing);
    QCOMPARE(f.dialogs.texts(), QStringList{cannotOpen(missing)});
    QCOMPARE(f.dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(f.dialogs.boxes[0].title, QCoreApplication::applicationName());
    QCOMPARE(f.memoText(), QString()); // cleared before the open failed
    QVERIFY(!QFile::exists(missing));

    f.typeAtStart(QString::fromUtf8("Grüße"));
    QTest::keyClick(f.memo, Qt::Key_Return);
    f.type(QString::fromUtf8("€ 5"));
    f.saveGameDat();
    // The text is written in Windows-1252: ü is FC, ß is DF and € is 80. The literal is split
    // because the e after \xDF would be read as a further hex digit.
    QCOMPARE(readFile(missing), QByteArray("Gr\xFC\xDF"
                                           "e\r\n\x80 5"));
    QCOMPARE(readFile(present), QByteArray("Volume 80 12\r\n"));
    QCOMPARE(f.dialogs.boxes.size(), 1);
}

void LevelsPageTest::capacity_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("fits");
    QTest::newRow("the capacity") << settingstext::MemoCapacity << true;
    QTest::newRow("one byte more") << settingstext::MemoCapacity + 1 << false;
}

void LevelsPageTest::capacity() {
    QFETCH(qint64, size);
    QFETCH(bool, fits);
    LevelsFixture f;
    const QString small = f.path("GAME.DAT"), big = f.path("big.dat");
    QVERIFY(writeFile(small, "Volume 80 12\r\n"));
    QByteArray bytes;
    // Fills past the size with lines of 16 bytes, then cuts to the exact length. All breaks are CR
    // LF, so a file that fits is saved unchanged. A size that ended between CR and LF would break
    // this, as the lone CR would be written as CR LF.
    while (bytes.size() < size)
        bytes += "Volume 80 12 5\r\n";
    bytes.truncate(size);
    QVERIFY(writeFile(big, bytes));
    f.loadGameDat(small);
    f.loadGameDat(big);
    if (fits) {
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(f.memoText(), settingstext::textFromFile(bytes));
    } else {
        QCOMPARE(f.dialogs.texts(),
                 QStringList{QString::fromUtf8("Text überschreitet Memo-Kapazität.")});
        QCOMPARE(f.memoText(), QString());
    }
    // A file refused as too large is not replaced by the empty memo, nor is the one before.
    f.saveGameDat();
    // Unlike a missing file, one refused for its size does not become a target that Save fills. In
    // the row that fits, Save does write, and gives the same bytes.
    QCOMPARE(readFile(big), bytes);
    QCOMPARE(readFile(small), QByteArray("Volume 80 12\r\n"));
}

void LevelsPageTest::saveBeforeAnyConfirmedNameWritesNothing_data() {
    QTest::addColumn<bool>("gameDatPresent");
    QTest::addColumn<bool>("cancelFirst");
    QTest::newRow("no game.dat") << false << false;
    QTest::newRow("game.dat present") << true << false;
    QTest::newRow("game.dat present, dialog cancelled") << true << true;
}

void LevelsPageTest::saveBeforeAnyConfirmedNameWritesNothing() {
    QFETCH(bool, gameDatPresent);
    QFETCH(bool, cancelFirst);
    LevelsFixture f;
    const QString gameDat = f.path("game.dat");
    if (gameDatPresent) QVERIFY(writeFile(gameDat, "Volume 80 12\r\n"));
    // Taken after game.dat was written, so that any entry added later comes from the Save.
    const QStringList before = entries(f.dir.path());
    if (cancelFirst) f.cancelLoad();
    f.typeAtStart("typed by mistake");
    f.saveGameDat();
    QCOMPARE(entries(f.dir.path()), before);
    if (gameDatPresent) QCOMPARE(readFile(gameDat), QByteArray("Volume 80 12\r\n"));
    // The Save without a confirmed name does nothing and says nothing; the typed text stays in the
    // memo only.
    QCOMPARE(f.dialogs.texts(), QStringList());
}

void LevelsPageTest::saveThatCannotCreateWritesNothing() {
    LevelsFixture f;
    const QString inMissingFolder = f.path("nofolder/GAME.DAT");
    f.loadGameDat(inMissingFolder);
    f.typeAtStart("Volume 80 -579");
    f.saveGameDat();
    // Load reports that the file cannot be opened, Save that it cannot be created. The round
    // brackets keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(f.dialogs.texts(),
             (QStringList{cannotOpen(inMissingFolder), cannotCreate(inMissingFolder)}));
    // Save does not make the missing folder either.
    QVERIFY(!QFileInfo::exists(f.path("nofolder")));
    QCOMPARE(f.memoText(), QString("Volume 80 -579")); // the text stays for another try
}

void LevelsPageTest::saveOverAFolderWritesNothing() {
    LevelsFixture f;
    const QString path = f.path("GAME.DAT");
    QVERIFY(writeFile(path, "Volume 80 12\r\n"));
    f.loadGameDat(path);
    // The file is replaced by a folder of the same name behind the editor's back.
    QVERIFY(QFile::remove(path));
    // The inner folder makes this one non-empty, and its presence at the end shows that the Save
    // left the contents alone.
    QVERIFY(QDir(f.dir.path()).mkpath("GAME.DAT/kept"));
    const QStringList before = entries(f.dir.path());
    f.saveGameDat();
#ifdef Q_OS_WIN // a name in another case is the same name there
    QCOMPARE(f.dialogs.texts().join('\n').toLower(), cannotCreate(path).toLower());
#else
    QCOMPARE(f.dialogs.texts(), QStringList{cannotCreate(path)});
#endif
    QCOMPARE(entries(f.dir.path()), before); // no temporary file left behind
    QCOMPARE(entries(path), QStringList{"kept"});
}

void LevelsPageTest::saveKeepsTheFileAsItWasAsAVersion_data() {
    QTest::addColumn<QByteArray>("file");
    // Saving rewrites these breaks, so a version made from the memo's text would have CR LF; the
    // version must hold the LF of the file on disk.
    QTest::newRow("LF only, which the page writes as CR LF")
        << QByteArray("[Game]\nDifficulty 2\nVolume 80 12 5\nLanguage 1\n");
    QByteArray others; // every byte but CR and LF
    for (int c = 0; c < 0x100; ++c)
        if (c != '\r' && c != '\n') others.append(char(c));
    QTest::newRow("every other byte") << QByteArray("Volume 80 12\r\n") + others;
}

// Each Save Game.Dat first keeps the file as it is on disk, byte for byte, in the user's data
// folder: the one loaded, then the one the first Save wrote.
void LevelsPageTest::saveKeepsTheFileAsItWasAsAVersion() {
    QFETCH(QByteArray, file);
    // Comes before the editor and the store so that both find the moved folder.
    const DataFolder data;
    QVERIFY(data.folder.isValid());
    LevelsFixture f;
    const QString path = f.path("GAME.DAT");
    QVERIFY(writeFile(path, file));
    // Opened with the path that realFile() gives for the file; the versions kept by the page must
    // be listed under that same path.
    const versions::VersionStore store(realFile(path).path);
#ifndef Q_OS_WIN // where Windows keeps the user's data no variable moves
    QVERIFY(store.folder().startsWith(data.folder.path() + "/haventide/versions/"));
#endif
    QCOMPARE(store.list().versions.size(), 0);

    f.loadGameDat(path);
    f.typeAtStart("X");
    f.saveGameDat();
    const QByteArray first = readFile(path);
    // Makes sure the first Save changed the file, as otherwise the two versions could not be told
    // apart below.
    QVERIFY(first.startsWith("X") && first != file);
    f.typeAtStart("Y");
    f.saveGameDat();
    QCOMPARE(f.dialogs.texts(), QStringList());

    const versions::Listing listing = store.list();
    QCOMPARE(listing.ignored.size(), 0);
    QCOMPARE(listing.versions.size(), 2);
    // Versions are listed oldest first and numbered from 1: the loaded file, then the result of
    // the first Save. The result of the second is on disk only, as no later Save has replaced it.
    const QList<QByteArray> kept{file, first};
    for (int i = 0; i < kept.size(); ++i) {
        const versions::Version& v = listing.versions[i];
        QCOMPARE(v.number, i + 1);
        QCOMPARE(v.by, versions::By::Editor);
        QCOMPARE(v.size, kept[i].size());
        const versions::VersionStore::Read r = store.read(v);
        // bytes is empty when a version is refused, and refused then gives the reason; this check
        // must come before bytes is dereferenced.
        QVERIFY2(r.bytes, qPrintable(r.refused));
        QCOMPARE(*r.bytes, kept[i]);
    }
    // The first Save already turned all breaks into CR LF, so the second adds just the "Y".
    QCOMPARE(readFile(path), "Y" + first);
}

// Versions… lists the versions kept, tells the lines the chosen one differs in, and Restore
// puts its text into the memo as one edit: Undo takes it back, Save Game.Dat writes it.
void LevelsPageTest::aVersionIsRestoredIntoTheMemo() {
    const DataFolder data;
    LevelsFixture f;
    const QString path = f.path("GAME.DAT");
    const QByteArray file("[Game]\r\nVolume 80 12 5\r\n");
    QVERIFY(writeFile(path, file));
    f.loadGameDat(path);
    f.typeAtStart("X");
    f.saveGameDat(); // keeps the file as loaded
    const QString saved = f.memo->toPlainText();
    QTest::mouseClick(f.find<QPushButton>("Buttonversions"), Qt::LeftButton);
    // The dialog stays open while the test goes on typing in the memo and saving, so it does not
    // block the editor.
    auto* dialog = f.form->findChild<TVersionsDialog*>("versionsDialog");
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->versionsList->topLevelItemCount(), 1);
    QCOMPARE(dialog->versionsList->topLevelItem(0)->text(4), "1 line");
    dialog->versionsList->setCurrentItem(dialog->versionsList->topLevelItem(0));
    // "-" is the line in the version, "+" the line in the memo now.
    QCOMPARE(dialog->versionChanges->toPlainText(), "from line 1:\n- [Game]\n+ X[Game]");
    QTest::mouseClick(dialog->restoreVersion, Qt::LeftButton);
    QCOMPARE(f.memo->toPlainText(), "[Game]\nVolume 80 12 5\n");
    // The open dialog follows the memo: the row that told of one differing line is renewed right
    // after Restore.
    QCOMPARE(dialog->versionsList->topLevelItem(0)->text(4), "same as now");
    QCOMPARE(readFile(path), "X" + file); // nothing written yet
    // A single Undo must bring back the whole text with the "X"; a Restore made of several edits
    // would need more than one.
    QTest::keyClick(f.memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.memo->toPlainText(), saved);
    // Redo puts the version's text back, and this Save is what finally returns the file to the
    // bytes first loaded.
    QTest::keyClick(f.memo, Qt::Key_Y, Qt::ControlModifier);
    f.saveGameDat();
    QCOMPARE(readFile(path), file);
}

QTEST_MAIN(LevelsPageTest)
#include "tst_levelspage.moc"
