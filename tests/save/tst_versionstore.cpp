// The versions of a save kept in the user's data folder, through the document's Save as the
// window makes it: what is kept and when, a version kept once, the oldest and the newest kept
// by the limits, damaged and foreign files told and never read back, a link at a name, the
// files' rights, and a store that cannot be written stopping the save.
#include "save/Actions.h"
#include "save/records/Goods.h"
#include "save/versions/VersionStore.h"
#include "testing/ChildProcess.h"
#include "testing/LoadedDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using versions::VersionStore;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// One good of the first town set to `amount`, and saved.
SaveDocument::SaveStatus editAndSave(SaveDocument& d, qint32 amount) {
    // A refused edit is reported as WriteFailed. The callers compare with Saved, so they fail on
    // it just as they do on a failed save.
    if (!d.apply(actions::kontorEnter(d, 0, {{{goods::Holz, amount}}, std::nullopt})))
        return SaveDocument::SaveStatus::WriteFailed;
    return d.save();
}

// The bytes of every version kept of the save, oldest first.
QList<QByteArray> keptBytes(const QString& realPath) {
    // A version that the store refuses to read back adds "<refused>" instead of being skipped. The
    // list keeps one entry per version, and a compare with the expected bytes shows which one
    // failed.
    QList<QByteArray> all;
    const VersionStore store(realPath);
    for (const versions::Version& v : store.list().versions)
        all.append(store.read(v).bytes.value_or("<refused>"));
    return all;
}

} // namespace

class VersionStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void eachSaveKeepsTheFileAsItWas();
    void theFileAsLoadedIsKeptWhereAnotherProgramWroteIt();
    void aVersionIsKeptOnce();
    void theLimitsKeepTheOldestAndTheNewest_data();
    void theLimitsKeepTheOldestAndTheNewest();
    void anUntrustedFileIsIgnoredAndTold_data();
    void anUntrustedFileIsIgnoredAndTold();
#ifndef Q_OS_WIN
    void theFilesAreTheUsersAlone();
    void aLinkInTheStoreIsNotFollowed();
    void aStoreThatCannotBeWrittenStopsTheSave();
#endif

private:
    std::unique_ptr<QTemporaryDir> data_;
};

// Qt Test runs this before each test and each data row. Assigning the new folder deletes the
// previous one with its contents, so versions kept by one case cannot count in the next.
void VersionStoreTest::init() {
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid());
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
}

void VersionStoreTest::eachSaveKeepsTheFileAsItWas() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    // The list starts with the bytes as loaded and gets the file's bytes after each save. After
    // the amounts 11, 22 and 33 it has four entries. The last is the file now on disk, and the
    // other three are what the saves must have kept.
    QList<QByteArray> expected{loaded.layout.bytes};
    for (qint32 amount : {11, 22, 33}) {
        QCOMPARE(editAndSave(d, amount), SaveDocument::SaveStatus::Saved);
        expected.append(readFile(loaded.path));
    }
    expected.removeLast(); // the file as it is now is no version yet
    QCOMPARE(keptBytes(d.filePath()), expected);
    const versions::Listing l = VersionStore(d.filePath()).list();
    // The first version must be the file the document was read from, with the size and hash of
    // those bytes. Numbers count from 1, so three saves end at number 3.
    QCOMPARE(l.versions.first().asRead, true);
    QCOMPARE(l.versions.first().by, versions::By::Editor);
    QCOMPARE(l.versions.first().size, loaded.layout.bytes.size());
    QCOMPARE(l.versions.first().hash, FileStamp::hashOf(loaded.layout.bytes));
    QCOMPARE(l.versions.last().number, 3);
    // Never beside the save; the backup stays as it was.
    QVERIFY(QFileInfo(l.versions.first().path).absolutePath().startsWith(versions::root()));
    // The backup still has the bytes from before the first save, although two more saves followed.
    QCOMPARE(readFile(loaded.path + ".bak"), loaded.layout.bytes);
}

void VersionStoreTest::theFileAsLoadedIsKeptWhereAnotherProgramWroteIt() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    QByteArray game = loaded.layout.bytes;
    // One flipped bit changes the content but not the length, so the size alone cannot tell this
    // file from the one loaded.
    game[10] = char(game[10] ^ 1); // the game's own write meanwhile
    QVERIFY(writeFile(loaded.path, game));
    QVERIFY(d.apply(actions::kontorEnter(d, 0, {{{goods::Holz, 7}}, std::nullopt})));
    // The file on disk is no longer the one loaded, so the save is told to overwrite it. This one
    // save must keep two versions: first the bytes as loaded, then the other program's bytes it is
    // about to replace.
    QCOMPARE(d.save(SaveDocument::IfChanged::Overwrite), SaveDocument::SaveStatus::Saved);
    QCOMPARE(keptBytes(d.filePath()), (QList<QByteArray>{loaded.layout.bytes, game}));
}

