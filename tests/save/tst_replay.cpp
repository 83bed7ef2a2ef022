// Edits carried onto another version of the same save, without any window: the player edits,
// the game rewrites the file meanwhile, and the document reloads it and replays the player's
// steps onto it. What each checks ends in the bytes of the image and of the saved file.
#include "save/Actions.h"
#include "save/batch/Batch.h"
#include "save/history/Replay.h"
#include "save/records/Castle.h"
#include "save/records/Goods.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"
#include "save/records/Ship.h"
#include "testing/LoadedDocument.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using fields::RecordKind;
using Why = ReplayReport::Why;

Q_DECLARE_METATYPE(fields::RecordKind)

namespace {

constexpr int Holz = goods::Holz, Ziegel = goods::Ziegel;

// Three towns with 20 of every good, three ships (or `ships`) with 5 cannons each owned by
// "Player 0", two settlers' castles and two yards with labels of their own.
SaveLayout replaySave(const QList<QByteArray>& ships = {"Seeadler", "Morgenwind", "Graue Gans"}) {
    // The tests rely on these start values: a store's value before the edit is 20 for goods and 5
    // for cannons, and a file that differs from it counts as changed by the game.
    SavePlan plan;
    plan.ships = ships;
    SaveLayout l = buildSave(plan);
    for (int k = 0; k < 3; ++k)
        for (int g = 0; g < goods::Count; ++g)
            l.setWord(l.kontorRecord(k) + goods::stockWordField(g),
                      quint16(20 * kontor::AmountUnit));
    for (int s = 0; s < ships.size(); ++s) {
        l.setByte(l.shipRecord(s) + ship::CannonField, 5);
        l.setByte(l.shipRecord(s) + ship::OwnerField, quint8(ship::Owners[0].code));
    }
    for (int c = 0; c < 2; ++c) {
        // The word is stored low byte first, so 0x1F0A reads as "0A1F", and adding c changes its
        // first byte. The labels must differ, because a replay looks records up by label when the
        // entry no longer agrees.
        l.setWord(l.castleRecord(c), quint16(0x1F0A + c)); // "0A1F", "0B1F"
        l.setWord(l.yardRecord(c), quint16(0x2C0A + c));
    }
    // All areas of both castles get the same unit bytes, starting at the unit kind.
    // aRefusedStoreIsSkipped later overwrites that first byte in one area.
    for (int c = 0; c < 2; ++c)
        for (int a = 0; a < castle::AreaCount; ++a)
            l.setBytes(l.castleRecord(c) + castle::Areas[a].unitKindField,
                       QByteArray::fromHex("0320000000003000"));
    // The players get 10000, 11000, 12000 and 13000, so a store's old value also shows whose money
    // it was.
    for (int k = 0; k < 4; ++k)
        l.setInt32(l.playerRecord(k) + player::MoneyField, 1000 * (10 + k));
    return l;
}

// This is the offset of the low byte of a 16-bit word. Callers that list changed bytes must add
// the offset after it as well.
qint32 goodsAt(const SaveLayout& l, int kontor, int slot) {
    return l.kontorRecord(kontor) + goods::stockWordField(slot);
}

// The amount is turned into stored units and written low byte first, straight into the bytes and
// past the document, as the game would do it. The product must fit in 16 bits.
void setGoods(QByteArray& bytes, qint32 at, qint32 amount) {
    bytes[at] = char((amount * kontor::AmountUnit) & 0xFF);
    bytes[at + 1] = char((amount * kontor::AmountUnit) >> 8);
}

// Enter on a kontor with these goods changed, the others as they are.
EditGroup enter(const SaveDocument& d, int entry, const QList<std::pair<int, qint32>>& changed) {
    // The entry must exist, as the record is used unchecked. All goods are filled in as text from
    // the present amounts, so the action sees a full page of entries of which only the listed
    // slots differ.
    const std::optional<const TSaveRecord> r = d.record(RecordKind::Kontor, entry);
    kontor::GoodsTexts texts;
    for (int g = 0; g < goods::Count; ++g)
        texts[g] = QString::number(kontor::amount(*r, g));
    for (const auto& [slot, amount] : changed)
        texts[slot] = QString::number(amount);
    return actions::kontorEnter(d, entry, kontor::enteredGoods(texts));
}

// The description counts ships from 1 while the entry counts from 0: entry 2 with 42 cannons
// becomes "ship[3].cannons=42". Several tests compare this text.
EditGroup cannons(int entry, qint32 count) {
    return actions::assignment(RecordKind::Ship, entry,
                               fields::findField(RecordKind::Ship, u"cannons"), count,
                               QStringLiteral("ship[%1].cannons=%2").arg(entry + 1).arg(count));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives a text no save holds, so that a comparison fails plainly
    // instead of passing for an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// The game writes `game` over the save, and the document reloads it with the player's steps.
SaveDocument::Reloaded savedByTheGame(LoadedDocument& loaded, const QByteArray& game) {
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // failed write ends the program here.
    if (!writeFile(loaded.path, game)) qFatal("the game's save was not written");
    SaveDocument& d = loaded.document;
    // The steps are read from the journal before reload runs, because the reload starts a new
    // history. Undone steps lie beyond the position and are left out.
    return d.reload(history::stepStoresUpToPosition(d));
}

// The bytes of `file` with the player's edits at `offsets` taken from `edited`.
QByteArray withEdits(QByteArray file, const QByteArray& edited, const QList<qint32>& offsets) {
    // Only the listed bytes come from the edited image, and the rest stays the game's. Comparing a
    // whole image with the result therefore also catches a byte written where none should be.
    for (qint32 at : offsets)
        file[at] = edited[at];
    return file;
}

} // namespace

// Most tests follow one path: edit a loaded save, write a differing file over it, reload with the
// steps, then compare the report and the whole image. Expected bytes are put together by hand from
// the file's bytes and the player's values, not taken from the replay itself.
class ReplayTest : public QObject {
    Q_OBJECT
private slots:
    void theJournalAsStores();
    void anotherRecordChangedKeepsBoth();
    void theSameFieldChangedIsAConflict();
    void theFilesValueKeptWhereChosen_data();
    void theFilesValueKeptWhereChosen();
    void theFileMadeTheSameChangeIsNoConflict();
    void aRecordThatIsGoneIsSkipped();
    void aLabelIsFoundAtAnotherEntry();
    void anAmbiguousLabelIsSkipped();
    void theSameEntryWinsWhereItsLabelAgrees();
    void aRefusedStoreIsSkipped();
    void storesOfAnotherVersionAreChecked();
    void undoAfterReplayUndoesTheReplayedSteps();
    void previewChangesNothing();
    void reloadKeepsThePicksByLabel();
    void aFailedReloadLeavesTheDocument();
    void theReportReadsAsTheUserReadsIt();
    void aRestoredVersionIsCarriedAsItsFields();
    void aBatchOfTwoKindsStaysOneStep();
};

void ReplayTest::theJournalAsStores() {
    LoadedDocument loaded(replaySave());
    SaveDocument& d = loaded.document;
    // Enter hands over all goods of the town, but a good whose amount is unchanged makes no store.
    // Only Holz, 20 to 120, is expected below.
    QVERIFY(d.apply(enter(d, 1, {{Holz, 120}, {Ziegel, 20}}))); // Ziegel as it was
    QVERIFY(d.apply(actions::money(d, 2, 40)));
    // The merged step keeps the value before the first edit and the one after the last: 12000 and
    // 55000, with 40000 nowhere in it.
    QVERIFY(d.apply(actions::money(d, 2, 55))); // the same bar: one step
    QVERIFY(d.apply(cannons(2, 42)));
    QVERIFY(d.undo());
    const QList<StepStores> steps = history::stepStoresUpToPosition(d);
    const QString town = d.label(RecordKind::Kontor, 1);
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps[0].description, "Enter: all goods of " + town);
    QCOMPARE(steps[0].stores,
             (QList<StepStores::Store>{{RecordKind::Kontor, 1, town, "Holz", 20, 120}}));
    QCOMPARE(steps[1].description, d.journal().description(1));
    QCOMPARE(steps[1].stores,
             (QList<StepStores::Store>{{RecordKind::Player, 2, "Marten", "money", 12000, 55000}}));
    // The undone step is still in the journal and can be read by its index, though it is not among
    // the steps up to the position.
    QCOMPARE(history::stepStores(d, 2).stores,
             (QList<StepStores::Store>{{RecordKind::Ship, 2, "Graue Gans", "cannons", 5, 42}}));
}

