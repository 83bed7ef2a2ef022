// Saves that do not get to their end: stopped by a file-size limit or a full disk part-way, a
// version of the file that cannot be kept, or the process killed at a random moment. The file
// on disk must always be either the old content or the new, never a mix and never cut short,
// and a failed save must say so.
#include "save/Actions.h"
#include "save/SaveDocument.h"
#include "save/records/Goods.h"
#include "testing/ChildProcess.h"
#include "testing/FaultRounds.h"
#include "testing/SaveBuilder.h"
#include "tests/faults/SaveUnderTest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using Kind = SaveUnderTest::Kind;

namespace {

constexpr qint64 LargestSave = TSaveImage::Capacity;
constexpr qint64 SettingsSize = 1 << 20;
constexpr qint64 Page = 4096;

// Child exit codes.
enum Outcome {
    SaveFailedAndFileKept = 0,
    SaveClaimedSuccess = 1,
    FileChanged = 2,
    Leftover = 3,
    NoMountHere = 77
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

void addKinds(const char* what, const std::function<void(const QByteArray&, Kind, qint64)>& rows) {
    rows(QByteArray("save image, ") + what, Kind::SaveImage, LargestSave);
    rows(QByteArray("Game.Dat, ") + what, Kind::SettingsText, SettingsSize);
}

// The outcome of a save that could not finish: it reported the failure, and the old file
// is there whole with nothing left beside it.
int checkFailedSave(SaveUnderTest& save, const QString& dir, const QString& path) {
    if (save.save(path, 1)) return SaveClaimedSuccess;
    if (readAll(path) != save.content(0)) return FileChanged;
    return filesIn(dir) == QStringList{QFileInfo(path).fileName()} ? SaveFailedAndFileKept
                                                                   : Leftover;
}

// Whether the stopped process `pid` has a file in `dir` open, as a save has while it writes.
// A file being written may have no name yet ("/dir/#123 (deleted)"), which Qt's file info does
// not follow, so the links are read as they are.
bool holdsFileIn(pid_t pid, const QString& dir) {
    std::error_code error;
    const std::string prefix = dir.toStdString() + '/';
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::filesystem::read_symlink(fd.path(), error).string().starts_with(prefix))
            return true;
    return false;
}

// Mounts a fresh tmpfs of `bytes` over `dir` in a mount namespace of this process alone.
bool mountSmallDisk(const QString& dir, qint64 bytes) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return ::mount("tmpfs", qPrintable(dir), "tmpfs", 0, options.constData()) == 0;
}

} // namespace

class InterruptedSaveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cutByFileSizeLimit_data();
    void cutByFileSizeLimit();
    void cutByFullDisk_data();
    void cutByFullDisk();
    void aFullStoreOfVersionsStopsTheSave_data();
    void aFullStoreOfVersionsStopsTheSave();
    void killedAtRandomMoments_data();
    void killedAtRandomMoments();
};

// The files of both kinds, the largest of each, are made once here; every row and round that
// saves them shares them.
void InterruptedSaveTest::initTestCase() {
    addKinds("",
             [](const QByteArray&, Kind kind, qint64 size) { SaveUnderTest::make(kind, size); });
}

void InterruptedSaveTest::cutByFileSizeLimit_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<double>("limitPart"); // of the file's size
    struct Cut {
        const char* name;
        double part;
    };
    for (Cut cut : {Cut{"nothing written", 0.0}, Cut{"first page", 0.002}, Cut{"half", 0.5},
                    Cut{"all but the end", 0.999}})
        addKinds(cut.name, [&](const QByteArray& row, Kind kind, qint64 size) {
            QTest::newRow(row.constData()) << kind << size << cut.part;
        });
}