void VersionStoreTest::aVersionIsKeptOnce() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    // No edit is made, so both saves find the loaded bytes on disk and both would keep the same
    // version.
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved); // the same bytes written again
    const VersionStore store(d.filePath());
    // The same bytes offered under another origin are still the same version: what counts is the
    // content, not who asks for it to be kept.
    QCOMPARE(store.keep(loaded.layout.bytes, versions::By::CommandLine),
             VersionStore::Kept::AlreadyKept);
    QCOMPARE(keptBytes(d.filePath()), QList<QByteArray>{loaded.layout.bytes});
    QCOMPARE(QDir(store.folder()).count(), 3u); // ".", ".." and the one version
}

void VersionStoreTest::theLimitsKeepTheOldestAndTheNewest_data() {
    QTest::addColumn<int>("newest");
    QTest::addColumn<qint64>("mostBytes");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QList<int>>("left"); // which of the bytes written, from 0
    // Of 40 writes the newest 30 are numbers 10 to 39. The very first stays as well, on top of the
    // count, which leaves 31.
    QTest::newRow("the newest 30") << 30 << qint64(200) * 1024 * 1024 << 40 << [] {
        QList<int> l{0};
        for (int i = 10; i < 40; ++i)
            l.append(i);
        return l;
    }();
    QTest::newRow("the newest 3") << 3 << qint64(200) * 1024 * 1024 << 6 << QList<int>{0, 3, 4, 5};
    // Each text here is 101 bytes: 100 letters and one digit. Three make 303 and a fourth would
    // make 404, past the limit of 350, so only the first and the two newest are left although the
    // count would allow all six.
    QTest::newRow("the older go first by size") << 30 << qint64(350) << 6 << QList<int>{0, 4, 5};
    QTest::newRow("fewer than the limit")
        << 30 << qint64(200) * 1024 * 1024 << 3 << QList<int>{0, 1, 2};
}

void VersionStoreTest::theLimitsKeepTheOldestAndTheNewest() {
    QFETCH(int, newest);
    QFETCH(qint64, mostBytes);
    QFETCH(int, writes);
    QFETCH(QList<int>, left);
    // No file is ever written at this path. The store works from the save's name, and the bytes
    // are handed to it directly.
    const QString save = QDir(data_->path()).filePath("some.gam");
    const VersionStore store(save);
    // The letters repeat after 26 writes, so write 26 would equal write 0 without the number at
    // the end. The store would then answer AlreadyKept, because the oldest is never dropped.
    const auto bytesOf = [](int i) {
        return QByteArray(100, char('a' + i % 26)) + QByteArray::number(i);
    };
    // The limits go with each call, so versions are dropped along the way and not once at the end.
    // Each call must still answer Written.
    for (int i = 0; i < writes; ++i)
        QCOMPARE(store.keep(bytesOf(i), versions::By::Editor, false, {}, {newest, mostBytes}),
                 VersionStore::Kept::Written);
    QList<QByteArray> expected;
    for (int i : left)
        expected.append(bytesOf(i));
    QCOMPARE(keptBytes(save), expected);
}

void VersionStoreTest::anUntrustedFileIsIgnoredAndTold_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told");
    // The first two rows damage the version itself. The other two leave it alone and put something
    // else into its folder.
    QTest::newRow("a byte changed") << "byte"
                                    << "is damaged";
    QTest::newRow("cut short") << "short"
                               << "is damaged";
    QTest::newRow("a foreign file") << "foreign"
                                    << "is no version kept by this editor";
    QTest::newRow("a folder") << "folder"
                              << "is no regular file";
}

void VersionStoreTest::anUntrustedFileIsIgnoredAndTold() {
    QFETCH(QString, damage);
    QFETCH(QString, told);
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    // This save keeps the loaded bytes as version 1, the number read back below.
    QCOMPARE(editAndSave(d, 5), SaveDocument::SaveStatus::Saved);
    const VersionStore store(d.filePath());
    const versions::Version v = store.list().versions.first();
    QByteArray bytes = readFile(v.path);
    // The flipped bit leaves the length as it was, while the cut below takes a single byte off the
    // end.
    if (damage == "byte") bytes[100] = char(bytes[100] ^ 1);
    if (damage == "short") bytes.chop(1);
    if (damage == "byte" || damage == "short") QVERIFY(writeFile(v.path, bytes));
    const QString stranger = QDir(store.folder()).filePath("notes.txt");
    if (damage == "foreign") QVERIFY(writeFile(stranger, "mine"));
    if (damage == "folder") QVERIFY(QDir().mkpath(stranger));
    const versions::Listing l = store.list();
    QString why;
    if (damage == "byte" || damage == "short") {
        // Listing does not turn a damaged version away: it is still counted, and only reading it
        // gives the refusal. A stranger in the folder is caught by the listing instead and is
        // named there with its reason.
        QCOMPARE(l.versions.size(), 1);
        const VersionStore::Read r = store.read(1);
        QVERIFY(!r.bytes);
        why = r.refused;
    } else {
        QCOMPARE(l.ignored.size(), 1);
        QCOMPARE(l.ignored.first().path, stranger);
        why = l.ignored.first().why;
    }
    QVERIFY2(why.contains(told), qPrintable(why));
    // A damaged copy of the bytes is no version of them: they are kept anew.
    if (damage == "byte")
        QCOMPARE(store.keep(loaded.layout.bytes, versions::By::Editor),
                 VersionStore::Kept::Written);
}