void ReplayTest::anotherRecordChangedKeepsBoth() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(enter(d, 1, {{Holz, 120}, {Ziegel, 7}})));
    QVERIFY(d.apply(cannons(0, 42)));
    const QByteArray edited = d.image().bytes();
    // The game's autosave: ship 2's cannons and kontor 3's Holz changed, nothing the player did.
    QByteArray game = l.bytes;
    game[l.shipRecord(1) + ship::CannonField] = char(9);
    setGoods(game, goodsAt(l, 2, Holz), 33);
    QVERIFY(writeFile(loaded.path, game));

    const QList<StepStores> steps = history::stepStoresUpToPosition(d);
    // The spy is set after the edits, so what it records comes from the reload alone.
    QSignalSpy modified(&d, &SaveDocument::modifiedChanged);
    const SaveDocument::Reloaded r = d.reload(steps);
    QCOMPARE(r.load.status, TSaveImage::LoadStatus::Loaded);
    QVERIFY2(r.report.isClean(), qPrintable(r.report.lines().join('\n')));
    QCOMPARE(r.report.stepsGiven, 2);
    QCOMPARE(r.report.stepsCarried, 2);
    // Three stores in two steps: Holz and Ziegel of the Enter, and the cannons.
    QCOMPARE(r.report.storesCarried, 3);
    const qint32 holz = goodsAt(l, 1, Holz), ziegel = goodsAt(l, 1, Ziegel);
    const qint32 cannon = l.shipRecord(0) + ship::CannonField;
    // Goods are words and need both offsets, while the cannons are a single byte.
    const QByteArray both = withEdits(game, edited, {holz, holz + 1, ziegel, ziegel + 1, cannon});
    QCOMPARE(d.image().bytes(), both);
    // The new history: the replayed steps on the new file, modified against it.
    QCOMPARE(d.journal().count(), 2);
    QCOMPARE(d.position(), 2);
    QCOMPARE(d.journal().description(0), steps[0].description);
    QCOMPARE(d.journal().description(1), "ship[1].cannons=42");
    QVERIFY(d.isModified());
    // The last signal counts: whatever the load reports on the way, the listeners must end up
    // knowing that the replayed edits are not saved yet.
    QCOMPARE(modified.last()[0].toBool(), true);
    QVERIFY(d.backupDue());
    // Save writes both without asking: the stamp is the new file's.
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    QCOMPARE(readFile(loaded.path), both);
    // The backup holds what the game wrote, not the save as it was first loaded, so the game's own
    // progress can be had back.
    QCOMPARE(readFile(TSaveImage::backupPath(loaded.path)), game);
    QVERIFY(!d.isModified());
}

