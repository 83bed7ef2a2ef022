// The copies of the settings files that QSettings uses, and what goes back to the user's files.
#include "save/files/RegularFile.h"
#include "save/files/SaveFolders.h"
#include "save/files/SettingsFiles.h"
#include "testing/FileKinds.h"
#include "testing/SaveBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char Ini[] = "haventide/haventide-editor.ini";

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `kind` at `path` in place of what is there: "regular" (a file other than the one the
// editor read), "absent", "link" (to `target`), "fifo".
void replaceWith(const QString& kind, const QString& path, const QString& target) {
    QFile::remove(path);
    if (kind == "regular") QVERIFY(writeFile(path, "[other]\nkey=1\n"));
    if (kind == "link") QVERIFY(QFile::link(target, path));
    if (kind == "fifo") HAVENTIDE_MAKE_FIFO(path);
}

} // namespace

class SettingsFilesTest : public QObject {
    Q_OBJECT
private slots:
    void theCopiesLieInAFolderOfTheUserAlone();
    void aCopyGoesBackOnlyWhenItChanged();
    void aCopyGoesBackOnlyToARegularFileOrNone_data();
    void aCopyGoesBackOnlyToARegularFileOrNone();
};

void SettingsFilesTest::theCopiesLieInAFolderOfTheUserAlone() {
    QTemporaryDir real;
    settingsfiles::stageFrom(real.path());
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "haventide",
                             "haventide-editor");
    // QSettings' file is haventide/haventide-editor.ini in the folder of the copies.
    const QFileInfo copies(QFileInfo(QFileInfo(settings.fileName()).absolutePath()).absolutePath());
    QVERIFY(!settings.fileName().startsWith(real.path()));
    QVERIFY(copies.isDir());
#ifdef Q_OS_UNIX
    const QFile::Permissions groupOrOthers(0x0077);
    QCOMPARE(copies.permissions() & groupOrOthers, QFile::Permissions());
#endif
    // A new settings file is its owner's alone too.
    savefolders::rememberLoaded(real.filePath("saves/a.gam"));
    const QFileInfo written(real.filePath(Ini));
    QVERIFY(written.isFile());
#ifdef Q_OS_UNIX
    QCOMPARE(written.permissions() & groupOrOthers, QFile::Permissions());
#endif
}

void SettingsFilesTest::aCopyGoesBackOnlyWhenItChanged() {
    QTemporaryDir real;
    QVERIFY(QDir(real.path()).mkpath("haventide"));
    const QString ini = real.filePath(Ini);
    settingsfiles::stageFrom(real.path());
    savefolders::rememberLoaded(real.filePath("a.gam"));
    settingsfiles::stageFrom(real.path()); // as the next run finds it
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto identity = identityOf(file);
    QVERIFY(identity);
    savefolders::rememberLoaded(real.filePath("a.gam")); // the same save again
    settingsfiles::writeBack();
    QFile after(ini);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(identityOf(after), identity); // not replaced
    QCOMPARE(savefolders::lastFolder(), real.path());
}

void SettingsFilesTest::aCopyGoesBackOnlyToARegularFileOrNone_data() {
    QTest::addColumn<QString>("kind"); // what the name is when the copy goes back
    QTest::addColumn<bool>("written");
    QTest::newRow("still the regular file") << "regular" << true;
    QTest::newRow("removed meanwhile") << "absent" << true;
    QTest::newRow("a link meanwhile") << "link" << false;
    QTest::newRow("a fifo meanwhile") << "fifo" << false;
}

// Another program puts something at the name between the stage and the write.
void SettingsFilesTest::aCopyGoesBackOnlyToARegularFileOrNone() {
    QFETCH(QString, kind);
    QFETCH(bool, written);
#ifdef Q_OS_WIN
    if (kind == "link") QSKIP("symbolic links are POSIX by nature");
#endif
    QTemporaryDir real, outside;
    QVERIFY(QDir(real.path()).mkpath("haventide"));
    const QString ini = real.filePath(Ini), target = outside.filePath("private.ini");
    QVERIFY(writeFile(ini, "[load]\nlastFolder=/\n"));
    QVERIFY(writeFile(target, "private"));
    settingsfiles::stageFrom(real.path());
    replaceWith(kind, ini, target);
    if (QTest::currentTestFailed()) return;
    if (!written)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QDir::toNativeSeparators(ini) +
                       (kind == "link" ? " is a symbolic link" : " is no regular file") +
                       ": the editor leaves it alone and keeps no settings in it"));
    savefolders::rememberLoaded(real.filePath("saves/a.gam"));
    QCOMPARE(nameKind(ini), written          ? NameKind::Regular
                            : kind == "link" ? NameKind::Link
                                             : NameKind::Other);
    if (written) QVERIFY(bytesOf(ini).contains(real.filePath("saves").toUtf8()));
    QCOMPARE(bytesOf(target), QByteArray("private"));
}

QTEST_GUILESS_MAIN(SettingsFilesTest)
#include "tst_settingsfiles.moc"