#ifndef Q_OS_WIN

void VersionStoreTest::theFilesAreTheUsersAlone() {
    LoadedDocument loaded(buildSave());
    QCOMPARE(loaded.document.save(), SaveDocument::SaveStatus::Saved);
    const VersionStore store(loaded.document.filePath());
    // The mask leaves out the 0x0700 bits, in which Qt tells what the current user may do. Owner,
    // group and others remain.
    const QFile::Permissions bits(0x7077);
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    QCOMPARE(QFile::permissions(store.list().versions.first().path) & bits, owner);
    // A folder also needs the owner's execute bit, without which it could not be entered.
    QCOMPARE(QFile::permissions(store.folder()) & bits, owner | QFile::ExeOwner);
    QCOMPARE(QFile::permissions(versions::root()) & bits, owner | QFile::ExeOwner);
}

void VersionStoreTest::aLinkInTheStoreIsNotFollowed() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    const VersionStore store(d.filePath());
    // The save's folder in the store is a link to another folder, and a version's name a link
    // to the user's own file.
    const QString elsewhere = loaded.dir.filePath("elsewhere");
    // A link needs an existing parent folder, so the root is made by hand. The save's own folder
    // must not exist yet, or the link could not take its name.
    QVERIFY(QDir().mkpath(elsewhere) && QDir().mkpath(versions::root()));
    QVERIFY(QFile::link(elsewhere, store.folder()));
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    // The save succeeds by putting a real folder in place of the link, and nothing may have landed
    // in the folder it pointed to.
    QVERIFY(!QFileInfo(store.folder()).isSymLink());
    QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    const versions::Version v = store.list().versions.first();
    const QString target = loaded.dir.filePath("target");
    QVERIFY(writeFile(target, "the user's own file"));
    // QFile::link does not replace an existing file, so the version is removed first.
    QVERIFY(QFile::remove(v.path) && QFile::link(target, v.path));
    // With a link at its name, version 1 cannot be read even by number, and the listing moves it
    // to the ignored entries.
    QVERIFY(!store.read(1).bytes);
    QCOMPARE(store.list().ignored.size(), 1);
    QCOMPARE(store.list().ignored.first().why, QString("is a link"));
    // Kept again: the link is replaced, its target left as it was.
    QCOMPARE(store.keep(loaded.layout.bytes, versions::By::Editor), VersionStore::Kept::Written);
    QCOMPARE(readFile(target), "the user's own file");
    QCOMPARE(keptBytes(d.filePath()).last(), loaded.layout.bytes);
}

void VersionStoreTest::aStoreThatCannotBeWrittenStopsTheSave() {
    // Root may write regardless of permission bits, so the refusal can only be seen by a child
    // process that has given up root's rights.
    if (!canDropPrivileges()) QSKIP("needs root to save as an unprivileged user");
    LoadedDocument loaded(buildSave());
    // The save is nobody's to write; the data folder is root's alone.
    QVERIFY(QFile::setPermissions(loaded.dir.path(), QFile::Permissions(0x7777)));
    // The save and its folder are open to all, so nothing but the data folder can stop the child's
    // save.
    QVERIFY(QFile::setPermissions(loaded.path, QFile::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(data_->path(), QFile::Permissions(0x7700)));
    // The child reports through its exit status: 10 for a failed load, 11 for a refused edit, 12
    // for a reason that does not name the store, and 20 plus the status for any other outcome of
    // the save. Only 0 means that the save stopped as expected.
    const int status = runInChild(
        [&] {
            SaveDocument d;
            if (d.load(loaded.path).status != TSaveImage::LoadStatus::Loaded) return 10;
            if (!d.apply(actions::kontorEnter(d, 0, {{{goods::Holz, 9}}, std::nullopt}))) return 11;
            const SaveDocument::SaveStatus saved = d.save();
            if (saved != SaveDocument::SaveStatus::VersionFailed) return 20 + int(saved);
            return d.lastSave().why.contains(versions::root()) ? 0 : 12;
        },
        true);
    QCOMPARE(status, 0);
    // The version is kept before the save touches anything, so a failure there leaves the file as
    // it was and makes no backup.
    QCOMPARE(readFile(loaded.path), loaded.layout.bytes);
    QVERIFY(!QFileInfo::exists(loaded.path + ".bak"));
}

#endif

QTEST_GUILESS_MAIN(VersionStoreTest)
#include "tst_versionstore.moc"
