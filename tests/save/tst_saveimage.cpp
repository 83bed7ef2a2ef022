/*
 * Drives TSaveImage against real files in a temporary folder: a case writes a file, loads it,
 * usually changes some bytes in memory, saves, and then compares what lies on disk with what was
 * there before. The status a call returns is checked together with its effects, so a refused load
 * must leave the image as it was and a refused save must leave the old file whole. Many cases also
 * list the folder at the end, since a stray lock or half-written file would show there. Cases
 * about permissions run their steps in a child process without root's rights, as root passes the
 * checks they need to see fail. POSIX and Windows have separate groups of cases because they
 * refuse access in different ways.
 */
#include "save/SaveImage.h"
#include "testing/FileKinds.h"
#include "testing/SaveBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "testing/ChildProcess.h"
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include "testing/FileAttributes.h"
#include "testing/HeldFile.h"
#endif

using Status = TSaveImage::LoadStatus;
using SaveStatus = TSaveImage::SaveStatus;
// Qt Test stores the columns of a data table by meta type, so an enum must be declared here before
// addColumn and QFETCH can carry it. A new enum used as a column needs its own line.
Q_DECLARE_METATYPE(OpenProblem)
Q_DECLARE_METATYPE(TSaveImage::SaveStatus)

namespace {

// The bytes depend only on size and seed, so a test can build the expected content again instead
// of keeping a copy. The term i / 251 breaks the period of 256 that i * 7 alone would have: with
// seed 1, byte 0 is 1 and byte 256 is 2, so a block written 256 bytes off its place is noticed.
// Two different seeds differ at each position. Size 0 gives an empty array.
QByteArray pattern(qint64 size, char seed) {
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char(seed + i * 7 + i / 251);
    return b;
}

// A file that cannot be opened gives a marker text, not an empty array, so that a missing file
// does not compare equal to an empty one. No test content may therefore equal this text.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Qt Test calls the private slots as tests, in the order they are declared. A slot whose name ends
// in _data is not a test itself: it fills the table for the slot of the same name, which then runs
// once for each row and reads its values with QFETCH. Helpers must stay out of the slots section,
// or they would be run as tests.
class SaveImageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void failedLoadLeavesImageAsItWas_data();
    void failedLoadLeavesImageAsItWas();
    void aFileLongerThanItsSizeIsTooLarge();
    void laterShorterLoadSavesOnlyItsBytes();
    void failedLoadThenSaveWritesTheOldFile();
    void saveBeforeAnyLoadDoesNothing();
    void saveFailsWhenTheFileIsGone_data();
    void saveFailsWhenTheFileIsGone();
    void readsAndWritesStayInsideTheFile();
    void recordsOnlyInsideTheFile();
    void backupKeepsTheFileAsItIsOnDisk();
    void backupThatCannotBeWrittenStopsTheSave();
    void aLockLeftBehindIsTakenOver_data();
    void aLockLeftBehindIsTakenOver();
#ifdef Q_OS_UNIX
    // POSIX by nature: permission bits, owners and groups, running as another user, symbolic links
    // and a file-size limit have no Windows form; the Windows cases stand for a write-protected
    // file and one held open by another program
    void saveKeepsPermissions();
    void saveAndBackupKeepOwnerGroupAndMode_data();
    void saveAndBackupKeepOwnerGroupAndMode();
    void writeProtectedFileCannotBeLoaded();
    void saveToWriteProtectedFileFails();
    void saveInAFolderThatCannotBeWrittenFails();
    void interruptedSaveLeavesOldFileWhole();
    void backupReplacesTheNameItself_data();
    void backupReplacesTheNameItself();
    void backupKeepsTheGroupForAnotherUser();
#else
    void writeProtectedFileIsReadOnly();
    void saveOverAFileHeldOpen_data();
    void saveOverAFileHeldOpen();
    void saveAndBackupKeepTheAttributes();
#endif
private:
    // Only builds the path and creates nothing, so it also serves for names that must not exist.
    // It needs the folder that init() makes.
    QString file(const QString& name) const {
        return dir_->filePath(name);
    }
    // Replaced before each test and each data row; the old folder is removed from disk, with what
    // is in it, when its object is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt Test calls this before each test function, and again for each row of a table, so no case sees
// files another has left. If the check here fails, the test function is not run.
void SaveImageTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void SaveImageTest::roundTripIsByteExact_data() {
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("300 bytes") << qint64(300);
    QTest::newRow("exactly the capacity") << qint64(TSaveImage::Capacity);
}

void SaveImageTest::roundTripIsByteExact() {
    QFETCH(qint64, size);
    // The full-size row takes its content from the save builder instead of the pattern. The size
    // check that follows makes sure the builder really fills the capacity; otherwise the row would
    // no longer test the upper limit.
    const QByteArray content =
        size == TSaveImage::Capacity ? buildLargestSave().bytes : pattern(size, 3);
    QCOMPARE(content.size(), size);
    QVERIFY(writeFile(file("a.gam"), content));

    TSaveImage image;
    QCOMPARE(image.load(file("a.gam")).status, Status::Loaded);
    QCOMPARE(image.length(), size);
    QCOMPARE(image.sourcePath(), file("a.gam"));
    QCOMPARE(image.save().status, SaveStatus::Saved);
    QCOMPARE(readAll(file("a.gam")), content);
    // The first save has already put new content under the name. The second shows that the image
    // can still save to that path and that its bytes were not changed by saving.
    QCOMPARE(image.save().status, SaveStatus::Saved); // and again
    QCOMPARE(readAll(file("a.gam")), content);
}

#ifdef Q_OS_UNIX
void SaveImageTest::saveKeepsPermissions() {
    QVERIFY(writeFile(file("a.gam"), pattern(50, 1)));
    QVERIFY(::chmod(qPrintable(file("a.gam")), 0640) == 0);
    TSaveImage image;
    QCOMPARE(image.load(file("a.gam")).status, Status::Loaded);
    // The pattern with seed 1 has 1 + 10 * 7 = 71 at offset 10, which is 0x47, so 0xAB is a real
    // change and the check below proves that the new content arrived, not only that the mode
    // survived.
    image.writeByte(10, 0xAB);
    QCOMPARE(image.save().status, SaveStatus::Saved);
    struct stat info {};
    QCOMPARE(::stat(qPrintable(file("a.gam")), &info), 0);
    // The mask drops the file type bits and keeps the permission bits with set-user-id,
    // set-group-id and sticky, so an extra special bit would fail the comparison as well.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(quint8(readAll(file("a.gam"))[10]), quint8(0xAB));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"a.gam"}); // no temporary left
}

void SaveImageTest::saveAndBackupKeepOwnerGroupAndMode_data() {
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");
    QTest::addColumn<uint>("mode");
    // Owner and group vary apart from each other, so that keeping only one of them is noticed. The
    // modes without read access for others, such as 0600, would expose a backup that kept the
    // rw-r--r-- of the older file it replaces.
    QTest::newRow("root:root, rw-------") << 0u << 0u << 0600u;
    QTest::newRow("nobody:nogroup, rw-r-----") << 65534u << 65534u << 0640u;
    QTest::newRow("nobody:root, rw-rw-rw-") << 65534u << 0u << 0666u;
    QTest::newRow("root:nogroup, rw-rw----") << 0u << 65534u << 0660u;
    QTest::newRow("root:nogroup, rw-rw-r--") << 0u << 65534u << 0664u;
}

void SaveImageTest::saveAndBackupKeepOwnerGroupAndMode() {
    // The saved file and its backup, which replaces an older one readable by all, are no more
    // readable than the save was, and belong to its owner and group.
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(uint, mode);
    if (!canDropPrivileges()) QSKIP("needs root to give the file to another user");
    const QString path = file("a.gam"), backup = file("a.gam.bak");
    QVERIFY(writeFile(path, pattern(50, 1)));
    QVERIFY(writeFile(backup, "an older backup")); // rw-r--r--, root's
    QCOMPARE(::chown(qPrintable(path), uid, gid), 0);
    QCOMPARE(::chmod(qPrintable(path), mode), 0);
    TSaveImage image;
    QCOMPARE(image.load(path).status, Status::Loaded);
    image.writeByte(10, 0xAB);
    QCOMPARE(image.save(TSaveImage::Backup::Keep).status, SaveStatus::Saved);
    QCOMPARE(quint8(readAll(path)[10]), quint8(0xAB));
    // The backup holds the pattern without the changed byte 10, so it was taken from the file on
    // disk and not from the image in memory.
    QCOMPARE(readAll(backup), pattern(50, 1));
    for (const QString& written : {path, backup}) {
        struct stat info {};
        // lstat looks at the name itself and would not follow a link, so the owner, group and mode
        // compared are those of the entry that the save put there.
        QCOMPARE(::lstat(qPrintable(written), &info), 0);
        QCOMPARE(uint(info.st_uid), uid);
        QCOMPARE(uint(info.st_gid), gid);
        QCOMPARE(uint(info.st_mode & 07777), mode);
    }
}
#endif

void SaveImageTest::failedLoadLeavesImageAsItWas_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<OpenProblem>("problem");
    QTest::newRow("missing file") << "missing" << OpenProblem::Missing;
    QTest::newRow("in a missing folder") << "missing folder" << OpenProblem::Missing;
    QTest::newRow("directory") << "directory" << OpenProblem::NotRegular;
    QTest::newRow("fifo") << "fifo" << OpenProblem::NotRegular;
    QTest::newRow("device") << "device" << OpenProblem::NotRegular;
    QTest::newRow("one byte over the capacity") << "too long" << OpenProblem::TooLarge;
    QTest::newRow("empty name") << "empty name" << OpenProblem::Missing;
}