void ReplayTest::theSameFieldChangedIsAConflict() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(enter(d, 0, {{Holz, 120}, {Ziegel, 7}})));
    // This store goes from 120 to 130. On replay the conflict keeps the 20 from before the first
    // step and takes 130 from the last, with the file's 50 beside them.
    QVERIFY(d.apply(enter(d, 0, {{Holz, 130}}))); // the field again: one conflict
    const QByteArray edited = d.image().bytes();
    QByteArray game = l.bytes;
    setGoods(game, goodsAt(l, 0, Holz), 50); // the game sold wood meanwhile
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    QCOMPARE(r.load.status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(r.report.skipped.size(), 0);
    QCOMPARE(r.report.conflicts.size(), 1);
    const ReplayReport::Conflict& c = r.report.conflicts[0];
    QCOMPARE(c.step, 0);
    QCOMPARE(c.store.kind, RecordKind::Kontor);
    QCOMPARE(c.store.key, "Holz");
    QCOMPARE(c.store.before, 20);
    QCOMPARE(c.entry, 0);
    QCOMPARE(c.fileValue, 50);
    QCOMPARE(c.playerValue, 130);
    QVERIFY(!c.fileKept);
    // The player's values win: the image is the edited one, the game's change overwritten.
    QCOMPARE(r.report.stepsCarried, 2);
    // Holz was all the game had changed, so once it is overwritten nothing of the game's remains
    // and the image equals the one edited before.
    QCOMPARE(d.image().bytes(), edited);
    QVERIFY(d.undo()); // the second step: Holz 120 again
    QCOMPARE(d.image().readWord(goodsAt(l, 0, Holz)), quint16(120 * kontor::AmountUnit));
    // The replayed step remembers the value it found in the new file. Undo therefore gives 50 and
    // not the 20 of the old one, and brings Ziegel back along with it.
    QVERIFY(d.undo()); // the first: back to the game's 50
    QCOMPARE(d.image().bytes(), game);
}

void ReplayTest::theFilesValueKeptWhereChosen_data() {
    QTest::addColumn<bool>("everywhere");
    QTest::newRow("the conflict chosen") << false;
    QTest::newRow("every conflict") << true;
}

