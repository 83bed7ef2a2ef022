// The document of a save without any window: the history of its edit groups (undo, redo, the
// steps of one scroll bar merged, the point the file was loaded or saved at), the refusal of a
// natives' garrison, what it tells with changed(), and saving over a file that another program
// may have written meanwhile.
#include "save/Actions.h"
#include "save/records/Castle.h"
#include "save/records/Goods.h"
#include "save/records/Ship.h"
#include "save/records/Yard.h"
#include "testing/LoadedDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <limits>

using fields::RecordKind;
using Status = SaveDocument::SaveStatus;

Q_DECLARE_METATYPE(fields::RecordKind)

namespace {

// Castle 1 a settlers' castle with 15 % training in every area; castle 2 the natives'; both
// with stocks of 10, 11 and 12.
SaveLayout castlesSave() {
    SaveLayout l = buildSave();
    for (int c = 0; c < 2; ++c) {
        for (int a = 0; a < castle::AreaCount; ++a)
            l.setBytes(l.castleRecord(c) + castle::Areas[a].unitKindField,
                       QByteArray::fromHex(c == 0 ? "0320000000003000" : "1420000000003000"));
        for (int arms = 0; arms < castle::ArmsCount; ++arms)
            l.setWord(l.castleRecord(c) + castle::ArmsStocks[arms].field, quint16(10 + arms));
    }
    return l;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Another program's write: other bytes over the file, and its modification time put back
// to `modified` unless that is invalid.
void writeAsAnotherProgram(const QString& path, const QByteArray& bytes,
                           const QDateTime& modified) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    f.flush();
    if (modified.isValid()) QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

kontor::EnteredGoods allGoods(qint32 amount) {
    kontor::GoodsTexts texts;
    texts.fill(QString::number(amount));
    return kontor::enteredGoods(texts);
}

EditGroup training(const SaveDocument& d, int area, int position) {
    return actions::castleTraining(d, 0, area, position);
}

} // namespace

class SaveDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoPutTheBytesBack();
    void aGroupThatChangesNothingMakesNoStep();
    void changedTellsEachRecordOnce();
    void oneScrollBarIsOneStep();
    void theMergeEnds_data();
    void theMergeEnds();
    void aBarBackAtItsStartLeavesNoStep();
    void modifiedFollowsTheLoadedAndSavedPoint();
    void applyAfterUndoDropsTheRedoSteps();
    void aNativesGarrisonIsRefused_data();
    void aNativesGarrisonIsRefused();
    void longDescriptionsStayWhole();
    void theJournalUnpacksEveryChangeAsPacked();
    void anotherProgramsWriteIsNotOverwritten_data();
    void anotherProgramsWriteIsNotOverwritten();
    void itsOwnSaveIsNoChange();
    void backupOnlyAtTheFirstSaveAfterALoad();
    void aFileThatIsGoneIsNotCreated();
    // The history's own faults, each put into the code by hand once to see its test fail.
    void newStepsAfterSaveAndUndosLeaveTheFileBehind();
    void aBarMovedAfterSaveIsANewStep();
    void aSecondWriteInTheSameSecondIsNoticed();
    void theShipyardsProgressBarIsOneStep();
    void mergedPositionsKeepOneDescription();
    void droppedStepsFreeTheirDescriptions();
    void theJournalReusesAFreedDescription();
    void aWholeImageReplacedIsOneStep_data();
    void aWholeImageReplacedIsOneStep();
};

void SaveDocumentTest::undoAndRedoPutTheBytesBack() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    QVERIFY(!d.canUndo() && !d.canRedo());
    QVERIFY(d.apply(actions::kontorEnter(d, 1, allGoods(200))));
    QCOMPARE(d.journal().count(), 1);
    QCOMPARE(d.journal().description(0), "Enter: all goods of " + d.label(RecordKind::Kontor, 1));
    const QByteArray after = d.image().bytes();
    QList<qint64> words;
    for (int slot = 0; slot < goods::Count; ++slot) {
        const qint32 at = loaded.layout.kontorRecord(1) + goods::stockWordField(slot);
        QCOMPARE(d.image().readWord(at), quint16(200 * kontor::AmountUnit));
        words << at << at + 1;
    }
    QCOMPARE(loaded.changedOutside(loaded.layout.bytes, words), QList<qint64>{});
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), loaded.layout.bytes);
    QVERIFY(!d.canUndo() && d.canRedo());
    QVERIFY(!d.undo());
    QVERIFY(d.redo());
    QCOMPARE(d.image().bytes(), after);
    QVERIFY(!d.redo());
    QCOMPARE(d.position(), 1);
}