void SaveImageTest::failedLoadLeavesImageAsItWas() {
    QFETCH(QString, what);
    QFETCH(OpenProblem, problem);
    const QByteArray first = pattern(777, 5);
    QVERIFY(writeFile(file("first.gam"), first));
    TSaveImage image;
    QCOMPARE(image.load(file("first.gam")).status, Status::Loaded);

    // The row "missing" matches none of the branches below: this path is simply never created. The
    // other rows either put something unsuitable under the name or choose another path.
    QString bad = file("bad.gam");
    if (what == "directory")
        QVERIFY(QDir(dir_->path()).mkdir("bad.gam"));
    else if (what == "fifo")
        HAVENTIDE_MAKE_FIFO(bad);
    else if (what == "device")
        bad = deviceFile();
    else if (what == "too long")
        QVERIFY(writeFile(bad, pattern(TSaveImage::Capacity + 1, 9)));
    else if (what == "empty name")
        bad.clear();
    else if (what == "missing folder")
        bad = file("nowhere/bad.gam");

    // The image already holds 777 bytes from first.gam. After the refusal its length, bytes and
    // path must all still be those of the first file; a load that cleared or partly filled the
    // image before it knew the outcome would fail here.
    const TSaveImage::LoadResult result = image.load(bad);
    QCOMPARE(result.status, Status::CannotOpen);
    QCOMPARE(result.problem, problem);
    QCOMPARE(image.length(), first.size());
    QCOMPARE(image.bytes(), first);
    QCOMPARE(image.sourcePath(), file("first.gam"));
}

