// Finding the save: where the Load dialog starts across runs, the Wine prefixes in its side
// bar, a save dropped on the window, and the settings file that keeps the last folder.
#include "save/files/RegularFile.h"
#include "save/files/SaveFolders.h"
#include "testing/FileKinds.h"
#include "testing/FolderTime.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

// The folder the Load dialog shows when the user clicks Load; the dialog is cancelled.
QString whereTheLoadDialogStarts(EditorFixture& f) {
    QString start;
    f.lookAtTheLoadDialog([&](QFileDialog& d) { start = d.directory().absolutePath(); });
    return start;
}

// The user opens the Load dialog, goes to `folder` in it and cancels: Qt's file dialog starts
// there next time unless the editor says otherwise.
void browseTo(EditorFixture& f, const QString& folder) {
    f.lookAtTheLoadDialog([&](QFileDialog& d) { d.setDirectory(folder); });
}

bool makeFolders(const QString& root, const QStringList& folders) {
    for (const QString& folder : folders)
        if (!QDir(root).mkpath(folder)) return false;
    return true;
}

// Drags `urls` onto `target` and drops them there, as a file manager does; true if the window
// took the drag. The drop is sent whether it took it or not.
bool dragAndDrop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    if (!urls.isEmpty()) data.setText(urls.constFirst().toString()); // as file managers do
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
}

QList<QUrl> localFiles(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// The widget a drop is aimed at: the window itself, or the control of that name.
QWidget* dropTarget(EditorFixture& f, const QString& name) {
    if (name.isEmpty()) return f.form.get();
    useractions::openPage(*f.form, "Kontor");
    return f.find<QWidget>(qPrintable(name));
}

// What a name in the settings folder is, without reading more than its first bytes, and
// without opening what is no regular file.
struct NameState {
    NameKind kind = NameKind::Absent;
    QString linkTarget;
    QByteArray head; // of the regular file, or of a link's regular target
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const NameState&) const = default;
};

NameState stateOf(const QString& path) {
    NameState state{nameKind(path), QFile::symLinkTarget(path), {}, -1, {}};
    const QFileInfo info(path); // follows a link
    if (info.isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) state.head = file.read(512);
        state.size = info.size();
        state.modified = info.lastModified();
    }
    return state;
}

QByteArray lastFolderLine(const QString& folder) {
    return "[load]\nlastFolder=" + folder.toUtf8() + "\n";
}

// Puts a file of `kind` at `path` that names `folder` as the last folder where it can be read:
// "regular", "link" (to a file only its owner may read, outside the settings folder), "device"
// (a link to one), "fifo", "large" (100 MB).
void makeSettingsFile(const QString& kind, const QString& path, const QString& outside,
                      const QString& folder) {
    const QByteArray line = lastFolderLine(folder);
    if (kind == "regular") QVERIFY(writeFile(path, line));
    if (kind == "link") {
        const QString target = outside + "/private.ini";
        QVERIFY(writeFile(target, line));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(target, path));
    }
    if (kind == "device") QVERIFY(QFile::link(deviceFile(), path));
    if (kind == "fifo") HAVENTIDE_MAKE_FIFO(path);
    if (kind == "large") {
        QVERIFY(writeFile(path, line));
        QFile file(path);
        QVERIFY(file.resize(100'000'000)); // sparse where the file system can
    }
}

} // namespace

class FindingTheSaveTest : public QObject {
    Q_OBJECT
private slots:
    void theLoadDialogStartsInTheFolderOfTheLastSave_data();
    void theLoadDialogStartsInTheFolderOfTheLastSave();
    void winePrefixesAreFoundAtTheirFixedPlaces_data();
    void winePrefixesAreFoundAtTheirFixedPlaces();
    void theSideBarListsTheWinePrefixes();
    void theSideBarDropsTheWinePrefixesOfEarlierRuns();
    void aDroppedSaveIsLoadedAsIfChosen_data();
    void aDroppedSaveIsLoadedAsIfChosen();
    void aDropOfAnythingElseChangesNothing_data();
    void aDropOfAnythingElseChangesNothing();
    void aDropWhileTheLoadDialogIsOpenIsTheDialogs();
    void theSettingsAreKeptInARegularFileAlone_data();
    void theSettingsAreKeptInARegularFileAlone();
};