void InterruptedSaveTest::cutByFileSizeLimit() {
    QFETCH(Kind, kind);
    QFETCH(qint64, size);
    QFETCH(double, limitPart);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gam");
    auto save = SaveUnderTest::make(kind, size);
    QVERIFY(writeAll(path, save->content(0)));
    const rlim_t limit = rlim_t(save->content(1).size() * limitPart);

    const int outcome = runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        return checkFailedSave(*save, dir.path(), path);
    });
    QCOMPARE(outcome, int(SaveFailedAndFileKept));
    QCOMPARE(readAll(path), save->content(0));
}

void InterruptedSaveTest::cutByFullDisk_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("freePages"); // on the disk once the old file is there
    struct Free {
        const char* name;
        qint64 pages;
    };
    for (Free free : {Free{"disk full", 0}, Free{"two pages free", 2}, Free{"room for half", -2}})
        addKinds(free.name, [&](const QByteArray& row, Kind kind, qint64 size) {
            const qint64 pages = free.pages >= 0 ? free.pages : size / Page / -free.pages;
            QTest::newRow(row.constData()) << kind << size << pages;
        });
}

void InterruptedSaveTest::cutByFullDisk() {
    QFETCH(Kind, kind);
    QFETCH(qint64, size);
    QFETCH(qint64, freePages);
    if (::geteuid() != 0) QSKIP("needs root to mount a small disk");
    QTemporaryDir dir;
    auto save = SaveUnderTest::make(kind, size);
    const QByteArray old = save->content(0);
    const qint64 oldPages = (old.size() + Page - 1) / Page;

    // The small disk exists in the child's mount namespace only, so it checks the file itself.
    const int outcome = runInChild([&] {
        if (!mountSmallDisk(dir.path(), (oldPages + freePages) * Page)) return int(NoMountHere);
        const QString path = dir.filePath("a.gam");
        if (!writeAll(path, old)) return int(FileChanged);
        return checkFailedSave(*save, dir.path(), path);
    });
    if (outcome == NoMountHere)
        QSKIP("no tmpfs can be mounted in a mount namespace of our own here");
    QCOMPARE(outcome, int(SaveFailedAndFileKept));
}

void InterruptedSaveTest::aFullStoreOfVersionsStopsTheSave_data() {
    QTest::addColumn<bool>("window"); // the window's Save of a save, else Save Game.Dat
    QTest::newRow("a save, its document's Save") << true;
    QTest::newRow("Game.Dat, the Levels page's Save") << false;
}

// The file as it is on disk cannot be kept as a version: the disk of the user's data folder is
// full. The save stops before it writes anything, and the file stays whole.
void InterruptedSaveTest::aFullStoreOfVersionsStopsTheSave() {
    QFETCH(bool, window);
    if (::geteuid() != 0) QSKIP("needs root to mount a small disk");
    QTemporaryDir dir, data;
    const QString path = dir.filePath("a.gam");
    auto settings = SaveUnderTest::make(Kind::SettingsText, SettingsSize);
    const QByteArray old = window ? buildSave().bytes : settings->content(0);
    QVERIFY(writeAll(path, old));
    const int outcome = runInChild([&] {
        if (!mountSmallDisk(data.path(), Page)) return int(NoMountHere);
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        if (!window) return checkFailedSave(*settings, dir.path(), path);
        SaveDocument d;
        if (d.load(path).status != TSaveImage::LoadStatus::Loaded ||
            !d.apply(actions::kontorEnter(d, 0, {{{goods::Holz, 77}}, std::nullopt})))
            return int(FileChanged);
        if (d.save() != SaveDocument::SaveStatus::VersionFailed) return int(SaveClaimedSuccess);
        if (readAll(path) != old) return int(FileChanged);
        return filesIn(dir.path()) == QStringList{"a.gam"} ? int(SaveFailedAndFileKept)
                                                           : int(Leftover);
    });
    if (outcome == NoMountHere)
        QSKIP("no tmpfs can be mounted in a mount namespace of our own here");
    QCOMPARE(outcome, int(SaveFailedAndFileKept));
}