void SaveDocumentTest::aGroupThatChangesNothingMakesNoStep() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QSignalSpy history(&d, &SaveDocument::historyChanged);
    QVERIFY(d.apply(training(d, 2, 15))); // the position the bar shows already
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0)));
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0))); // full already
    QCOMPARE(d.journal().count(), 1);
    QCOMPARE(history.count(), 1);
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), loaded.layout.bytes);
    QVERIFY(!d.isModified());
}

void SaveDocumentTest::changedTellsEachRecordOnce() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    QSignalSpy spy(&d, &SaveDocument::changed);
    // Enter stores all 23 goods of one kontor: one signal with their keys in commit order.
    QVERIFY(d.apply(actions::kontorEnter(d, 2, allGoods(7))));
    QCOMPARE(spy.count(), 1);
    QStringList goodsKeys;
    for (int slot : goods::CommitOrder)
        goodsKeys.append(goods::name(slot));
    QCOMPARE(spy[0][0].value<RecordKind>(), RecordKind::Kontor);
    QCOMPARE(spy[0][1].toInt(), 2);
    QCOMPARE(spy[0][2].toStringList(), goodsKeys);
    // A money bar stores all four players: one signal each, though only one's bytes change.
    spy.clear();
    QVERIFY(d.apply(actions::money(d, 2, 100)));
    QCOMPARE(spy.count(), 4);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(spy[k][0].value<RecordKind>(), RecordKind::Player);
        QCOMPARE(spy[k][1].toInt(), k);
        QCOMPARE(spy[k][2].toStringList(), QStringList{"money"});
    }
    // An undo tells the records whose bytes it put back.
    spy.clear();
    QVERIFY(d.undo());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][1].toInt(), 2);
    QCOMPARE(spy[0][2].toStringList(), QStringList{"money"});
}

void SaveDocumentTest::oneScrollBarIsOneStep() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    for (int position : {20, 25, 60, 100})
        QVERIFY(d.apply(training(d, 1, position)));
    QCOMPARE(d.journal().count(), 1);
    const Journal::Step step = d.journal().step(0);
    QCOMPARE(step.changes.size(), 1);
    QCOMPARE(step.changes[0].shownBefore, 15);
    QCOMPARE(step.changes[0].shownAfter, 100);
    QCOMPARE(step.description, d.journal().description(0));
    QVERIFY(step.description.endsWith("area 2 training 100"));
    const QByteArray after = d.image().bytes();
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), loaded.layout.bytes);
    QVERIFY(d.redo());
    QCOMPARE(d.image().bytes(), after);
}

void SaveDocumentTest::theMergeEnds_data() {
    QTest::addColumn<QString>("between");
    QTest::newRow("another area's bar") << "other";
    QTest::newRow("an undo and a redo") << "undo";
    QTest::newRow("a save") << "save";
}

void SaveDocumentTest::theMergeEnds() {
    QFETCH(QString, between);
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(training(d, 1, 50)));
    if (between == "other") QVERIFY(d.apply(training(d, 2, 50)));
    if (between == "undo") QVERIFY(d.undo() && d.redo());
    if (between == "save") QCOMPARE(d.save(), Status::Saved);
    const int steps = d.journal().count();
    QVERIFY(d.apply(training(d, 1, 70)));
    QCOMPARE(d.journal().count(), steps + 1);
    QVERIFY(d.undo());
    QCOMPARE(d.record(RecordKind::Castle, 0)->word(castle::Areas[1].trainingField),
             castle::trainingWord(50));
}

void SaveDocumentTest::aBarBackAtItsStartLeavesNoStep() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 1)));
    const QByteArray before = d.image().bytes();
    QSignalSpy modified(&d, &SaveDocument::modifiedChanged);
    for (int position : {40, 0, 15})
        QVERIFY(d.apply(training(d, 3, position)));
    QCOMPARE(d.journal().count(), 1); // the stock's step only
    QCOMPARE(d.position(), 1);
    QCOMPARE(d.image().bytes(), before);
    QCOMPARE(modified.count(), 0);
    // From the loaded file: back where it was is no change at all.
    QVERIFY(d.undo());
    for (int position : {40, 15})
        QVERIFY(d.apply(training(d, 3, position)));
    QCOMPARE(d.journal().count(), 0);
    QVERIFY(!d.isModified());
}