#ifdef Q_OS_UNIX
void SaveImageTest::writeProtectedFileCannotBeLoaded() {
    if (!canDropPrivileges()) QSKIP("needs root to run the case as an unprivileged user");
    // QTemporaryDir makes a folder that only its owner may enter. These flags are Qt's own, one
    // hex digit each for owner, user, group and others, and open it to the child, which runs as
    // another user. With the folder left closed, the loads below would fail for the wrong reason.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::Permissions(0x7777)));
    QVERIFY(writeFile(file("first.gam"), pattern(100, 1)));
    QVERIFY(writeFile(file("locked.gam"), pattern(200, 2)));
    QVERIFY(::chmod(qPrintable(file("first.gam")), 0666) == 0);
    QVERIFY(::chmod(qPrintable(file("locked.gam")), 0444) == 0);
    QVERIFY(writeFile(file("secret.gam"), pattern(50, 3)));
    QVERIFY(::chmod(qPrintable(file("secret.gam")), 0600) == 0); // root's alone
    QVERIFY(QDir(dir_->path()).mkdir("shut"));
    QVERIFY(writeFile(file("shut/locked.gam"), pattern(200, 2)));
    // Mode 0555 lets the child enter the folder and read files there, but not create any. A
    // read-only load that tried to put a lock or another file beside the save would fail in it.
    QVERIFY(::chmod(qPrintable(file("shut")), 0555) == 0);
    const QString first = file("first.gam"), locked = file("locked.gam");
    // A failed QCOMPARE in the child would not reach the parent's test log, so the steps return
    // numbers instead: 0 means that all went as expected, and another value tells which step did
    // not.
    const int result = runInChild(
        [&] {
            TSaveImage image;
            if (image.load(first).status != Status::Loaded) return 1;
            const TSaveImage::LoadResult refused = image.load(locked);
            if (refused.status != Status::CannotOpen) return 2;
            if (refused.problem != OpenProblem::NotWritable) return 3;
            // The refused load of the 200-byte file must leave the 100 bytes and the path of the
            // first one in place.
            if (image.length() != 100 || image.sourcePath() != first) return 4;
            if (image.load(file("secret.gam")).problem != OpenProblem::NotReadable) return 5;
            if (image.load(file("secret.gam"), TSaveImage::Access::ReadOnly).problem !=
                OpenProblem::NotReadable)
                return 6;
            // What is only to be read needs no write access, neither to the file nor its folder.
            if (image.load(file("shut/locked.gam"), TSaveImage::Access::ReadOnly).status !=
                Status::Loaded)
                return 8;
            // Loaded to be read alone, it is not written, also where the file could be.
            return image.length() == 200 && image.save().status == SaveStatus::ReadOnly ? 0 : 9;
        },
        true);
    QCOMPARE(result, 0);
}
#endif

