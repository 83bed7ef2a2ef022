// GAME.DAT as text, without a window: line breaks, the code page, the memo's capacity and the
// file errors.
#include "settings/SettingsText.h"
#include "testing/SaveBuilder.h"
#include "text/EditorError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <sys/stat.h>
#include <unistd.h>
#else
#include "testing/FileAttributes.h"
#endif

namespace {

// An unreadable file looks like an empty one here. The tests compare the result with text that is
// not empty, so they fail in both cases.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message of the EditorError that `f` throws; empty if it throws none.
template <typename F> QString errorOf(F&& f) {
    // Only an EditorError becomes a message. Any other exception passes through and is not
    // mistaken for the expected error.
    try {
        f();
    } catch (const EditorError& e) {
        return e.message();
    }
    return {};
}

// Every byte but the two line-break bytes.
QByteArray allButBreaks() {
    QByteArray b;
    // The counter is an int because a one-byte type could never reach 256 and the loop would not
    // end. 254 bytes result.
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n') b.append(char(c));
    return b;
}

} // namespace

class SettingsTextTest : public QObject {
    Q_OBJECT
private slots:
    void breaksBecomeCrLf_data();
    void breaksBecomeCrLf();
    void typedSeparatorsAreBreaks();
    void codePageBothWays();
    void capacity_data();
    void capacity();
    void cannotOpen_data();
    void cannotOpen();
    void writeReplacesWhole();
    void cannotCreate_data();
    void cannotCreate();

#ifdef Q_OS_UNIX
    // POSIX by nature: owners, groups and permission bits; on Windows the file's attributes stand
    // for them
    void writeKeepsOwnerGroupAndPermissions();
#else
    void writeKeepsTheAttributes();
#endif
private:
    // One folder serves the whole run, so files of earlier tests may still be in it. No test may
    // create "nofolder", since its absence is what two rows rely on.
    QTemporaryDir dir_;
};

void SettingsTextTest::breaksBecomeCrLf_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n");
    // Four breaks are in this text: CR LF, LF, and two lone CRs. Each becomes one CR LF, so empty
    // lines survive.
    QTest::newRow("mixed") << QByteArray("a\r\n\nb\r\rc") << QByteArray("a\r\n\r\nb\r\n\r\nc");
    // The first CR stands alone and the second pairs with the LF.
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("no last break") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("empty lines") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void SettingsTextTest::breaksBecomeCrLf() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    const QString text = settingstext::textFromFile(file);
    // Inside the editor a break has no CR, whichever form the file used. The CR LF form comes back
    // only on writing.
    QVERIFY(!text.contains(u'\r'));
    QCOMPARE(settingstext::fileFromText(text), saved);
}

void SettingsTextTest::typedSeparatorsAreBreaks() {
    // Qt's paragraph and line separators must not reach the file, where the code page has no place
    // for them. The CR LF between c and d must stay one break and not become two.
    const QString text = QString("a") + QChar(QChar::ParagraphSeparator) + "b" +
                         QChar(QChar::LineSeparator) + "c\r\nd\re";
    QCOMPARE(settingstext::fileFromText(text), QByteArray("a\r\nb\r\nc\r\nd\r\ne"));
}

void SettingsTextTest::codePageBothWays() {
    // The break bytes are left out because they do not survive the round trip unchanged: a lone LF
    // would come back as CR LF.
    const QByteArray bytes = allButBreaks();
    const QString text = settingstext::textFromFile(bytes);
    QCOMPARE(text.size(), bytes.size()); // one character a byte
    // If the euro sign were missing, indexOf would give -1 and mid an empty string, so the compare
    // would fail.
    QCOMPARE(text.mid(text.indexOf(QChar(0x20AC)), 1),
             QString(QChar(0x20AC))); // 0x80 is the euro sign
    QCOMPARE(settingstext::fileFromText(text), bytes);
    // The expected bytes are written as two literals because an "e" right after \xDF would be read
    // as one more hex digit.
    QCOMPARE(settingstext::fileFromText(QString::fromUtf8("Gr\u00fc\u00dfe \u20ac")),
             QByteArray("Gr\xFC\xDF"
                        "e \x80"));
}

void SettingsTextTest::capacity_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("fits");
    // The limit is inclusive: a file of exactly the capacity is still read.
    QTest::newRow("exactly the capacity") << settingstext::MemoCapacity << true;
    QTest::newRow("one byte more") << settingstext::MemoCapacity + 1 << false;
}

void SettingsTextTest::capacity() {
    QFETCH(qint64, size);
    QFETCH(bool, fits);
    const QString path = dir_.filePath("huge.dat");
    // The fill has no breaks and gives one character a byte, so the text's length must equal the
    // file's size.
    QVERIFY(writeFile(path, QByteArray(size, 'x')));
    QString text;
    // The text is assigned inside the call, so it stays empty when the read throws.
    const QString error = errorOf([&] { text = settingstext::read(path); });
    if (fits) {
        QCOMPARE(error, QString());
        QCOMPARE(text.size(), size);
    } else {
        QCOMPARE(error, QString::fromUtf8("Text überschreitet Memo-Kapazität"));
    }
    QFile::remove(path);
}

