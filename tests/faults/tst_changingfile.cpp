// Files that are not what they were when the user picked them: a save that vanishes, shrinks
// or is replaced by something that is no regular file between the Load dialog and the read, and a
// GAME.DAT that is no regular file. Each ends in a clear result without a hang; a failed Load
// leaves the loaded save as it was.
#include "settings/SettingsText.h"
#include "testing/FileKinds.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "text/EditorError.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString CannotOpen = "ERROR !! Can not open file !";

using Change = std::function<bool(const QString& path)>;

bool replaceByDirectory(const QString& path) {
    return QFile::remove(path) && QDir().mkdir(path);
}
#ifdef Q_OS_UNIX
bool replaceByFifo(const QString& path) {
    return QFile::remove(path) && ::mkfifo(qPrintable(path), 0666) == 0;
}
bool replaceByLink(const QString& path, const char* target) {
    return QFile::remove(path) && QFile::link(QString::fromLatin1(target), path);
}
#endif
bool cutTo(const QString& path, qint64 size) {
    return QFile::resize(path, size);
}

// The second save of the test: more ships than the first, so a load that kept anything of the
// first would show.
SaveLayout secondSave() {
    SavePlan plan;
    plan.ships = {"Brigg", "Kogge", "Holk", "Karavelle", "Fleute"};
    plan.seed = 2;
    return buildSave(plan);
}

int entries(const EditorFixture& f, const char* picker) {
    return f.find<QComboBox>(picker)->count();
}

} // namespace

class ChangingFileTest : public QObject {
    Q_OBJECT
private slots:
    void saveChangesAfterTheDialog_data();
    void saveChangesAfterTheDialog();
    void settingsFileThatIsNoRegularFile_data();
    void settingsFileThatIsNoRegularFile();
};

void ChangingFileTest::saveChangesAfterTheDialog_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<qint64>("sizeLeft");                    // -1: the Load must fail
    const qint64 inShips = secondSave().shipRecord(3) + 100; // three whole ships left
    QTest::newRow("deleted") << Change([](const QString& p) { return QFile::remove(p); })
                             << qint64(-1);
    QTest::newRow("replaced by a directory") << Change(replaceByDirectory) << qint64(-1);
#ifdef Q_OS_UNIX // Windows has no fifo, and a link there is a shortcut file
    QTest::newRow("replaced by a fifo") << Change(replaceByFifo) << qint64(-1);
    QTest::newRow("replaced by a link to a device")
        << Change([](const QString& p) { return replaceByLink(p, "/dev/zero"); }) << qint64(-1);
    QTest::newRow("replaced by a link to a directory")
        << Change([](const QString& p) { return replaceByLink(p, "/"); }) << qint64(-1);
#endif
    QTest::newRow("shrunk to nothing, so no save")
        << Change([](const QString& p) { return cutTo(p, 0); }) << qint64(-1);
    QTest::newRow("cut in the ship list")
        << Change([=](const QString& p) { return cutTo(p, inShips); }) << inShips;
}

void ChangingFileTest::saveChangesAfterTheDialog() {
    QFETCH(Change, change);
    QFETCH(qint64, sizeLeft);
    const QByteArray first = buildSave().bytes;
    EditorFixture f(first);
    QCOMPARE(f.form->image().bytes(), first);
    const int firstShips = entries(f, "ComboBox2");

    const QString next = f.path("next.gam");
    QVERIFY(writeFile(next, secondSave().bytes));
    // The file changes once the dialog has taken its name and before the editor reads it.
    bool changed = false;
    f.dialogs.onDialog = [&](QWidget* dialog) {
        QObject::connect(qobject_cast<QDialog*>(dialog), &QDialog::finished, [&] {
            if (!changed) changed = change(next);
        });
    };
    f.load(next);
    f.dialogs.onDialog = nullptr;
    QVERIFY2(changed, "the file could not be changed after the dialog");
    QVERIFY(f.dialogs.unexpected.isEmpty());

    const TSaveImage& image = f.form->image();
    if (sizeLeft < 0) {
        QCOMPARE(f.dialogs.texts(), QStringList{CannotOpen});
        QCOMPARE(image.bytes(), first);
        QCOMPARE(image.sourcePath(), f.savePath());
        QCOMPARE(entries(f, "ComboBox2"), firstShips);
        QCOMPARE(f.saveAndRead(), first); // Save still goes to the first file
    } else {
        QVERIFY(!f.dialogs.texts().contains(CannotOpen));
        QCOMPARE(image.bytes(), secondSave().bytes.left(sizeLeft));
        QCOMPARE(image.sourcePath(), next);
        QCOMPARE(entries(f, "ComboBox2"), 3); // only whole ships are offered
    }
}

void ChangingFileTest::settingsFileThatIsNoRegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("endless device") << "device";
    QTest::newRow("vanished") << "vanished";
}

void ChangingFileTest::settingsFileThatIsNoRegularFile() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath("GAME.DAT");
    if (kind == "directory")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "fifo")
        HAVENTIDE_MAKE_FIFO(path);
    else if (kind == "device")
        path = deviceFile();

    const auto refused = [&] {
        try {
            settingstext::read(path);
            return 1;
        } catch (const EditorError&) {
            return 0;
        }
    };
#ifdef Q_OS_UNIX
    // In a child with an alarm clock, so that a read that never returns fails the case instead
    // of hanging the test; a refusal takes far less than the clock, even on a busy machine.
    const int result = runInChild([&] {
        ::alarm(60);
        return refused();
    });
    QVERIFY2(result != -1, "reading the file did not come back (the child was stopped)");
#else
    const int result = refused();
#endif
    QCOMPARE(result, 0); // refused with the page's error
}

QTEST_MAIN(ChangingFileTest)
#include "tst_changingfile.moc"
