// Two writers of one save at once, as real processes: two runs of haventide-cli set, and the
// window's Save while another writer holds the save's lock. Each change is written or refused
// with its message, never reported written and lost.
#include "save/SaveDocument.h"
#include "testing/ChildLimit.h"
#include "testing/FaultRounds.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

const QString CannotSave = "ERROR !! Can not save file !!!";
const QString ChangedOnDisk =
    QStringLiteral("The save was changed on disk after it was loaded. Overwrite it?");

// The value of a field as its page shows it in the save at `path`.
qint32 shown(const QString& path, fields::RecordKind kind, int entry, const QString& key) {
    SaveDocument d;
    if (d.load(path, TSaveImage::Access::ReadOnly).status != TSaveImage::LoadStatus::Loaded)
        return -1;
    const std::optional<const TSaveRecord> r = d.record(kind, entry);
    return r ? fields::findField(kind, key)->shown(*r) : -1;
}

struct Assignment {
    QString text;
    fields::RecordKind kind;
    int entry;
    QString key;
    qint32 value;
};

// A writer of this program holding the save's lock, started and waited for "held".
class LockHolder {
public:
    explicit LockHolder(const QString& save, const QString& replacement = {}) {
        QStringList arguments{save};
        if (!replacement.isEmpty()) arguments.append(replacement);
        process_.start(HAVENTIDE_HOLD_LOCK, arguments);
        held_ = process_.waitForStarted(ChildLimitMs) && process_.waitForReadyRead(ChildLimitMs) &&
                process_.readLine().trimmed() == "held";
    }
    ~LockHolder() { release(); }
    bool isHeld() const { return held_; }
    // Tells the holder to let the lock go, having first written the replacement over the
    // save if it was given; release() also waits for it.
    void letGo() { process_.closeWriteChannel(); }
    bool release() {
        letGo();
        // It may have ended already, while the window's message box waited.
        return finishWithin(process_) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    QProcess process_;
    bool held_ = false;
};

} // namespace

Q_DECLARE_METATYPE(Assignment)

class TwoWritersTest : public QObject {
    Q_OBJECT
private slots:
    void twoSetsAtOnce_data();
    void twoSetsAtOnce();
    void theWindowsSaveWhileALockIsHeld_data();
    void theWindowsSaveWhileALockIsHeld();
};

void TwoWritersTest::twoSetsAtOnce_data() {
    QTest::addColumn<Assignment>("first");
    QTest::addColumn<Assignment>("second");
    QTest::addColumn<QStringList>("options");
    using fields::RecordKind;
    const Assignment cannons{"ship[1].cannons=5", RecordKind::Ship, 0, "cannons", 5};
    const Assignment wood{"kontor[1].Holz=100", RecordKind::Kontor, 0, "Holz", 100};
    QTest::newRow("different fields") << cannons << wood << QStringList();
    QTest::newRow("without backups") << cannons << wood << QStringList{"--no-backup"};
}

void TwoWritersTest::twoSetsAtOnce() {
    QFETCH(Assignment, first);
    QFETCH(Assignment, second);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString save = dir.filePath("race.gam");
    const QByteArray original = buildSave().bytes;
    int written = 0, refused = 0;
    // Two runs of set at once: as many rounds as fit in 15 s, at least 10.
    FaultRounds rounds(10, 50, 15'000, QTest::currentTestFunction());
    while (rounds.next()) {
        const int round = rounds.done();
        QVERIFY(writeFile(save, original));
        QProcess runs[2];
        const Assignment* assignments[2] = {&first, &second};
        for (int i = 0; i < 2; ++i)
            runs[i].start(HAVENTIDE_CLI, QStringList{"set", save, assignments[i]->text} + options);
        // Both are waited for (and a stuck one killed) before either is judged, so that no run
        // of this round still writes while the round is made again.
        bool ended = true;
        for (QProcess& run : runs)
            ended = finishWithin(run) && ended;
        if (!ended) {
            QVERIFY2(rounds.runAgain(),
                     qPrintable(QString("round %1: a run of set did not end, twice").arg(round)));
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            const Assignment& a = *assignments[i];
            const QString err = QString::fromUtf8(runs[i].readAllStandardError());
            QCOMPARE(runs[i].exitStatus(), QProcess::NormalExit);
            if (runs[i].exitCode() == 0) {
                ++written;
                QVERIFY2(shown(save, a.kind, a.entry, a.key) == a.value,
                         qPrintable(
                             QString("round %1: %2 told written and lost").arg(round).arg(a.text)));
            } else {
                ++refused;
                QCOMPARE(runs[i].exitCode(), 2);
                QVERIFY2(err.contains("nothing written") || err.contains("was not written"),
                         qPrintable(err));
            }
        }
    }
    qInfo("%s; %d written, %d refused", qPrintable(rounds.summary()), written, refused);
    QVERIFY2(rounds.reachedFloor(), qPrintable(rounds.summary()));
    QStringList expected{"race.gam"};
    if (options.isEmpty()) expected.append("race.gam.bak");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

void TwoWritersTest::theWindowsSaveWhileALockIsHeld_data() {
    QTest::addColumn<bool>("writesFirst"); // the holder writes the save, then lets go
    QTest::newRow("held past the window's patience") << false;
    QTest::newRow("let go after a write of its own") << true;
}

void TwoWritersTest::theWindowsSaveWhileALockIsHeld() {
    QFETCH(bool, writesFirst);
    const QByteArray original = buildSave().bytes;
    EditorFixture f(original);
    QVERIFY(useractions::openPage(*f.form, "Money")); // an edit to save
    useractions::move(f.find<TScrollBar>("ScrollBarmoney1"), useractions::Move::RightArrow);
    QVERIFY(f.form->windowTitle().endsWith(" *"));
    QByteArray other = original;
    other[9] = char(other[9] ^ 0x33);
    QVERIFY(writeFile(f.path("other.gam"), other));
    LockHolder holder(f.savePath(), writesFirst ? f.path("other.gam") : QString());
    QVERIFY(holder.isHeld());
    if (writesFirst) {
        // The holder writes and lets go while the window waits for the lock; the window then
        // finds the file changed and asks.
        holder.letGo();
        f.dialogs.answerBox(QMessageBox::No);
    }
    QTest::mouseClick(f.form->save, Qt::LeftButton);
    QVERIFY(holder.release());
    if (writesFirst) {
        QCOMPARE(f.dialogs.texts(), QStringList{ChangedOnDisk});
        QCOMPARE(f.fileBytes(), other);
    } else {
        QCOMPARE(f.dialogs.texts(), QStringList{CannotSave});
        QVERIFY2(f.dialogs.boxes[0].informative.contains("another program is writing",
                                                         Qt::CaseInsensitive),
                 qPrintable(f.dialogs.boxes[0].informative));
        QCOMPARE(f.fileBytes(), original);
    }
    QVERIFY(f.form->windowTitle().endsWith(" *")); // the edit is still to be saved
    QVERIFY(!QFile::exists(f.savePath() + ".bak"));
}

QTEST_MAIN(TwoWritersTest)
#include "tst_twowriters.moc"