void FindingTheSaveTest::theLoadDialogStartsInTheFolderOfTheLastSave_data() {
    // Steps of the first run: "load F" loads the save F through the Load dialog, "fail F"
    // answers the dialog with a name that cannot be opened, "browse D" goes to the folder D in
    // the dialog and cancels it, "remove D" removes the folder D.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("start"); // where the second run's dialog starts
    QTest::newRow("first run: the working folder") << QStringList{} << "";
    QTest::newRow("a save loaded, then another folder browsed")
        << QStringList{"load saves/a.gam", "browse other"} << "saves";
    QTest::newRow("the last of two")
        << QStringList{"load saves/a.gam", "load other/b.gam", "browse saves"} << "other";
    QTest::newRow("a load that failed keeps the one before")
        << QStringList{"load saves/a.gam", "fail other/missing.gam"} << "saves";
    QTest::newRow("a folder that is gone: the working folder")
        << QStringList{"load saves/a.gam", "remove saves"} << "";
}

void FindingTheSaveTest::theLoadDialogStartsInTheFolderOfTheLastSave() {
    QFETCH(QStringList, steps);
    QFETCH(QString, start);
    EditorFixture f;
    QVERIFY(makeFolders(f.dir.path(), {"saves", "other"}));
    for (const char* name : {"saves/a.gam", "other/b.gam"})
        QVERIFY(writeFile(f.path(name), buildSave().bytes));
    for (const QString& step : steps) {
        const QString name = f.path(step.section(' ', 1));
        if (step.startsWith("load") || step.startsWith("fail"))
            f.load(name);
        else if (step.startsWith("browse"))
            browseTo(f, name);
        else
            QVERIFY(QDir(name).removeRecursively());
    }
    const QStringList expectedBoxes = steps.filter("fail").isEmpty()
                                          ? QStringList{}
                                          : QStringList{"ERROR !! Can not open file !"};
    QCOMPARE(f.dialogs.texts(), expectedBoxes);
    f.restart();
    QCOMPARE(whereTheLoadDialogStarts(f), start.isEmpty() ? f.dir.path() : f.path(start));
}

void FindingTheSaveTest::winePrefixesAreFoundAtTheirFixedPlaces_data() {
    QTest::addColumn<QStringList>("prefixes");     // "MINUTES PATH": a prefix used so long ago
    QTest::addColumn<QStringList>("withoutDrive"); // prefixes that have no drive_c yet
    QTest::addColumn<QStringList>("listed");       // the prefixes whose drive_c is listed
    const QString steam = ".local/share/Steam/steamapps/compatdata/";
    const QString flatpak =
        ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/";
    QTest::newRow("the fixed places, newest first")
        << QStringList{"30 .wine",
                       "10 " + steam + "20/pfx",
                       "20 " + steam + "10/pfx",
                       "5 " + flatpak + "40/pfx",
                       "1 .wine-other",
                       "1 games/steamapps/compatdata/50/pfx"}
        << QStringList{steam + "30/pfx"}
        << QStringList{flatpak + "40/pfx", steam + "20/pfx", steam + "10/pfx", ".wine"};
    QTest::newRow("prefixes used at the same time: in the order of their places")
        << QStringList{"0 .wine", "0 " + steam + "20/pfx", "0 " + steam + "10/pfx",
                       "0 " + flatpak + "40/pfx"}
        << QStringList{}
        << QStringList{".wine", steam + "10/pfx", steam + "20/pfx", flatpak + "40/pfx"};
    // 60 prefixes in both Steam folders, used an even number of minutes ago in no order of
    // their names; ~/.wine, used 21 minutes ago, counts as one of the 50.
    QStringList sixty, newest(50);
    for (int i = 0; i < 60; ++i) {
        const int minutes = 2 * (i * 37 % 60); // each of 0, 2, ..., 118 once
        const QString prefix = (i % 2 ? steam : flatpak) + QString::number(100 + i) + "/pfx";
        sixty.append(QString::number(minutes) + ' ' + prefix);
        if (minutes < 100) newest[minutes / 2] = prefix;
    }
    QTest::newRow("60 prefixes: the 50 newest") << sixty << QStringList{} << newest;
    QStringList withWine = newest.mid(0, 11) + QStringList{".wine"} + newest.mid(11, 38);
    QTest::newRow("60 prefixes and ~/.wine: the 50 newest of them")
        << sixty + QStringList{"21 .wine"} << QStringList{} << withWine;
}