void ReplayTest::theFilesValueKeptWhereChosen() {
    QFETCH(bool, everywhere);
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(enter(d, 0, {{Holz, 120}, {Ziegel, 7}})));
    QVERIFY(d.apply(enter(d, 0, {{Holz, 130}})));
    QVERIFY(d.apply(cannons(1, 42)));
    const QByteArray edited = d.image().bytes();
    // The steps must be taken before the load below, which empties the journal they are read from.
    const QList<StepStores> steps = history::stepStoresUpToPosition(d);
    QByteArray game = l.bytes;
    setGoods(game, goodsAt(l, 0, Holz), 50);
    game[l.shipRecord(1) + ship::CannonField] = char(9);
    QVERIFY(writeFile(loaded.path, game));

    // The conflicts as a first replay tells them, without storing anything.
    QCOMPARE(d.load(loaded.path).status, TSaveImage::LoadStatus::Loaded);
    // The preview names the conflicts on the file now loaded, and the choices are made from what
    // it returns. The real replay then runs on the same, still unchanged image.
    const ReplayReport preview = d.previewReplay(steps);
    QCOMPARE(d.image().bytes(), game);
    QCOMPARE(preview.conflicts.size(), 2);
    QCOMPARE(preview.conflicts[0].store.key, "Holz");
    QCOMPARE(preview.conflicts[1].store.key, "cannons");
    ReplayChoices choices;
    // One choice for Holz has to cover both Enter steps, since both store into that field and were
    // reported as a single conflict.
    if (everywhere)
        choices.keepFileValueEverywhere();
    else
        choices.keepFileValue(preview.conflicts[0]); // Holz: the game's; cannons: the player's

    const ReplayReport report = d.replay(steps, choices);
    QCOMPARE(report.conflicts.size(), 2);
    QVERIFY(report.conflicts[0].fileKept);
    QCOMPARE(report.conflicts[0].fileValue, 50);
    // A conflict decided for the file is still reported, with the value the player would have had.
    QCOMPARE(report.conflicts[0].playerValue, 130);
    QCOMPARE(report.conflicts[1].fileKept, everywhere);
    QCOMPARE(report.skipped.size(), 0);
    const qint32 ziegel = goodsAt(l, 0, Ziegel), cannon = l.shipRecord(1) + ship::CannonField;
    // Ziegel was not touched by the game, so it is no conflict and is carried in both cases. The
    // cannons are the player's only where the file's value was not chosen everywhere.
    QList<qint32> carried{ziegel, ziegel + 1};
    if (!everywhere) carried.append(cannon);
    QCOMPARE(d.image().bytes(), withEdits(game, edited, carried));
    // The second Enter stored nothing but the chosen Holz: no step of its own.
    QCOMPARE(report.stepsCarried, everywhere ? 1 : 2);
    QCOMPARE(d.journal().count(), report.stepsCarried);
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    QCOMPARE(readFile(loaded.path), d.image().bytes());
}

void ReplayTest::theFileMadeTheSameChangeIsNoConflict() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(1, 42)));
    QByteArray game = l.bytes;
    game[l.shipRecord(1) + ship::CannonField] = char(42);
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    // The file no longer has the old 5, but it already has the player's 42. The values agree, so
    // there is nothing to decide.
    QVERIFY(r.report.isClean());
    // The store counts as carried because its value is in the image. The step does not count, as
    // it changed nothing, and with no step in the history the document stays unmodified.
    QCOMPARE(r.report.storesCarried, 1);
    QCOMPARE(r.report.stepsCarried, 0); // it changed no byte
    QCOMPARE(d.image().bytes(), game);
    QVERIFY(!d.isModified());
}

void ReplayTest::aRecordThatIsGoneIsSkipped() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(2, 42))); // Graue Gans, which the game sinks
    QVERIFY(d.apply(cannons(0, 17))); // Seeadler, which stays
    // With two ships left, entry 2 is past the end, and neither of the remaining labels is "Graue
    // Gans", so both ways of finding the record fail.
    const SaveLayout game = replaySave({"Seeadler", "Morgenwind"});
    QVERIFY(writeFile(loaded.path, game.bytes));

    const SaveDocument::Reloaded r = d.reload(history::stepStoresUpToPosition(d));
    QCOMPARE(r.load.status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(r.report.conflicts.size(), 0);
    QCOMPARE(r.report.skipped.size(), 1);
    const ReplayReport::Skipped& s = r.report.skipped[0];
    QCOMPARE(s.step, 0);
    QCOMPARE(s.stepDescription, "ship[3].cannons=42");
    QCOMPARE(s.why, Why::RecordGone);
    // The store is reported as it was given, label included. The new file has no record from which
    // the name could be taken.
    QCOMPARE(s.store, (StepStores::Store{RecordKind::Ship, 2, "Graue Gans", "cannons", 5, 42}));
    QCOMPARE(s.reason, "no ship is labelled \"Graue Gans\" in the file");
    // A skipped step does not stop those after it: Seeadler still gets its 17 cannons, as the only
    // step of the new history.
    QCOMPARE(r.report.stepsCarried, 1);
    QCOMPARE(d.journal().count(), 1);
    QByteArray expected = game.bytes;
    expected[game.shipRecord(0) + ship::CannonField] = char(17);
    QCOMPARE(d.image().bytes(), expected);
}