void SaveDocumentTest::modifiedFollowsTheLoadedAndSavedPoint() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QSignalSpy spy(&d, &SaveDocument::modifiedChanged);
    QVERIFY(!d.isModified());
    QVERIFY(d.apply(actions::castleReady(d, 0, 4, false)));
    QVERIFY(d.isModified());
    QVERIFY(d.undo());
    QVERIFY(!d.isModified());
    QVERIFY(d.redo());
    QCOMPARE(d.save(), Status::Saved);
    QVERIFY(!d.isModified());
    QVERIFY(d.undo()); // the file holds the step undone
    QVERIFY(d.isModified());
    QVERIFY(d.redo());
    QVERIFY(!d.isModified());
    QList<bool> told;
    for (const QList<QVariant>& s : spy)
        told.append(s[0].toBool());
    QCOMPARE(told, (QList<bool>{true, false, true, false, true, false}));
}

void SaveDocumentTest::applyAfterUndoDropsTheRedoSteps() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0)));
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 1)));
    QCOMPARE(d.save(), Status::Saved);
    QVERIFY(d.undo() && d.undo());
    QVERIFY(d.apply(actions::castleUnit(d, 0, 5, 9)));
    QCOMPARE(d.journal().count(), 1);
    QVERIFY(!d.canRedo());
    QVERIFY(d.journal().description(0).endsWith("area 6 Musketier, rot"));
    // The steps that led to the saved file are gone: no step leads back to it.
    QVERIFY(d.isModified());
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), loaded.layout.bytes);
    QVERIFY(d.isModified());
}

void SaveDocumentTest::aNativesGarrisonIsRefused_data() {
    QTest::addColumn<int>("castle");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refused");
    QTest::newRow("natives: training") << 1 << "training" << true;
    QTest::newRow("natives: unit of area 1") << 1 << "unit" << true;
    QTest::newRow("natives: ready") << 1 << "ready" << true;
    QTest::newRow("natives: arms are stored") << 1 << "stock" << false;
    QTest::newRow("settlers: training") << 0 << "training" << false;
}

void SaveDocumentTest::aNativesGarrisonIsRefused() {
    QFETCH(int, castle);
    QFETCH(QString, command);
    QFETCH(bool, refused);
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    const EditGroup g = command == "training" ? actions::castleTraining(d, castle, 4, 80)
                        : command == "unit"   ? actions::castleUnit(d, castle, 0, 2)
                        : command == "ready"  ? actions::castleReady(d, castle, 2, false)
                                              : actions::castleFullStock(d, castle, 2);
    QSignalSpy spy(&d, &SaveDocument::changed);
    const std::optional<QString> why = d.refusal(g);
    QCOMPARE(why.has_value(), refused);
    QCOMPARE(d.apply(g), !refused);
    QCOMPARE(d.journal().count(), refused ? 0 : 1);
    QCOMPARE(spy.count(), refused ? 0 : 1);
    if (!refused) return;
    QCOMPARE(*why, QString("castle 2 \"%1\" is a natives' castle, whose garrison is not edited")
                       .arg(d.label(RecordKind::Castle, 1)));
    QCOMPARE(d.image().bytes(), loaded.layout.bytes);
    QVERIFY(!d.isModified());
}

void SaveDocumentTest::longDescriptionsStayWhole() {
    // A command line's assignment is the description of its step, and may be any length.
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    const fields::Field* cannons = fields::findField(RecordKind::Ship, u"cannons");
    const QString text = "ship[1].cannons=" + QString(70000, u' ') + "42";
    QVERIFY(d.apply(actions::assignment(RecordKind::Ship, 0, cannons, 42, text)));
    QVERIFY(d.apply(actions::shipFullEnergy(d, 0)));
    QCOMPARE(d.journal().description(0), text);
    const Journal::Step first = d.journal().step(0);
    QCOMPARE(first.description, text);
    QCOMPARE(first.changes.size(), 1);
    QCOMPARE(first.changes[0].field, cannons);
    QCOMPARE(first.changes[0].shownAfter, 42);
    QCOMPARE(d.journal().step(1).changes[0].shownAfter, int(ship::FullEnergy));
    QVERIFY(d.undo() && d.undo());
    QCOMPARE(d.image().bytes(), loaded.layout.bytes);
}