void SaveImageTest::aLockLeftBehindIsTakenOver_data() {
    QTest::addColumn<QString>("name"); // beside a.gam
    QTest::addColumn<QString>(
        "kind"); // "empty", "other host" (a lock of another machine), "link", "fifo"
    QTest::addColumn<int>("age"); // s
    QTest::addColumn<SaveStatus>("status");
    // A writer killed between making its lock file and writing who it is leaves it empty; one
    // killed while it took over a stale lock leaves QLockFile's NAME.lock.rmlock.
    QTest::newRow("an empty lock") << "a.gam.lock"
                                   << "empty" << 10 << SaveStatus::Saved;
    QTest::newRow("an empty removal lock") << "a.gam.lock.rmlock"
                                           << "empty" << 10 << SaveStatus::Saved;
    // The age matters here: whether a process is alive can be asked only on its own machine, so
    // for a lock from elsewhere QLockFile has nothing but the time to judge by.
    QTest::newRow("another machine's lock, held for two minutes")
        << "a.gam.lock"
        << "other host" << 120 << SaveStatus::Saved;
    QTest::newRow("a link at the lock") << "a.gam.lock"
                                        << "link" << 0 << SaveStatus::Locked;
#ifdef Q_OS_UNIX
    QTest::newRow("a fifo at the removal lock") << "a.gam.lock.rmlock"
                                                << "fifo" << 0 << SaveStatus::Locked;
#endif
}

void SaveImageTest::aLockLeftBehindIsTakenOver() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, age);
    QFETCH(SaveStatus, status);
    const QString path = file("a.gam"), lock = file(name), target = file("target");
    QVERIFY(writeFile(path, pattern(100, 1)));
    if (kind == "empty") QVERIFY(writeFile(lock, {}));
    // The lines follow the form QLockFile writes: process id, application name, host name. The
    // host must not be this machine, or the lock would be judged by whether process 1 is running.
    if (kind == "other host") QVERIFY(writeFile(lock, "1\nhaventide\nelsewhere.invalid\n"));
    if (kind == "link") {
#ifdef Q_OS_WIN
        // On Windows QFile::link makes a shortcut file and not a symbolic link, so the row would
        // test something else.
        QSKIP("symbolic links are POSIX by nature");
#endif
        QVERIFY(writeFile(target, "not a lock"));
        QVERIFY(QFile::link(target, lock));
    }
    if (kind == "fifo") HAVENTIDE_MAKE_FIFO(lock);
    // Only rows with an ordinary lock file have an age, so neither the fifo nor the target of the
    // link is opened here. ReadWrite does not truncate, which keeps the text of the other
    // machine's lock, and the time is set after the content is written because writing would renew
    // it.
    if (age > 0) {
        QFile old(lock);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                                QFileDevice::FileModificationTime));
    }
    TSaveImage image;
    QCOMPARE(image.load(path).status, Status::Loaded);
    // Byte 3 of the pattern is 1 + 3 * 7 = 22, so writing 0 makes the image differ from the file.
    // The comparison after the save can then tell a written file from an untouched one in both
    // directions.
    image.writeByte(3, 0x00);
    QCOMPARE(image.save().status, status);
    const bool saved = status == SaveStatus::Saved;
    QCOMPARE(readAll(path) == pattern(100, 1), !saved);
    if (saved)
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.gam"});
    // The file behind the link must not have been emptied, overwritten or removed by the attempt
    // to take the lock.
    if (kind == "link") QCOMPARE(readAll(target), QByteArray("not a lock"));
}

void SaveImageTest::aFileLongerThanItsSizeIsTooLarge() {
    // The system tells this file's size as 0 and gives some megabytes of the kernel's symbols:
    // it grows past the capacity while it is read, as a save another program writes may.
    const QString growing = "/proc/kallsyms";
    QFile probe(growing);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 length = 0;
    // The first pass opens the file, later ones find it open. The step adds the bytes just read,
    // and the break on 0 or an error comes before it, so length is the sum of what was really
    // read. If the file cannot be opened, length stays 0 and the test is skipped.
    for (qint64 got = 0; probe.isOpen() || probe.open(QIODevice::ReadOnly); length += got)
        if ((got = probe.read(chunk.data(), chunk.size())) <= 0) break;
    if (probe.size() != 0 || length <= TSaveImage::Capacity)
        QSKIP("needs a file that reads longer than its size");
    TSaveImage image;
    const QByteArray first = pattern(99, 1);
    QVERIFY(writeFile(file("first.gam"), first));
    QCOMPARE(image.load(file("first.gam")).status, Status::Loaded);
    // Read-only access is asked for because an ordinary user may not write this file, and the load
    // would then be refused for that reason instead of its length.
    const TSaveImage::LoadResult result = image.load(growing, TSaveImage::Access::ReadOnly);
    QCOMPARE(result.status, Status::CannotOpen);
    QCOMPARE(result.problem, OpenProblem::TooLarge);
    // The excess shows only after reading has begun, so the 99 old bytes survive only if the image
    // is not filled until the whole file has been accepted.
    QCOMPARE(image.bytes(), first);
}