void FindingTheSaveTest::winePrefixesAreFoundAtTheirFixedPlaces() {
    QFETCH(QStringList, prefixes);
    QFETCH(QStringList, withoutDrive);
    QFETCH(QStringList, listed);
    QTemporaryDir home;
    const QDateTime now(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    for (const QString& prefix : withoutDrive) {
        QVERIFY(QDir(home.path()).mkpath(prefix));
        QVERIFY(setModificationTime(home.filePath(prefix), now)); // newer than all others
    }
    for (const QString& prefix : prefixes) {
        const QString path = home.filePath(prefix.section(' ', 1));
        QVERIFY(QDir(path).mkpath("drive_c"));
        QVERIFY(setModificationTime(path, now.addSecs(-60 * prefix.section(' ', 0, 0).toInt())));
    }
    QStringList expected;
    for (const QString& prefix : listed)
        expected.append(home.filePath(prefix + "/drive_c"));
    QCOMPARE(savefolders::wineDrives(home.path()), expected);
    QVERIFY(savefolders::wineDrives(home.filePath("nowhere")).isEmpty());
    // ~/.steam/steam, looked at first, links to Steam's folder: the same folders, once each and
    // named by their real path.
    QVERIFY(QDir(home.path()).mkpath(".steam"));
    if (!QFile::link(home.filePath(".local/share/Steam"), home.filePath(".steam/steam")))
        QSKIP("no symbolic link to Steam's folder could be made here");
    QCOMPARE(savefolders::wineDrives(home.path()), expected);
}

void FindingTheSaveTest::theSideBarListsTheWinePrefixes() {
#ifndef Q_OS_UNIX
    QSKIP("the home folder is named by $HOME on POSIX systems alone");
#else
    QTemporaryDir home;
    const QString steamPrefix = ".steam/steam/steamapps/compatdata/7/pfx";
    QVERIFY(makeFolders(home.path(), {".wine/drive_c", steamPrefix + "/drive_c"}));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(setModificationTime(home.filePath(".wine"), now.addDays(-1)));
    QVERIFY(setModificationTime(home.filePath(steamPrefix), now));
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    EditorFixture f;
    QList<QUrl> places;
    f.lookAtTheLoadDialog([&](QFileDialog& d) { places = d.sidebarUrls(); });
    qputenv("HOME", realHome);
    QCOMPARE(places.mid(places.size() - 2),
             localFiles({home.filePath(steamPrefix + "/drive_c"),
                         home.filePath(".wine/drive_c")})); // the newest first
    QVERIFY(places.size() > 2);                             // the dialog's own places stay
#endif
}

void FindingTheSaveTest::theSideBarDropsTheWinePrefixesOfEarlierRuns() {
#ifndef Q_OS_UNIX
    QSKIP("the home folder is named by $HOME on POSIX systems alone");
#else
    QTemporaryDir earlier, now;
    const QString steamPrefix = ".steam/steam/steamapps/compatdata/7/pfx";
    QVERIFY(makeFolders(earlier.path(), {".wine/drive_c", steamPrefix + "/drive_c"}));
    QVERIFY(makeFolders(now.path(), {".wine/drive_c", "mine"}));
    const QUrl mine = QUrl::fromLocalFile(now.filePath("mine"));
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", earlier.path().toLocal8Bit());
    EditorFixture f;
    QList<QUrl> first, places;
    f.lookAtTheLoadDialog([&](QFileDialog& d) {
        first = d.sidebarUrls();
        d.setSidebarUrls(first + QList<QUrl>{mine}); // the user's own place
    });
    f.restart(); // Qt's dialog keeps its side bar in its state
    qputenv("HOME", now.path().toLocal8Bit());
    f.lookAtTheLoadDialog([&](QFileDialog& d) { places = d.sidebarUrls(); });
    qputenv("HOME", realHome);
    QVERIFY(first.contains(QUrl::fromLocalFile(earlier.filePath(steamPrefix + "/drive_c"))));
    // The earlier prefixes are still there, but the editor no longer lists them.
    QList<QUrl> expected = first.mid(0, first.size() - 2);
    expected << mine << QUrl::fromLocalFile(now.filePath(".wine/drive_c"));
    QCOMPARE(places, expected);
#endif
}

void FindingTheSaveTest::aDroppedSaveIsLoadedAsIfChosen_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QStringList>("messages");
    const QByteArray save = buildSave().bytes;
    QTest::newRow("on the window") << "" << save << QStringList{};
    QTest::newRow("on an edit box") << "labelholz" << save << QStringList{};
    QTest::newRow("on the picker") << "ComboBoxkontor" << save << QStringList{};
    QTest::newRow("one that cannot be opened") << "" << QByteArray(TSaveImage::Capacity + 1, 'x')
                                               << QStringList{"ERROR !! Can not open file !"};
}