// The packing's edges: offsets at both ends of the largest save and going back, bytes wider
// than one byte can count, the extremes of the shown values, and a description shared.
void SaveDocumentTest::theJournalUnpacksEveryChangeAsPacked() {
    const auto& ships = fields::catalogue(RecordKind::Ship);
    const QList<Journal::Change> changes = {
        {RecordKind::Ship, 4565, &ships[0], TSaveImage::Capacity - 1, "a", "b", -1, 0},
        {RecordKind::Ship, 0, &ships[1], 0, QByteArray(300, 'x'), QByteArray(300, 'y'),
         std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {RecordKind::Player, 3, &fields::catalogue(RecordKind::Player).back(), 70000, "cd", "ef", 7,
         -7},
    };
    Journal journal;
    journal.append({"all of them", std::numeric_limits<quint32>::max(), changes});
    journal.append({"one", 5, changes.mid(2)});
    journal.append({"all of them", 0, changes.mid(1, 1)});
    const QList<QList<Journal::Change>> expected = {changes, changes.mid(2), changes.mid(1, 1)};
    QCOMPARE(journal.count(), 3);
    QCOMPARE(journal.mergeKey(0), std::numeric_limits<quint32>::max());
    QCOMPARE(journal.description(2), "all of them");
    for (int i = 0; i < journal.count(); ++i) {
        const Journal::Step step = journal.step(i);
        QCOMPARE(step.description, journal.description(i));
        QCOMPARE(step.mergeKey, journal.mergeKey(i));
        QCOMPARE(step.changes.size(), expected[i].size());
        for (qsizetype k = 0; k < step.changes.size(); ++k) {
            const Journal::Change &is = step.changes[k], &was = expected[i][k];
            QCOMPARE(is.kind, was.kind);
            QCOMPARE(is.entry, was.entry);
            QCOMPARE(is.field, was.field);
            QCOMPARE(is.offset, was.offset);
            QCOMPARE(is.before, was.before);
            QCOMPARE(is.after, was.after);
            QCOMPARE(is.shownBefore, was.shownBefore);
            QCOMPARE(is.shownAfter, was.shownAfter);
        }
    }
}

void SaveDocumentTest::anotherProgramsWriteIsNotOverwritten_data() {
    QTest::addColumn<bool>("oldFile");  // its time was an hour ago when it was loaded
    QTest::addColumn<bool>("sameTime"); // the other program put the time back
    QTest::addColumn<int>("sizeChange");
    QTest::newRow("same size and time, written just before") << false << true << 0;
    QTest::newRow("same size, a new time") << true << false << 0;
    QTest::newRow("one byte longer, the same time") << true << true << 1;
}

void SaveDocumentTest::anotherProgramsWriteIsNotOverwritten() {
    QFETCH(bool, oldFile);
    QFETCH(bool, sameTime);
    QFETCH(int, sizeChange);
    const SaveLayout l = castlesSave();
    LoadedDocument loaded(l);
    if (oldFile) {
        QFile f(loaded.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                              QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(loaded.document.load(loaded.path).status, TSaveImage::LoadStatus::Loaded);
    }
    SaveDocument& d = loaded.document;
    const QDateTime loadedTime = QFileInfo(loaded.path).lastModified();
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0)));
    QByteArray other = l.bytes + QByteArray(sizeChange, 'x');
    other[l.shipRecord(0) + 66] = char(other[l.shipRecord(0) + 66] ^ 0x40);
    writeAsAnotherProgram(loaded.path, other, sameTime ? loadedTime : QDateTime());
    if (sameTime) QCOMPARE(QFileInfo(loaded.path).lastModified(), loadedTime);

    QCOMPARE(d.save(SaveDocument::IfChanged::Refuse), Status::ChangedOnDisk);
    QCOMPARE(readFile(loaded.path), other);
    QVERIFY(!QFile::exists(TSaveImage::backupPath(loaded.path)));
    QVERIFY(d.isModified());
    // Overwriting is the user's choice: the other program's file becomes the backup.
    QCOMPARE(d.save(SaveDocument::IfChanged::Overwrite), Status::Saved);
    QCOMPARE(readFile(loaded.path), d.image().bytes());
    QCOMPARE(readFile(TSaveImage::backupPath(loaded.path)), other);
    QVERIFY(!d.isModified());
}