void SaveImageTest::laterShorterLoadSavesOnlyItsBytes() {
    QVERIFY(writeFile(file("long.gam"), pattern(300, 1)));
    QVERIFY(writeFile(file("short.gam"), pattern(100, 2)));
    TSaveImage image;
    QCOMPARE(image.load(file("long.gam")).status, Status::Loaded);
    QCOMPARE(image.load(file("short.gam")).status, Status::Loaded);
    // The image held 300 bytes before it held 100. The save must go to the path of the latest load
    // and write its 100 bytes, without the 200 left over from the longer file.
    QCOMPARE(image.save().status, SaveStatus::Saved);
    QCOMPARE(readAll(file("short.gam")), pattern(100, 2));
    QCOMPARE(readAll(file("long.gam")), pattern(300, 1));
}

void SaveImageTest::failedLoadThenSaveWritesTheOldFile() {
    QVERIFY(writeFile(file("good.gam"), pattern(64, 1)));
    TSaveImage image;
    QCOMPARE(image.load(file("good.gam")).status, Status::Loaded);
    image.writeByte(0, 0xEE);
    QCOMPARE(image.load(file("nothing-here.gam")).status, Status::CannotOpen);
    // The failed load must change neither the target nor the unsaved edit: the byte set before it
    // reaches good.gam, and no file appears under the name that could not be loaded.
    QCOMPARE(image.save().status, SaveStatus::Saved);
    QByteArray expected = pattern(64, 1);
    expected[0] = char(0xEE);
    QCOMPARE(readAll(file("good.gam")), expected);
    QVERIFY(!QFile::exists(file("nothing-here.gam")));
}

void SaveImageTest::saveBeforeAnyLoadDoesNothing() {
    TSaveImage image;
    QCOMPARE(image.save().status, SaveStatus::NothingLoaded);
    QCOMPARE(image.length(), 0);
    QVERIFY(image.sourcePath().isEmpty());
}

void SaveImageTest::saveFailsWhenTheFileIsGone_data() {
    QTest::addColumn<bool>("replaceByDirectory");
    QTest::newRow("deleted") << false;
    QTest::newRow("replaced by a directory") << true;
}

void SaveImageTest::saveFailsWhenTheFileIsGone() {
    QFETCH(bool, replaceByDirectory);
    QVERIFY(writeFile(file("a.gam"), pattern(64, 1)));
    TSaveImage image;
    QCOMPARE(image.load(file("a.gam")).status, Status::Loaded);
    QVERIFY(QFile::remove(file("a.gam")));
    if (replaceByDirectory) QVERIFY(QDir(dir_->path()).mkdir("a.gam"));
    // A save replaces an existing file and does not bring a deleted one back. The image keeps its
    // 64 bytes, so the content is not lost with the file.
    QCOMPARE(image.save().status, SaveStatus::CannotOpen);
    QCOMPARE(QFileInfo(file("a.gam")).isDir(), replaceByDirectory);
    QCOMPARE(QFileInfo::exists(file("a.gam")), replaceByDirectory); // nothing created
    QCOMPARE(image.length(), 64);
}

#ifdef Q_OS_UNIX
void SaveImageTest::saveToWriteProtectedFileFails() {
    if (!canDropPrivileges()) QSKIP("needs root to run the case as an unprivileged user");
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::Permissions(0x7777)));
    const QString path = file("a.gam");
    QVERIFY(writeFile(path, pattern(64, 1)));
    QVERIFY(::chmod(qPrintable(path), 0666) == 0);
    QVERIFY(::chown(qPrintable(path), 65534, 65534) == 0); // so that the child may protect it
    // The child loads while the file is still writable and protects it only then, which it may do
    // as its owner. The folder stays open to it, so a new file could be renamed over the old one;
    // the refusal has to come from the mode of the file itself.
    const int result = runInChild(
        [&] {
            TSaveImage image;
            if (image.load(path).status != Status::Loaded) return 1;
            image.writeByte(3, 0x00);
            ::chmod(qPrintable(path), 0444);
            return image.save().status == SaveStatus::CannotOpen ? 0 : 2;
        },
        true);
    QCOMPARE(result, 0);
    QCOMPARE(readAll(path), pattern(64, 1));
}