void SettingsTextTest::cannotOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.dat";
    QTest::newRow("inside a missing folder") << "nofolder/game.dat";
    QTest::newRow("a folder") << "folder.dat";
}

void SettingsTextTest::cannotOpen() {
    QFETCH(QString, name);
    // mkpath also succeeds when the folder is already there, so it can run again for each row.
    QVERIFY(QDir(dir_.path()).mkpath("folder.dat"));
    const QString path = dir_.filePath(name);
    QCOMPARE(errorOf([&] { settingstext::read(path); }),
             QString::fromUtf8("Datei %1 kann nicht geöffnet werden").arg(path));
}

void SettingsTextTest::writeReplacesWhole() {
    const QString path = dir_.filePath("game.dat");
    // The old content is far longer than the new, so a write that did not cut the file would leave
    // a tail of it behind.
    QVERIFY(writeFile(path, QByteArray(5000, 'o')));
    QCOMPARE(errorOf([&] { settingstext::write(path, u"Volume 1 -579\n"); }), QString());
    QCOMPARE(readFile(path), QByteArray("Volume 1 -579\r\n"));
    // The pattern also matches names that begin with game.dat, so a temporary or backup file left
    // beside it would show up.
    QCOMPARE(QDir(dir_.path()).entryList({"game.dat*"}, QDir::Files), QStringList{"game.dat"});
}

#ifdef Q_OS_UNIX
void SettingsTextTest::writeKeepsOwnerGroupAndPermissions() {
    if (!canDropPrivileges()) QSKIP("needs root to give the file to another user");
    const QString path = dir_.filePath("game.dat");
    QVERIFY(writeFile(path, "Volume 80 12\r\n"));
    // The test runs as root, so a file newly made by the write would belong to root unless the
    // owner and group were carried over.
    QCOMPARE(::chown(qPrintable(path), 65534, 65534), 0);
    QCOMPARE(::chmod(qPrintable(path), 0640), 0);
    QCOMPARE(errorOf([&] { settingstext::write(path, u"Volume 1 -579\n"); }), QString());
    struct stat info {};
    QCOMPARE(::stat(qPrintable(path), &info), 0);
    QCOMPARE(uint(info.st_uid), 65534u);
    QCOMPARE(uint(info.st_gid), 65534u);
    // The mask drops the file type, which st_mode holds together with the permission bits.
    QCOMPARE(uint(info.st_mode & 07777), 0640u);
    QCOMPARE(readFile(path), QByteArray("Volume 1 -579\r\n"));
}
#endif

void SettingsTextTest::cannotCreate_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("inside a missing folder") << "nofolder/game.dat";
    QTest::newRow("a folder") << "folder.dat";
}

void SettingsTextTest::cannotCreate() {
    QFETCH(QString, name);
    // The folder is given content, so it cannot be taken for an empty one and replaced by the
    // file.
    QVERIFY(QDir(dir_.path()).mkpath("folder.dat/inside"));
    // Listed after the folder is made and before the write, so leftovers of earlier tests are on
    // both sides of the compare.
    const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString path = dir_.filePath(name);
    QCOMPARE(errorOf([&] { settingstext::write(path, u"Volume 1 -579\n"); }),
             QString("Datei %1 kann nicht erstellt werden").arg(path));
    // Nothing was left behind: no file, no temporary file, the folder as it was.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(dir_.filePath("folder.dat")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"inside"});
    // The write must not create the missing parent folder to make room for the file.
    QVERIFY(!QFileInfo::exists(dir_.filePath("nofolder")));
}

#ifdef Q_OS_WIN
void SettingsTextTest::writeKeepsTheAttributes() {
    const QString path = dir_.filePath("game.dat");
    QVERIFY(writeFile(path, "Volume 80 12\r\n"));
    QVERIFY(setAttributes(path, FILE_ATTRIBUTE_HIDDEN));
    QCOMPARE(errorOf([&] { settingstext::write(path, u"Volume 1 -579\n"); }), QString());
    // Windows sets the archive attribute itself when a file is written, so it is left out of the
    // compare.
    QCOMPARE(attributesOf(path) & ~DWORD(FILE_ATTRIBUTE_ARCHIVE), DWORD(FILE_ATTRIBUTE_HIDDEN));
    QCOMPARE(readFile(path), QByteArray("Volume 1 -579\r\n"));
}
#endif

// No application object is created, so the functions tested here have to work without one.
QTEST_APPLESS_MAIN(SettingsTextTest)
#include "tst_settingstext.moc"