void SaveDocumentTest::itsOwnSaveIsNoChange() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    for (int arms = 0; arms < castle::ArmsCount; ++arms) {
        QVERIFY(d.apply(actions::castleFullStock(d, 0, arms)));
        QCOMPARE(d.save(), Status::Saved);
        QCOMPARE(readFile(loaded.path), d.image().bytes());
    }
    QCOMPARE(d.save(), Status::Saved); // unmodified: the same bytes again
    QCOMPARE(readFile(loaded.path), d.image().bytes());
}

void SaveDocumentTest::backupOnlyAtTheFirstSaveAfterALoad() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    const QString backup = TSaveImage::backupPath(loaded.path);
    QVERIFY(d.backupDue());
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0)));
    QCOMPARE(d.save(SaveDocument::IfChanged::Refuse, SaveDocument::BackupPolicy::Never),
             Status::Saved);
    QVERIFY(!QFile::exists(backup));
    QVERIFY(d.backupDue());
    const QByteArray first = d.image().bytes();
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 1)));
    QCOMPARE(d.save(), Status::Saved);
    QCOMPARE(readFile(backup), first); // the file as it was on disk then
    QVERIFY(!d.backupDue());
    const QByteArray second = d.image().bytes();
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 2)));
    QCOMPARE(d.save(), Status::Saved);
    QCOMPARE(readFile(backup), first);
    // A new load makes the backup due again.
    QCOMPARE(d.load(loaded.path).status, TSaveImage::LoadStatus::Loaded);
    QVERIFY(d.backupDue());
    const QByteArray third = d.image().bytes();
    QVERIFY(third != second);
    QVERIFY(d.apply(actions::castleReady(d, 0, 0, false)));
    QCOMPARE(d.save(), Status::Saved);
    QCOMPARE(readFile(backup), third);
}

void SaveDocumentTest::aFileThatIsGoneIsNotCreated() {
    QCOMPARE(SaveDocument().save(), Status::NothingLoaded);
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0)));
    QVERIFY(QFile::remove(loaded.path));
    QCOMPARE(d.save(SaveDocument::IfChanged::Overwrite), Status::CannotOpen);
    QCOMPARE(d.save(), Status::CannotOpen);
    QCOMPARE(QDir(loaded.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QVERIFY(d.isModified());
    QVERIFY(d.backupDue());
}

// After Save, two Undos and two new edits the position is the saved one again, but the file
// holds other bytes: the saved point was forgotten when its steps were dropped.
void SaveDocumentTest::newStepsAfterSaveAndUndosLeaveTheFileBehind() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 0)));
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 1)));
    QCOMPARE(d.save(), Status::Saved);
    const QByteArray saved = readFile(loaded.path);
    QVERIFY(d.undo() && d.undo());
    QSignalSpy modified(&d, &SaveDocument::modifiedChanged);
    QVERIFY(d.apply(actions::castleReady(d, 0, 2, false)));
    QVERIFY(d.apply(actions::castleUnit(d, 0, 3, 9)));
    QCOMPARE(d.position(), 2);
    QVERIFY(d.image().bytes() != saved);
    QVERIFY(d.isModified());
    QCOMPARE(modified.count(), 0); // modified since the first Undo, and so it stays
    QVERIFY(d.undo() && d.undo());
    QVERIFY(d.isModified()); // the loaded bytes, which the file no longer holds
    QVERIFY(d.redo() && d.redo());
    QVERIFY(d.isModified());
    QCOMPARE(d.save(), Status::Saved);
    QVERIFY(!d.isModified());
}

// Save ends the merge of a bar's positions: moved after Save, the bar makes a new step, back
// at the saved value it is unmodified, and one Undo stops at the saved value.
void SaveDocumentTest::aBarMovedAfterSaveIsANewStep() {
    LoadedDocument loaded(castlesSave());
    SaveDocument& d = loaded.document;
    const auto trainingWord = [&] {
        return d.record(RecordKind::Castle, 0)->word(castle::Areas[2].trainingField);
    };
    QVERIFY(d.apply(training(d, 2, 50)));
    QCOMPARE(d.save(), Status::Saved);
    QSignalSpy modified(&d, &SaveDocument::modifiedChanged);
    QVERIFY(d.apply(training(d, 2, 70)));
    QVERIFY(d.isModified());
    QVERIFY(d.apply(training(d, 2, 50))); // moved back
    QVERIFY(!d.isModified());
    QVERIFY(d.apply(training(d, 2, 80))); // and again
    QVERIFY(d.isModified());
    QCOMPARE(d.journal().count(), 2);
    QVERIFY(d.undo());
    QCOMPARE(trainingWord(), castle::trainingWord(50));
    QVERIFY(!d.isModified());
    QCOMPARE(d.image().bytes(), readFile(loaded.path));
    QList<bool> told;
    for (const QList<QVariant>& m : modified)
        told.append(m[0].toBool());
    QCOMPARE(told, (QList<bool>{true, false, true, false}));
}