void SaveImageTest::saveInAFolderThatCannotBeWrittenFails() {
    // The file may be written, its folder not: neither the lock nor the new content can be put
    // beside the old file, and the old file stays whole rather than be overwritten in place.
    if (!canDropPrivileges()) QSKIP("needs root to run the case as an unprivileged user");
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::Permissions(0x7755))); // root's, rwxr-xr-x
    const QString path = file("a.gam");
    QVERIFY(writeFile(path, pattern(64, 1)));
    QVERIFY(::chown(qPrintable(path), 65534, 65534) == 0);
    QVERIFY(::chmod(qPrintable(path), 0644) == 0);
    const int result = runInChild(
        [&] {
            TSaveImage image;
            if (image.load(path).status != Status::Loaded) return 1;
            image.writeByte(3, 0x00);
            // The lock is the first thing the save has to create in the folder, so the status is
            // Locked although no other program holds the save.
            return image.save().status == SaveStatus::Locked ? 0 : 2;
        },
        true);
    QCOMPARE(result, 0);
    QCOMPARE(readAll(path), pattern(64, 1));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"a.gam"});
}

void SaveImageTest::interruptedSaveLeavesOldFileWhole() {
    // A file-size limit stands in for a full disk: the write stops part-way.
    const QString path = file("a.gam");
    const QByteArray old = pattern(100'000, 4);
    QVERIFY(writeFile(path, old));
    // The limit is set in a child because it stays for the life of a process and would hit the
    // later tests too.
    const int result = runInChild([&] {
        TSaveImage image;
        if (image.load(path).status != Status::Loaded) return 1;
        for (int i = 0; i < image.length(); i += 1000)
            image.writeByte(i, 0x5A);
        ::signal(SIGXFSZ, SIG_IGN);
        // The image is 100'000 bytes long, so writing stops after 40'000. SIGXFSZ is ignored
        // beforehand because by default it ends the process; ignored, it lets the write fail with
        // an error that the save can report.
        const rlimit limit{40'000, 40'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return image.save().status == SaveStatus::WriteFailed ? 0 : 2;
    });
    QCOMPARE(result, 0);
    // The image had every thousandth byte changed, so even a partial write into the old file would
    // show in this comparison.
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"a.gam"});
}
#endif

void SaveImageTest::readsAndWritesStayInsideTheFile() {
    QVERIFY(writeFile(file("a.gam"), QByteArray("\x01\x02\x03\x04\xFF\xFF\xFF\xFF", 8)));
    TSaveImage image;
    QCOMPARE(image.load(file("a.gam")).status, Status::Loaded);
    // Numbers are read with the low byte first: the bytes 01 02 give 0x0201, and 01 02 03 04 give
    // 0x04030201. Offset 6 is the last at which a word fits into 8 bytes.
    QCOMPARE(image.readWord(0), quint16(0x0201));
    QCOMPARE(image.readInt32(0), qint32(0x04030201));
    QCOMPARE(image.readInt32(4), qint32(-1));
    QCOMPARE(image.readWord(6), quint16(0xFFFF));
    QVERIFY(image.contains(0, 8));
    // The end of the range counts, not only its start: 1 + 8 = 9 goes one byte past the file.
    // Offset 8 is already outside, since the last byte is at 7.
    QVERIFY(!image.contains(1, 8));
    QVERIFY(!image.contains(-1, 1));
    QVERIFY(!image.contains(8, 1));
}

void SaveImageTest::recordsOnlyInsideTheFile() {
    QVERIFY(writeFile(file("a.gam"), pattern(100, 1)));
    TSaveImage image;
    QCOMPARE(image.load(file("a.gam")).status, Status::Loaded);
    QVERIFY(image.record(0, 100));
    // 76 + 24 = 100 ends exactly with the file and is allowed; 77 + 24 = 101 is not, and gives an
    // empty result that must be tested before use.
    QVERIFY(image.record(76, 24));
    QVERIFY(!image.record(77, 24));
    QVERIFY(!image.record(-1, 10));

    auto r = image.record(90, 10);
    QVERIFY(r);
    // Offsets in a record count from its start, and writes go straight to the image: word 0 lands
    // at bytes 90 and 91, the 32-bit value at 94 to 97. Byte 9 of the record is byte 99 of the
    // file and must stay untouched.
    r->setWord(0, 0xBEEF);
    r->setInt32(4, -2);
    QCOMPARE(image.readWord(90), quint16(0xBEEF));
    QCOMPARE(quint8(image.bytes()[90]), quint8(0xEF)); // low byte first
    QCOMPARE(r->int32(4), -2);
    QCOMPARE(r->byte(9), quint8(pattern(100, 1)[99]));
}