void FindingTheSaveTest::aDroppedSaveIsLoadedAsIfChosen() {
    QFETCH(QString, target);
    QFETCH(QByteArray, save);
    QFETCH(QStringList, messages);
    EditorFixture f;
    QVERIFY(makeFolders(f.dir.path(), {"drop"}));
    const QString path = f.path("drop/dropped.gam");
    QVERIFY(writeFile(path, save));
    QWidget* on = dropTarget(f, target);
    const QString textBefore =
        qobject_cast<QLineEdit*>(on) ? qobject_cast<QLineEdit*>(on)->text() : QString();
    QVERIFY(dragAndDrop(on, localFiles({path})));
    const bool loads = messages.isEmpty();
    if (loads) {
        QTRY_COMPARE(f.form->image().bytes(), save);
        QVERIFY(f.form->save->isVisible());
    } else {
        QTRY_COMPARE(f.dialogs.texts(), messages);
        QCOMPARE(f.form->image().length(), 0);
    }
    QVERIFY(f.dialogs.unexpected.isEmpty());
    QCOMPARE(f.form->Labelstatus->text(), "");
    if (auto* box = qobject_cast<QLineEdit*>(on); box && !loads)
        QCOMPARE(box->text(), textBefore); // the file's name is not typed into the box
    QCOMPARE(whereTheLoadDialogStarts(f), f.path("drop"));
    // Only a save that was loaded is kept for the next run.
    QCOMPARE(savefolders::lastFolder(), loads ? f.path("drop") : QString());
    if (loads) {
        browseTo(f, f.dir.path());
        f.restart();
        QCOMPARE(whereTheLoadDialogStarts(f), f.path("drop"));
    }
}

void FindingTheSaveTest::aDropOfAnythingElseChangesNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("what");
    for (const char* target : {"", "labelholz"}) {
        const QString on = *target ? " on an edit box" : " on the window";
        QTest::newRow(qPrintable("two saves" + on)) << target << "two saves";
        QTest::newRow(qPrintable("a folder" + on)) << target << "a folder";
        QTest::newRow(qPrintable("a file elsewhere" + on)) << target << "remote";
        QTest::newRow(qPrintable("nothing" + on)) << target << "none";
    }
}

void FindingTheSaveTest::aDropOfAnythingElseChangesNothing() {
    QFETCH(QString, target);
    QFETCH(QString, what);
    const QByteArray loaded = buildSave().bytes;
    EditorFixture f(loaded);
    QVERIFY(writeFile(f.path("other.gam"), buildSave({.yards = 1}).bytes));
    QVERIFY(QDir(f.dir.path()).mkdir("folder.gam"));
    const QList<QUrl> urls = what == "two saves"  ? localFiles({f.path("other.gam"), f.savePath()})
                             : what == "a folder" ? localFiles({f.path("folder.gam")})
                             : what == "remote"   ? QList<QUrl>{QUrl("sftp://host/saves/other.gam")}
                                                  : QList<QUrl>{};
    QWidget* on = dropTarget(f, target);
    const QString textBefore =
        qobject_cast<QLineEdit*>(on) ? qobject_cast<QLineEdit*>(on)->text() : QString();
    QVERIFY(!dragAndDrop(on, urls));
    QTest::qWait(50); // a load would have run by now
    QCOMPARE(f.form->image().bytes(), loaded);
    QVERIFY(f.dialogs.texts().isEmpty());
    QVERIFY(f.dialogs.unexpected.isEmpty());
    if (auto* box = qobject_cast<QLineEdit*>(on)) QCOMPARE(box->text(), textBefore);
    QCOMPARE(whereTheLoadDialogStarts(f), f.dir.path());
}