void ReplayTest::aLabelIsFoundAtAnotherEntry() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(1, 42))); // Morgenwind, entry 2 of 3
    // The game bought a ship that it lists first, and sank Graue Gans.
    const SaveLayout game = replaySave({"Kogge", "Seeadler", "Morgenwind"});
    QVERIFY(writeFile(loaded.path, game.bytes));

    const SaveDocument::Reloaded r = d.reload(history::stepStoresUpToPosition(d));
    QVERIFY2(r.report.isClean(), qPrintable(r.report.lines().join('\n')));
    QCOMPARE(r.report.stepsCarried, 1);
    QByteArray expected = game.bytes;
    expected[game.shipRecord(2) + ship::CannonField] = char(42);
    QCOMPARE(d.image().bytes(), expected);
    // The step of the new history names the record where it now is.
    const Journal::Step step = d.journal().step(0);
    QCOMPARE(step.changes.size(), 1);
    QCOMPARE(step.changes[0].entry, 2);
    // The old value is read from the record at its new entry, where the game also has 5 cannons.
    QCOMPARE(step.changes[0].shownBefore, 5);
}

void ReplayTest::anAmbiguousLabelIsSkipped() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(1, 42))); // Morgenwind
    QVERIFY(d.apply(cannons(0, 17))); // Seeadler
    // Entry 1 is now Kogge, so the entry does not agree, and Morgenwind stands at entries 2 and 3.
    // Nothing tells which of them was meant, so neither is changed.
    const SaveLayout game = replaySave({"Seeadler", "Kogge", "Morgenwind", "Morgenwind"});
    QVERIFY(writeFile(loaded.path, game.bytes));

    const SaveDocument::Reloaded r = d.reload(history::stepStoresUpToPosition(d));
    QCOMPARE(r.report.skipped.size(), 1);
    QCOMPARE(r.report.skipped[0].why, Why::LabelAmbiguous);
    QCOMPARE(r.report.skipped[0].store.label, "Morgenwind");
    QCOMPARE(r.report.skipped[0].reason, "2 ships are labelled \"Morgenwind\" in the file");
    QByteArray expected = game.bytes;
    expected[game.shipRecord(0) + ship::CannonField] = char(17);
    QCOMPARE(d.image().bytes(), expected);
}

void ReplayTest::theSameEntryWinsWhereItsLabelAgrees() {
    // Two ships of one name: the store goes to its own entry, not refused as ambiguous.
    const SaveLayout l = replaySave({"Seeadler", "Morgenwind", "Morgenwind"});
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(2, 42)));
    QByteArray game = l.bytes;
    game[l.shipRecord(0) + ship::EnergyField] = char(0x11);
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    QVERIFY(r.report.isClean());
    // The expected image is made from the game's bytes after the reload has read them, so the
    // game's change of energy must have stayed.
    game[l.shipRecord(2) + ship::CannonField] = char(42);
    QCOMPARE(d.image().bytes(), game);
}