void SaveImageTest::backupKeepsTheFileAsItIsOnDisk() {
    const QString save = file("a.gam"), backup = file("a.gam.bak");
    QCOMPARE(TSaveImage::backupPath(save), backup);
    QVERIFY(writeFile(save, pattern(400, 1)));
    TSaveImage image;
    QCOMPARE(image.load(save).status, Status::Loaded);
    image.writeByte(7, 0xEE);
    // The backup is the file as it is when the save runs, also if it changed since the load.
    for (char seed : {2, 3}) {
        // The file changes on disk after the load, yet the save does not refuse: the changed
        // content goes to the backup and the image overwrites the file. Both rounds save the same
        // image, so only the backup differs between them.
        QVERIFY(writeFile(save, pattern(400, seed)));
        QCOMPARE(image.save(TSaveImage::Backup::Keep).status, SaveStatus::Saved);
        QCOMPARE(readAll(backup), pattern(400, seed)); // an older backup is replaced
        QCOMPARE(readAll(save), image.bytes());
    }
    QCOMPARE(image.save().status, SaveStatus::Saved);
    QCOMPARE(readAll(backup), pattern(400, 3)); // without Keep the backup stays
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), (QStringList{"a.gam", "a.gam.bak"}));
}

void SaveImageTest::backupThatCannotBeWrittenStopsTheSave() {
    const QString save = file("a.gam");
    QVERIFY(writeFile(save, pattern(300, 4)));
    TSaveImage image;
    QCOMPARE(image.load(save).status, Status::Loaded);
    image.writeByte(0, 0x11);
    QVERIFY(QDir(dir_->path()).mkdir("a.gam.bak")); // no file can be made under that name
    // The backup is made before the save itself is replaced, so its failure ends the whole
    // operation with the old file still in place. The listing below leaves out folders, hence only
    // a.gam is expected.
    QCOMPARE(image.save(TSaveImage::Backup::Keep).status, SaveStatus::BackupFailed);
    QCOMPARE(readAll(save), pattern(300, 4));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"a.gam"});
}

#ifdef Q_OS_UNIX
void SaveImageTest::backupReplacesTheNameItself_data() {
    QTest::addColumn<QString>("linkTo"); // what a link at the backup's name points to
    QTest::newRow("another file") << "victim.txt";
    QTest::newRow("a file that is not there") << "created.txt";
    QTest::newRow("the save itself") << "a.gam";
    QTest::newRow("a file in another folder") << "elsewhere/victim.txt";
}

void SaveImageTest::backupReplacesTheNameItself() {
    // Whoever may write the folder may put a link where the backup goes: the backup must not
    // write through it into another file, nor create one, nor vanish into the save.
    QFETCH(QString, linkTo);
    const QString save = file("a.gam"), backup = file("a.gam.bak");
    QVERIFY(QDir(dir_->path()).mkdir("elsewhere"));
    QVERIFY(writeFile(file("victim.txt"), "keep me"));
    QVERIFY(writeFile(file("elsewhere/victim.txt"), "keep me too"));
    QVERIFY(writeFile(save, pattern(300, 1)));
    // The link text is relative and is resolved from the folder of the link, so these names mean
    // files inside the temporary folder.
    QVERIFY(QFile::link(linkTo, backup));
    TSaveImage image;
    QCOMPARE(image.load(save).status, Status::Loaded);
    image.writeByte(5, 0x42);
    QCOMPARE(image.save(TSaveImage::Backup::Keep).status, SaveStatus::Saved);
    QVERIFY(!QFileInfo(backup).isSymLink());
    QCOMPARE(readAll(backup), pattern(300, 1));
    QCOMPARE(readAll(save), image.bytes());
    QCOMPARE(readAll(file("victim.txt")), "keep me");
    QCOMPARE(readAll(file("elsewhere/victim.txt")), "keep me too");
    QVERIFY(!QFileInfo::exists(file("created.txt")));
    // QDir lists a link to nothing only with the System flag, so one left behind would appear
    // here. The folder elsewhere is not listed, as folders are not asked for.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{"a.gam", "a.gam.bak", "victim.txt"}));
}