// A file system that counts whole seconds gives a second write in the same second the same
// time: the file's time is set back to a whole second just passed, as such a system shows it,
// and the other program's write puts it back again.
void SaveDocumentTest::aSecondWriteInTheSameSecondIsNoticed() {
    const SaveLayout l = castlesSave();
    LoadedDocument loaded(l);
    // Between half a second and a second and a half ago: well inside the margin of a coarse
    // clock, never so close to now that the moment of the load alone could tell.
    QDateTime second = QDateTime::currentDateTimeUtc().addMSecs(-500);
    second = second.addMSecs(-second.time().msec());
    {
        QFile f(loaded.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(second, QFileDevice::FileModificationTime));
    }
    SaveDocument& d = loaded.document;
    QCOMPARE(d.load(loaded.path).status, TSaveImage::LoadStatus::Loaded);
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 2)));
    QByteArray other = l.bytes; // the game's save in the same second: the same size
    other[l.shipRecord(1) + 66] = char(other[l.shipRecord(1) + 66] ^ 0x11);
    writeAsAnotherProgram(loaded.path, other, second);
    QCOMPARE(QFileInfo(loaded.path).lastModified().toUTC(), second);
    QCOMPARE(d.save(SaveDocument::IfChanged::Refuse), Status::ChangedOnDisk);
    QCOMPARE(readFile(loaded.path), other);
}

void SaveDocumentTest::theShipyardsProgressBarIsOneStep() {
    const SaveLayout l = buildSave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    const qint32 at = l.yardRecord(1) + yard::ProgressField;
    const quint16 was = l.word(at);
    const QList<int> positions{was == 100 ? 101 : 100, 2000, 30000, was == 30001 ? 30002 : 30001};
    for (int position : positions)
        QVERIFY(d.apply(actions::yardProgress(d, 1, position)));
    QCOMPARE(d.journal().count(), 1);
    const Journal::Step step = d.journal().step(0);
    QCOMPARE(step.changes.size(), 1);
    QCOMPARE(step.changes[0].shownBefore, qint32(was));
    QCOMPARE(step.changes[0].shownAfter, positions.last());
    QVERIFY(step.description.endsWith(QStringLiteral("progress %1").arg(positions.last())));
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), l.bytes);
    QVERIFY(!d.canUndo());
}

// Each position a merging bar passes makes a description of its own; the step keeps the last.
void SaveDocumentTest::mergedPositionsKeepOneDescription() {
    const SaveLayout l = buildSave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(actions::shipFullEnergy(d, 0))); // a step before the bar's
    const quint16 was = l.word(l.yardRecord(0) + yard::ProgressField);
    const int last = was == yard::MostProgress ? 1 : yard::MostProgress;
    for (int position = 1; position <= yard::MostProgress; ++position)
        if (position != last) QVERIFY(d.apply(actions::yardProgress(d, 0, position)));
    QVERIFY(d.apply(actions::yardProgress(d, 0, last)));
    QCOMPARE(d.journal().count(), 2);
    QCOMPARE(d.journal().descriptionCount(), 2);
    QVERIFY(d.journal().description(1).endsWith(QStringLiteral("progress %1").arg(last)));
    QVERIFY2(d.journal().memoryUse() < 16 * 1024,
             qPrintable(QString::number(d.journal().memoryUse())));
    QVERIFY(d.undo());
    QVERIFY(d.journal().memoryUse() < 16 * 1024);
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), l.bytes);
}