void ReplayTest::aRefusedStoreIsSkipped() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    // Area 3 counted from 0 is "area4" in the key. The full stock is a step of its own, so that
    // one step is refused whole and the other carried.
    QVERIFY(d.apply(actions::castleTraining(d, 0, 3, 60)));
    QVERIFY(d.apply(actions::castleFullStock(d, 0, 1)));
    // The game gave the castle to the natives: its garrison is no more edited.
    QByteArray game = l.bytes;
    // Only the first area's unit kind is changed, yet the training of the fourth is refused: the
    // rule holds for the castle, not for the single area.
    game[l.castleRecord(0) + castle::Areas[0].unitKindField] = char(0x14);
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    QCOMPARE(r.report.skipped.size(), 1);
    QCOMPARE(r.report.skipped[0].why, Why::Refused);
    QCOMPARE(r.report.skipped[0].store.key, "area4.training");
    QCOMPARE(r.report.skipped[0].reason,
             QString("castle 1 \"%1\" is a natives' castle, whose garrison is not edited")
                 .arg(d.label(RecordKind::Castle, 0)));
    QCOMPARE(r.report.stepsCarried, 1); // the stock, which is stored
    const qint32 stock = l.castleRecord(0) + castle::ArmsStocks[1].field;
    QCOMPARE(d.image().readWord(stock), quint16(castle::FullStock));
    // Exactly the two bytes of the stock's word may differ from the game's file, which shows that
    // the refused training left no trace.
    QCOMPARE(changedOffsets(game, d.image().bytes()), (QList<qint64>{stock, stock + 1}));
    // One step of both: the refused store alone is left out.
    QVERIFY(d.undo());
    const QString label = d.label(RecordKind::Castle, 0);
    const ReplayReport both = d.replay({{"both",
                                         {{RecordKind::Castle, 0, label, "area4.training", 15, 60},
                                          {RecordKind::Castle, 0, label, "musket", 0, 900}}}});
    QCOMPARE(both.skipped.size(), 1);
    QCOMPARE(both.skipped[0].store.key, "area4.training");
    // A step counts as carried when at least one of its stores changed something, even if another
    // was refused.
    QCOMPARE(both.stepsCarried, 1);
    const qint32 musket = l.castleRecord(0) + castle::ArmsStocks[1].field;
    QCOMPARE(d.image().readWord(musket), quint16(900));
}

void ReplayTest::storesOfAnotherVersionAreChecked() {
    // Stores read back from a file (unsaved work of another version): a key that is no field,
    // values the page could not have stored, an entry past the end whose label is found.
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    const QString town = d.label(RecordKind::Kontor, 2);
    // Each store is judged alone. In "odd" the first four are refused and the cannons, 5 to 12,
    // still go in. In "far" entry 99 does not exist among three towns, but the label leads to the
    // third.
    const QList<StepStores> steps{
        {"odd",
         {{RecordKind::Ship, 0, "Seeadler", "sails", 0, 3},
          {RecordKind::Ship, 0, "Seeadler", "owner", 0, 250},
          {RecordKind::Ship, 0, "Seeadler", "energy", 0, 70000},
          {RecordKind::Castle, 0, d.label(RecordKind::Castle, 0), "area1.ready", 0, 2},
          {RecordKind::Ship, 0, "Seeadler", "cannons", 5, 12}}},
        {"far", {{RecordKind::Kontor, 99, town, "Holz", 20, 200}}},
    };
    const ReplayReport report = d.replay(steps);
    // The four refusals all belong to the first step. It is carried all the same for its last
    // store, which with "far" makes two steps.
    QCOMPARE(report.skipped.size(), 4);
    QCOMPARE(report.skipped[0].why, Why::UnknownField);
    QCOMPARE(report.skipped[0].reason, "a ship has no field sails");
    QCOMPARE(report.skipped[1].why, Why::BadValue);
    QCOMPARE(report.skipped[2].why, Why::BadValue);
    QCOMPARE(report.skipped[3].why, Why::BadValue);
    QCOMPARE(report.skipped[3].reason, "area1.ready cannot be 2");
    QCOMPARE(report.stepsCarried, 2);
    QByteArray expected = l.bytes;
    expected[l.shipRecord(0) + ship::CannonField] = char(12);
    setGoods(expected, goodsAt(l, 2, Holz), 200);
    QCOMPARE(d.image().bytes(), expected);
}