void SaveImageTest::backupKeepsTheGroupForAnotherUser() {
    // A user who is not root cannot give a backup the save's owner, but can give it the save's
    // group where the user belongs to it: here the folder would give it root's group.
    if (!canDropPrivileges()) QSKIP("needs root to run the case as an unprivileged user");
    QCOMPARE(::chmod(qPrintable(dir_->path()), 02777), 0); // new files get the folder's group
    const QString save = file("a.gam"), backup = file("a.gam.bak");
    QVERIFY(writeFile(save, pattern(200, 3)));
    // The file gets the group after it is written, because a new file in this folder takes the
    // folder's group. Mode 0666 lets the child write a file it does not own.
    QCOMPARE(::chown(qPrintable(save), 0, 65534), 0); // root's, in nobody's group
    QCOMPARE(::chmod(qPrintable(save), 0666), 0);
    const int result = runInChild(
        [&] {
            TSaveImage image;
            if (image.load(save).status != Status::Loaded) return 1;
            image.writeByte(0, 0x33);
            return image.save(TSaveImage::Backup::Keep).status == SaveStatus::Saved ? 0 : 2;
        },
        true);
    QCOMPARE(result, 0);
    struct stat info {};
    QCOMPARE(::lstat(qPrintable(backup), &info), 0);
    // The owner is the child's user, which made the backup, while the group is the save's and not
    // the folder's.
    QCOMPARE(uint(info.st_uid), 65534u);
    QCOMPARE(uint(info.st_gid), 65534u);
    QCOMPARE(readAll(backup), pattern(200, 3));
}
#endif

#ifdef Q_OS_WIN

void SaveImageTest::writeProtectedFileIsReadOnly() {
    // The read-only attribute: such a save is read, not written, and its folder stays clean.
    const QString path = file("locked.gam");
    QVERIFY(writeFile(path, pattern(200, 2)));
    QVERIFY(setAttributes(path, FILE_ATTRIBUTE_READONLY));
    TSaveImage image;
    const TSaveImage::LoadResult refused = image.load(path);
    QCOMPARE(refused.status, Status::CannotOpen);
    QCOMPARE(refused.problem, OpenProblem::NotWritable);
    QCOMPARE(image.load(path, TSaveImage::Access::ReadOnly).status, Status::Loaded);
    // Bytes in memory may be changed even after a read-only load; it is the save that refuses.
    // Backup::Keep is passed to show that no backup is made either.
    image.writeByte(3, 0x00);
    QCOMPARE(image.save(TSaveImage::Backup::Keep).status, SaveStatus::ReadOnly);
    QVERIFY(setAttributes(path, FILE_ATTRIBUTE_NORMAL));
    QCOMPARE(readAll(path), pattern(200, 2));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.gam"});
}

void SaveImageTest::saveOverAFileHeldOpen_data() {
    QTest::addColumn<QString>("sharing"); // what the other program shares of its open file
    QTest::addColumn<SaveStatus>("status");
    // Without write sharing the file cannot even be opened for writing. With it the opening
    // succeeds, but replacing a file under its name also needs delete sharing, so the failure
    // comes later and has another status.
    QTest::newRow("shared for reading only") << "r" << SaveStatus::CannotOpen;
    QTest::newRow("shared for reading and writing, not renaming")
        << "rw" << SaveStatus::WriteFailed;
}

void SaveImageTest::saveOverAFileHeldOpen() {
    // The game or another program has the save open: Windows refuses to replace it, and the
    // save stays whole.
    QFETCH(QString, sharing);
    QFETCH(SaveStatus, status);
    const QString path = file("a.gam");
    QVERIFY(writeFile(path, pattern(300, 6)));
    TSaveImage image;
    QCOMPARE(image.load(path).status, Status::Loaded);
    image.writeByte(9, 0x77);
    // Held only after the load, so that the refusal comes from the save.
    HeldFile held(path, sharing);
    QVERIFY2(held.isHeld(), qPrintable(held.problem()));
    QCOMPARE(image.save().status, status);
    held.release();
    QCOMPARE(readAll(path), pattern(300, 6));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.gam"});
}

void SaveImageTest::saveAndBackupKeepTheAttributes() {
    const QString path = file("a.gam"), backup = file("a.gam.bak");
    QVERIFY(writeFile(path, pattern(80, 1)));
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    QVERIFY(setAttributes(path, kept));
    TSaveImage image;
    QCOMPARE(image.load(path).status, Status::Loaded);
    image.writeByte(1, 0x10);
    QCOMPARE(image.save(TSaveImage::Backup::Keep).status, SaveStatus::Saved);
    QCOMPARE(readAll(path), image.bytes());
    QCOMPARE(readAll(backup), pattern(80, 1));
    for (const QString& written : {path, backup})
        QCOMPARE(attributesOf(written) & ~FILE_ATTRIBUTE_ARCHIVE, kept);
}
#endif

// No application object is created, so tests here cannot rely on one. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_APPLESS_MAIN(SaveImageTest)
#include "tst_saveimage.moc"