// A step undone and dropped by a new edit takes its description with it.
void SaveDocumentTest::droppedStepsFreeTheirDescriptions() {
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    const fields::Field* cannons = fields::findField(RecordKind::Ship, u"cannons");
    QVERIFY(d.apply(actions::shipFullEnergy(d, 1)));
    const qsizetype oneStep = d.journal().memoryUse();
    for (int i = 0; i < 3000; ++i) {
        const QString text = QStringLiteral("ship[1].cannons=%1 (try %2)").arg(i % 90 + 1).arg(i);
        QVERIFY(d.apply(actions::assignment(RecordKind::Ship, 0, cannons, i % 90 + 1, text)));
        QCOMPARE(d.journal().description(1), text);
        QVERIFY(d.undo());
    }
    QCOMPARE(d.journal().count(), 2);
    QCOMPARE(d.journal().descriptionCount(), 2);
    QVERIFY2(d.journal().memoryUse() < oneStep + 4096,
             qPrintable(QString::number(d.journal().memoryUse())));
    QCOMPARE(d.journal().description(0), d.journal().step(0).description);
}

void SaveDocumentTest::theJournalReusesAFreedDescription() {
    const Journal::Change c{
        RecordKind::Ship, 0, &fields::catalogue(RecordKind::Ship)[0], 10, "a", "b", 1, 2};
    Journal journal;
    for (const char* d : {"first", "second", "first", "third"})
        journal.append({d, 0, {c}});
    journal.truncate(2); // "second" is still had by step 1, "third" by none
    QCOMPARE(journal.descriptionCount(), 2);
    journal.append({"fourth", 0, {c}});
    journal.truncate(1); // only "first" stays
    QCOMPARE(journal.descriptionCount(), 1);
    for (const char* d : {"fifth", "first", "sixth", "second"})
        journal.append({d, 0, {c}});
    const QStringList expected{"first", "fifth", "first", "sixth", "second"};
    QCOMPARE(journal.count(), int(expected.size()));
    for (int i = 0; i < journal.count(); ++i) {
        QCOMPARE(journal.description(i), expected[i]);
        QCOMPARE(journal.step(i).description, expected[i]);
    }
    QCOMPARE(journal.descriptionCount(), 4);
    journal.replaceLast({"seventh", 0, {c}});
    QCOMPARE(journal.description(4), "seventh");
    QCOMPARE(journal.descriptionCount(), 4);
    journal.clear();
    QCOMPARE(journal.descriptionCount(), 0);
}

void SaveDocumentTest::aWholeImageReplacedIsOneStep_data() {
    QTest::addColumn<bool>("otherSize"); // the version has a ship more than the file
    QTest::newRow("a version of the same size") << false;
    QTest::newRow("a version of another size") << true;
}

// A version of the save put into the editor: its exact bytes, bytes outside every field
// included, as one step that Undo takes back, Redo puts again and Save writes.
void SaveDocumentTest::aWholeImageReplacedIsOneStep() {
    QFETCH(bool, otherSize);
    LoadedDocument loaded(buildSave());
    SaveDocument& d = loaded.document;
    const QByteArray file = d.image().bytes();
    SavePlan plan;
    if (otherSize) plan.ships.append("Nordstern");
    SaveLayout version = buildSave(plan);
    version.bytes[9] = char(version.bytes[9] ^ 0x5a); // a byte of no field
    QVERIFY(d.choose(TSectionIndex::Picker::Ship, 1));
    const QString ship = d.label(RecordKind::Ship, 1);
    QVERIFY(d.apply(actions::kontorEnter(d, 0, allGoods(7))));
    const QByteArray edited = d.image().bytes();

    QSignalSpy replaced(&d, &SaveDocument::imageReplaced);
    QVERIFY(d.replaceImage(version.bytes, "Restore the version of today"));
    QVERIFY(!d.replaceImage(version.bytes, "the same again")); // nothing would change
    QCOMPARE(d.image().bytes(), version.bytes);
    QCOMPARE(d.journal().count(), 2);
    QCOMPARE(d.journal().description(1), "Restore the version of today");
    QCOMPARE(d.label(RecordKind::Ship, *d.currentEntry(TSectionIndex::Picker::Ship)), ship);
    QCOMPARE(d.entryCount(RecordKind::Ship), otherSize ? 4 : 3);
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), edited);
    QCOMPARE(d.entryCount(RecordKind::Ship), 3);
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), file);
    QVERIFY(d.redo() && d.redo());
    QCOMPARE(d.image().bytes(), version.bytes);
    QCOMPARE(replaced.size(), 3); // the step made, undone and redone
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    QCOMPARE(readFile(loaded.path), version.bytes);
}

QTEST_GUILESS_MAIN(SaveDocumentTest)
#include "tst_savedocument.moc"