void ReplayTest::undoAfterReplayUndoesTheReplayedSteps() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(enter(d, 2, {{Holz, 99}})));
    QVERIFY(d.apply(actions::money(d, 1, 300)));
    QVERIFY(d.apply(actions::castleReady(d, 1, 2, false)));
    QVERIFY(d.apply(cannons(0, 3)));
    QVERIFY(d.undo()); // not part of what is carried
    QByteArray game = l.bytes;
    game[l.shipRecord(2) + ship::CannonField] = char(70);
    QVERIFY(writeFile(loaded.path, game));

    // The count below covers the reload as a whole, so the load itself may add no such signal to
    // those of the three steps.
    QSignalSpy changed(&d, &SaveDocument::changed);
    const SaveDocument::Reloaded r = d.reload(history::stepStoresUpToPosition(d));
    QVERIFY(r.report.isClean());
    QCOMPARE(r.report.stepsCarried, 3);
    // Each step tells its one record: of the money bar's stores only the changed one is carried.
    QCOMPARE(changed.count(), 3);
    const QByteArray replayed = d.image().bytes();
    // The undone cannons were not handed over, and the new history must not offer them for redo.
    QVERIFY(!d.canRedo());
    QStringList undone;
    for (int i = 0; i < 3; ++i) {
        // The step about to be undone is the one before the position. Prepending turns the
        // backward walk round, so the list ends up in the order of the edits.
        undone.prepend(d.journal().description(d.position() - 1));
        QVERIFY(d.isModified());
        QVERIFY(d.undo());
    }
    QVERIFY(!d.canUndo());
    // The new file is the saved state, so the document counts as unmodified only when the last
    // replayed step is undone, not before.
    QVERIFY(!d.isModified());
    QCOMPARE(d.image().bytes(), game);
    QCOMPARE(undone.first(), "Enter: all goods of " + d.label(RecordKind::Kontor, 2));
    QVERIFY(d.redo() && d.redo() && d.redo());
    // Redo must give the very bytes of the replay, so the new steps carry all that is needed and
    // do not depend on the old history.
    QCOMPARE(d.image().bytes(), replayed);
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    QCOMPARE(readFile(loaded.path), replayed);
}

void ReplayTest::previewChangesNothing() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(0, 3)));
    QVERIFY(d.apply(cannons(0, 4)));
    const QList<StepStores> steps = history::stepStoresUpToPosition(d);
    // Both steps are undone but remain for redo. A preview that stored into the document would cut
    // them off, which the count of 2 at position 0 would show.
    QVERIFY(d.undo() && d.undo());
    QSignalSpy changed(&d, &SaveDocument::changed);
    QSignalSpy history(&d, &SaveDocument::historyChanged);
    const ReplayReport preview = d.previewReplay(steps);
    // The second step starts from the 3 cannons the first one leaves, so the preview has to work
    // the steps through in order, away from the document's own image.
    QCOMPARE(preview.stepsCarried, 2);
    QCOMPARE(d.image().bytes(), l.bytes);
    QCOMPARE(d.journal().count(), 2);
    QCOMPARE(d.position(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(history.count(), 0);
}

void ReplayTest::reloadKeepsThePicksByLabel() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.choose(TSectionIndex::Picker::Ship, 1));   // Morgenwind
    QVERIFY(d.choose(TSectionIndex::Picker::Kontor, 2)); // the third town
    QVERIFY(d.choose(TSectionIndex::Picker::Castle, 1));
    // Morgenwind moves from entry 1 to entry 2, and the pick must move with it. The towns and
    // castles are the same, so their picks keep their entries.
    const SaveLayout game = replaySave({"Kogge", "Seeadler", "Morgenwind"});
    QVERIFY(writeFile(loaded.path, game.bytes));
    QCOMPARE(d.reload({}).load.status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(d.currentEntry(TSectionIndex::Picker::Ship), 2);
    QCOMPARE(d.currentEntry(TSectionIndex::Picker::Kontor), 2);
    QCOMPARE(d.currentEntry(TSectionIndex::Picker::Castle), 1);
    // A record gone: the picker as a load leaves it, none chosen.
    const SaveLayout sunk = replaySave({"Kogge", "Seeadler"});
    QVERIFY(writeFile(loaded.path, sunk.bytes));
    QCOMPARE(d.reload({}).load.status, TSaveImage::LoadStatus::Loaded);
    // The chosen ship is gone and no other takes its place, while the pick of the town, whose
    // label is still there, survives the same reload.
    QCOMPARE(d.currentEntry(TSectionIndex::Picker::Ship), std::optional<int>());
    QCOMPARE(d.currentEntry(TSectionIndex::Picker::Kontor), 2);
}

void ReplayTest::aFailedReloadLeavesTheDocument() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(cannons(0, 3)));
    const QList<StepStores> steps = history::stepStoresUpToPosition(d);
    const QByteArray edited = d.image().bytes();
    // The empty bytes stand for no file at all. That case comes second because the first round has
    // written the file which it removes.
    for (const QByteArray& other : {QByteArray("no save at all"), QByteArray()}) {
        if (other.isEmpty())
            QVERIFY(QFile::remove(loaded.path));
        else
            QVERIFY(writeFile(loaded.path, other));
        const SaveDocument::Reloaded r = d.reload(steps);
        QCOMPARE(r.load.status, TSaveImage::LoadStatus::CannotOpen);
        QCOMPARE(r.report.stepsCarried, 0);
        // The edits and their history must outlive the failed reload. The second round depends on
        // this too, as it goes on with the same document.
        QCOMPARE(d.image().bytes(), edited);
        QCOMPARE(d.journal().count(), 1);
        QVERIFY(d.isModified());
    }
}