void InterruptedSaveTest::killedAtRandomMoments_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("size");
    addKinds("saving over and over", [](const QByteArray& row, Kind kind, qint64 size) {
        QTest::newRow(row.constData()) << kind << size;
    });
}

void InterruptedSaveTest::killedAtRandomMoments() {
    QFETCH(Kind, kind);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gam");
    auto save = SaveUnderTest::make(kind, size, true);
    const QByteArray versions[] = {save->content(0), save->content(1)};
    QVERIFY(writeAll(path, versions[0]));
    QStringList kept{"a.gam"}; // what the folder holds after a save that got to its end
    if (kind == Kind::SaveImage) kept.append("a.gam.bak");

    QRandomGenerator random(7); // the same moments on every run
    int endedAs[2] = {0, 0};
    int leftovers = 0;   // temporary files and locks that a kill left, gone after the next save
    int duringWrite = 0; // kills that hit the child while it held a file of the folder open
    // A round saves the largest file a few times: as many rounds as fit in 20 s, at least 10.
    FaultRounds rounds(10, 40, 20'000, QTest::currentTestFunction());
    while (rounds.next()) {
        const int round = rounds.done();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Save the two versions by turns until killed; say when the first save is done,
            // so that the kill falls among saves and not before them.
            ::close(ready[0]);
            for (int version = 1;; version ^= 1) {
                if (!save->save(path, version)) ::_exit(1);
                if (ready[1] >= 0) {
                    (void)!::write(ready[1], "s", 1);
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // A child forked from a process with threads (the test's watchdog) can hang for good on
        // a lock one of them held, the sanitizers' allocator's among them: it is killed and the
        // round made once more.
        pollfd first{ready[0], POLLIN, 0};
        if (::poll(&first, 1, ChildLimitMs) == 0) {
            ::close(ready[0]);
            killChild(child);
            QVERIFY2(rounds.runAgain(),
                     qPrintable(QString("round %1: the saving child hung before its first save, "
                                        "twice")
                                    .arg(round)));
            continue;
        }
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(random.bounded(20'000));
        ::kill(child, SIGSTOP);
        duringWrite += holdsFileIn(child, dir.path());
        ::kill(child, SIGKILL);
        int status = 0;
        QVERIFY2(waitForChild(child, &status), "the killed child did not end");
        QVERIFY2(started, "the saving child failed before its first save");
        QVERIFY2(WIFSIGNALED(status), "the saving child stopped by itself: a save failed");

        const QByteArray now = readAll(path);
        QVERIFY2(now == versions[0] || now == versions[1],
                 qPrintable(QString("round %1: the file holds %2 bytes that are neither version")
                                .arg(round)
                                .arg(now.size())));
        ++endedAs[now == versions[1]];
        const QByteArray backup = readAll(path + ".bak");
        QVERIFY2(kind != Kind::SaveImage || backup == versions[0] || backup == versions[1],
                 qPrintable(QString("round %1: the backup is neither version").arg(round)));

        // The next save, a minute later for what the kill left, removes it: a temporary
        // file is old enough, the lock's writer runs no more.
        for (const QString& name : filesIn(dir.path())) {
            if (kept.contains(name)) continue;
            ++leftovers;
            const timeval old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            QCOMPARE(::utimes(qPrintable(dir.filePath(name)), old), 0);
        }
        QVERIFY(SaveUnderTest::make(kind, size, true)->save(path, 0));
        QCOMPARE(filesIn(dir.path()), kept);
    }
    qInfo("%s; the file held the old version after %d kills and the new one after %d; %d kills "
          "fell while a file of the folder was open; the next saves removed %d leftovers",
          qPrintable(rounds.summary()), endedAs[0], endedAs[1], duringWrite, leftovers);
    QVERIFY2(rounds.reachedFloor(), qPrintable(rounds.summary()));
}

QTEST_APPLESS_MAIN(InterruptedSaveTest)
#include "tst_interruptedsave.moc"