void FindingTheSaveTest::aDropWhileTheLoadDialogIsOpenIsTheDialogs() {
    const QByteArray loaded = buildSave().bytes;
    EditorFixture f(loaded);
    const QString other = f.path("other.gam");
    QVERIFY(writeFile(other, buildSave({.yards = 1}).bytes));
    bool onWindow = true;
    f.lookAtTheLoadDialog([&](QFileDialog& d) {
        // A file manager's drag over the dialog, and over the window behind it: the window
        // takes neither, and loads nothing once the dialog is gone.
        QWidget* list = d.findChild<QAbstractItemView*>("listView");
        dragAndDrop(list ? list : &d, localFiles({other}));
        onWindow = dragAndDrop(f.form->TabbedNotebook1, localFiles({other}));
    });
    QVERIFY(!onWindow);
    QTest::qWait(50); // a load would have run by now
    QCOMPARE(f.form->image().bytes(), loaded);
    QCOMPARE(f.form->document().path(), f.savePath());
    QVERIFY(f.dialogs.texts().isEmpty());
}

void FindingTheSaveTest::theSettingsAreKeptInARegularFileAlone_data() {
    QTest::addColumn<QString>("file"); // in the settings folder
    QTest::addColumn<QString>("kind"); // as makeSettingsFile makes it
    const QString ini = "haventide/haventide-editor.ini";
    QTest::newRow("the settings file") << ini << "regular";
    QTest::newRow("the settings file a link to a private file") << ini << "link";
    QTest::newRow("the settings file a link to a device") << ini << "device";
    QTest::newRow("a fifo at the settings file's name") << ini << "fifo";
    QTest::newRow("a settings file of 100 MB") << ini << "large";
    QTest::newRow("Qt's dialog state") << "QtProject.conf"
                                       << "regular";
    QTest::newRow("Qt's dialog state a link to a private file") << "QtProject.conf"
                                                                << "link";
    QTest::newRow("a fifo at the name of Qt's dialog state") << "QtProject.conf"
                                                             << "fifo";
}

// Two runs after the one that finds the file: the first loads a save, the second starts.
void FindingTheSaveTest::theSettingsAreKeptInARegularFileAlone() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    if (kind == "link" || kind == "device") QSKIP("symbolic links are POSIX by nature");
    if (kind == "fifo") QSKIP("Windows has no fifo in a folder");
    if (file == "QtProject.conf") QSKIP("Qt's dialog keeps its state in the registry on Windows");
#endif
    const bool regular = kind == "regular", ini = file.endsWith(".ini");
    EditorFixture f;
    QTemporaryDir outside;
    QVERIFY(makeFolders(f.dir.path(), {"saves", "other"}));
    QVERIFY(writeFile(f.path("saves/a.gam"), buildSave().bytes));
    QVERIFY(QDir(f.settingsDir.path()).mkpath("haventide"));
    const QString real = f.settingsDir.filePath(file);
    makeSettingsFile(kind, real, outside.path(), f.path("other"));
    if (QTest::currentTestFailed()) return;
    const NameState before = stateOf(real), device = stateOf(deviceFile());
    // Said once, and nothing else said of the settings folder.
    const QString folder =
        QRegularExpression::escape(QDir::toNativeSeparators(f.settingsDir.path()));
    if (!regular)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(
                                                                  QDir::toNativeSeparators(real)) +
                                                              " .*leaves it alone"));
    QTest::failOnWarning(QRegularExpression(folder));
    f.restart();
    QCOMPARE(savefolders::lastFolder(), regular && ini ? f.path("other") : QString());
    f.load(f.path("saves/a.gam"));
    QCOMPARE(f.form->image().bytes(), buildSave().bytes);
    if (regular && ini) QVERIFY(stateOf(real).head.contains(f.path("saves").toUtf8()));
    f.restart();
    QCOMPARE(savefolders::lastFolder(), ini && !regular ? QString() : f.path("saves"));
    if (regular && !ini) QVERIFY(stateOf(real).head.startsWith("[FileDialog]"));
    if (!regular) QCOMPARE(stateOf(real), before);
    QCOMPARE(stateOf(deviceFile()), device);
}

QTEST_MAIN(FindingTheSaveTest)
#include "tst_findingthesave.moc"