void ReplayTest::theReportReadsAsTheUserReadsIt() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    // The owner was row 0 when the player chose row 2, and the game sets row 4. All three differ,
    // which makes it a conflict.
    QVERIFY(d.apply(actions::shipOwner(d, 0, 2)));
    QVERIFY(d.apply(cannons(2, 42)));
    QByteArray game = replaySave({"Seeadler", "Morgenwind"}).bytes;
    // The offset comes from the layout with three ships and is used in the file with two, so the
    // first ship must lie at the same place in both.
    const qint32 owner = l.shipRecord(0) + ship::OwnerField;
    game[owner] = char(ship::Owners[4].code);
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    // The counts come first, then the conflicts, then what was skipped. Records are numbered from
    // 1, and owners appear by name, not by row or code.
    QCOMPARE(r.report.lines(),
             (QStringList{
                 "1 of 2 steps carried, 1 store not carried, 1 field changed by the file too",
                 QString("ship 1 \"Seeadler\" owner: the file has %1, yours is %2; yours kept")
                     .arg(QString::fromUtf8(ship::Owners[4].name),
                          QString::fromUtf8(ship::Owners[2].name)),
                 "\"ship[3].cannons=42\": ship 3 \"Graue Gans\" cannons not carried: no ship is "
                 "labelled \"Graue Gans\" in the file"}));
}

// A version put into the editor whole is carried onto the game's new save as the fields it
// changed, beside the game's own change.
void ReplayTest::aRestoredVersionIsCarriedAsItsFields() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    QByteArray version = l.bytes;
    version[l.shipRecord(1) + ship::CannonField] = char(42);
    // This replaces the whole image in one step, although the version differs from the save in a
    // single byte.
    QVERIFY(d.replaceImage(version, "Restore the version of today"));
    const QList<StepStores> steps = history::stepStoresUpToPosition(d);
    QCOMPARE(steps.size(), 1);
    // The step is told as the fields that differ, here one. Carried as a whole image instead, it
    // would put back the old energy of ship 0 and lose the game's change.
    QCOMPARE(steps[0].stores.size(), 1);
    QCOMPARE(steps[0].stores[0].key, "cannons");
    QByteArray game = l.bytes;
    game[l.shipRecord(0) + ship::EnergyField] = char(0x11);
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    QVERIFY(r.report.isClean());
    game[l.shipRecord(1) + ship::CannonField] = char(42);
    QCOMPARE(d.image().bytes(), game);
}

void ReplayTest::aBatchOfTwoKindsStaysOneStep() {
    const SaveLayout l = replaySave();
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    const batch::Plan plan =
        batch::planText(d, "ship[*].cannons=40\nkontor[label=Nord*].Holz=99\nship[2].cannons+=1");
    QVERIFY(plan.ok());
    QVERIFY(batch::store(d, plan));
    QCOMPARE(d.journal().count(), 1);
    QCOMPARE(d.journal().description(0), "Batch: 4 fields in 1 kontor and 3 ships");
    const QByteArray edited = d.image().bytes();
    QByteArray game = l.bytes;
    // The game changes a good of the third town, which the batch does not touch, so the replay has
    // no conflict to report.
    setGoods(game, goodsAt(l, 2, Ziegel), 33);
    const SaveDocument::Reloaded r = savedByTheGame(loaded, game);
    QVERIFY2(r.report.isClean(), qPrintable(r.report.lines().join('\n')));
    QCOMPARE(r.report.stepsCarried, 1);
    QCOMPARE(d.journal().count(), 1);
    QCOMPARE(d.journal().description(0), plan.description());
    const qint32 holz = goodsAt(l, 0, Holz);
    // Only the first town matches "Nord*", so its Holz word and one cannon byte for each ship are
    // all that may differ from the game's file.
    QList<qint32> offsets{holz, holz + 1};
    for (int s = 0; s < 3; ++s)
        offsets.append(l.shipRecord(s) + ship::CannonField);
    QCOMPARE(d.image().bytes(), withEdits(game, edited, offsets));
    QCOMPARE(quint8(d.image().bytes()[l.shipRecord(1) + ship::CannonField]), quint8(41));
    // One undo takes back the town and the ships together, as the batch was carried as one step
    // and not split by kind.
    QVERIFY(d.undo());
    QCOMPARE(d.image().bytes(), game);
}

QTEST_GUILESS_MAIN(ReplayTest)
#include "tst_replay.moc"
