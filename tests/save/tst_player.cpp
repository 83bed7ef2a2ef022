// The player record without a window: money, building permission and name at their offsets,
// and no record where the file does not hold all four.
#include "save/Actions.h"
#include "save/records/Player.h"
#include "testing/LoadedDocument.h"

#include <QTest>

using fields::RecordKind;

namespace {

// Checks reading and writing of the four player records on a loaded save. The tests that write
// build a SaveLayout, load a document from it, write through a record or an action, make the same
// change by hand in the layout and compare all bytes, so a stray write anywhere in the image is
// caught. The layout is thus the input up to the load and the expected result after it. Offsets
// and the record size are written out as numbers, so they do not come from the code under test.
constexpr qint32 RecordSize = 1072;

// A copy of player k's record of the document, for a test of the model's write operations.
std::optional<TSaveRecord> playerToWrite(const LoadedDocument& loaded, int k) {
    if (const std::optional<const TSaveRecord> r = loaded.document.record(RecordKind::Player, k))
        return *r;
    return std::nullopt;
}

} // namespace

// Entries count from 0 but the row names count players from 1, so "player 2 at 1234" is entry 1.
class PlayerRecordTest : public QObject {
    Q_OBJECT
private slots:
    void money_data();
    void money();
    void moneyPosition_data();
    void moneyPosition();
    void moneyBarStoresAllFour_data();
    void moneyBarStoresAllFour();
    void name_data();
    void name();
    void permission_data();
    void permission();
    void noRecordsOutsideTheFile_data();
    void noRecordsOutsideTheFile();
};

// Money is a signed 32-bit number, low byte first: 1235000 is 0x0012D838, so 38 D8 12 00. The
// length is passed because the literals contain zero bytes, and a QByteArray made from a plain C
// string ends at the first one.
void PlayerRecordTest::money_data() {
    QTest::addColumn<qint32>("money");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1235000") << 1235000 << QByteArray("\x38\xD8\x12\x00", 4);
    QTest::newRow("2000000") << 2000000 << QByteArray("\x80\x84\x1E\x00", 4);
    QTest::newRow("-5000") << -5000 << QByteArray("\x78\xEC\xFF\xFF", 4);
    QTest::newRow("lowest") << std::numeric_limits<qint32>::min()
                            << QByteArray("\x00\x00\x00\x80", 4);
}

void PlayerRecordTest::money() {
    QFETCH(qint32, money);
    QFETCH(QByteArray, bytes);
    SaveLayout save = buildSave();
    LoadedDocument l(save);
    for (int k = 0; k < 4; ++k) {
        std::optional<TSaveRecord> r = playerToWrite(l, k);
        QVERIFY(r);
        QCOMPARE(r->base(), save.playerRecord(k));
        player::setMoney(*r, money);
        QCOMPARE(player::money(*r), money);
        // The document is already loaded, so this changes only the expected bytes and not what the
        // document holds.
        save.setBytes(save.playerRecord(k), bytes);
    }
    QCOMPARE(l.image().bytes(), save.bytes); // those four bytes of each record, nothing else
}

// A position is money / 1000 cut toward zero: -999 gives 0, where rounding down would give -1.
// Nothing is clamped here: 5000000 gives 5000, although the bar ends at 2000.
void PlayerRecordTest::moneyPosition_data() {
    QTest::addColumn<qint32>("money");
    QTest::addColumn<qint64>("position");
    QTest::newRow("1234567") << 1234567 << qint64(1234);
    QTest::newRow("999") << 999 << qint64(0);
    QTest::newRow("-999 toward zero") << -999 << qint64(0);
    QTest::newRow("-5000") << -5000 << qint64(-5);
    QTest::newRow("5000000") << 5000000 << qint64(5000);
}

void PlayerRecordTest::moneyPosition() {
    QFETCH(qint32, money);
    QFETCH(qint64, position);
    QCOMPARE(player::moneyPosition(money), position);
}

// The expected bytes are position * 1000: 1234 gives 1234000 = 0x0012D450.
void PlayerRecordTest::moneyBarStoresAllFour_data() {
    QTest::addColumn<int>("player");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("player 2 at 1234") << 1 << 1234 << QByteArray("\x50\xD4\x12\x00", 4);
    QTest::newRow("player 4 at 0") << 3 << 0 << QByteArray(4, '\0');
    QTest::newRow("player 1 at the end")
        << 0 << player::HighestMoneyPosition << QByteArray("\x80\x84\x1E\x00", 4);
}

void PlayerRecordTest::moneyBarStoresAllFour() {
    // The bar of one player stores the money of all four, the others' as the pages show it:
    // a player's money that no bar position shows (999) is stored again as it is.
    QFETCH(int, player);
    QFETCH(int, position);
    QFETCH(QByteArray, bytes);
    SaveLayout save = buildSave();
    // All but 2000000 are values the bar cannot give back. If the other players were stored as
    // position * 1000, 999 and 7 would both turn into 0.
    const qint32 others[] = {999, -5000, 2000000, 7};
    for (int k = 0; k < 4; ++k)
        save.setInt32(save.playerRecord(k), others[k]);
    LoadedDocument l(save);
    const EditGroup g = actions::money(l.document, player, position);
    QCOMPARE(g.stores.size(), 4);
    QVERIFY(l.document.apply(g));
    save.setBytes(save.playerRecord(player), bytes);
    QCOMPARE(l.image().bytes(), save.bytes);
    QCOMPARE(l.document.journal().count(), 1);
    const QList<Journal::Change> changes = l.document.journal().step(0).changes;
    // A store of the bytes already there counts as no change, so a row has to move its player's
    // money. Player 3 at the highest position would find 2000000 there already and leave nothing
    // to count.
    QCOMPARE(changes.size(), 1); // the others' bytes stayed: no change of theirs
    QCOMPARE(changes[0].entry, player);
    QCOMPARE(changes[0].shownAfter, position * player::MoneyStep);
}

// The name takes 16 bytes in Windows-1252 and ends at the first zero or, without one, at the full
// length. 80 and 9F tell this code page from Latin-1, where both are control characters.
void PlayerRecordTest::name_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("16 letters, no zero") << QByteArray("ABCDEFGHIJKLMNOP") << "ABCDEFGHIJKLMNOP";
    QTest::newRow("first byte zero") << QByteArray("\0BCDEFGHIJKLMNOP", 16) << "";
    QTest::newRow("ends at the first zero") << QByteArray("Jo\0st\0XYZABCDEFG", 16) << "Jo";
    QTest::newRow("Windows-1252") << QByteArray("M\xFCller \x80\x9F\0\0\0\0\0\0\0", 16)
                                  << QString::fromUtf8("Müller €Ÿ");
}

void PlayerRecordTest::name() {
    QFETCH(QByteArray, field);
    QFETCH(QString, name);
    SaveLayout save = buildSave();
    save.setBytes(save.playerRecord(2) + 960, field);
    // This matters for the row without a zero: a read that ran on past 16 bytes would pick up the
    // Z as a 17th letter.
    save.setByte(save.playerRecord(2) + 976, 'Z'); // the byte after the field is no part of it
    LoadedDocument l(save);
    QCOMPARE(player::name(*l.document.record(RecordKind::Player, 2)), name);
    QCOMPARE(l.document.label(RecordKind::Player, 2), name);
}

// Reading goes by the first seven of the eight bytes: 00 in the eighth still allows, 00 in the
// seventh does not. A byte has to be exactly FF to count, so FE in the first is enough to refuse.
void PlayerRecordTest::permission_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("eight FF") << QByteArray(8, '\xFF') << true;
    QTest::newRow("seven FF, last 00") << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8) << true;
    QTest::newRow("seventh 00") << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x00\xFF", 8) << false;
    QTest::newRow("first FE") << QByteArray("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) << false;
    QTest::newRow("zeros") << QByteArray(8, '\0') << false;
}

void PlayerRecordTest::permission() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, allowed);
    SaveLayout save = buildSave();
    const qint32 field = save.playerRecord(1) + 52;
    save.setBytes(field, bytes);
    LoadedDocument l(save);
    std::optional<TSaveRecord> r = playerToWrite(l, 1);
    QCOMPARE(player::mayBuildAll(*r), allowed);
    // The opposite value goes first, so each of the two passes has something to change. For the
    // row whose last byte is 00, allowing again sets that byte to FF too, though reading ignores
    // it.
    for (bool set : {!allowed, allowed}) {
        player::setMayBuildAll(*r, set);
        save.setBytes(field, QByteArray(8, set ? '\xFF' : '\0'));
        QCOMPARE(l.image().bytes(), save.bytes); // all eight bytes, never a ninth
    }
}

void PlayerRecordTest::noRecordsOutsideTheFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    SavePlan noPlayers;
    noPlayers.playerSection = false;
    QTest::newRow("no PLAYER section") << buildSave(noPlayers).bytes;
    const SaveLayout save = buildSave();
    // The cut leaves 1071 of the fourth record's 1072 bytes. The first three lie wholly in the
    // file, yet none is offered: the records count only as a set of four.
    QTest::newRow("last record one byte short")
        << save.bytes.first(save.playerRecord(3) + RecordSize - 1);
    QTest::newRow("ends in the header") << save.bytes.first(save.player + 10);
}

void PlayerRecordTest::noRecordsOutsideTheFile() {
    QFETCH(QByteArray, bytes);
    LoadedDocument l(bytes);
    for (int k = 0; k < 4; ++k)
        QVERIFY(!l.document.record(RecordKind::Player, k));
    QCOMPARE(l.document.entryCount(RecordKind::Player), 0);
    // The money bar stores nothing where the four records are not all there.
    QVERIFY(l.document.apply(actions::money(l.document, 0, 1000)));
    // The action is not refused on such a save: apply reports success and the image stays as it
    // was.
    QVERIFY(l.changed().isEmpty());
}

// No application object is created, so a test added here cannot count on an event loop or on
// widgets.
QTEST_APPLESS_MAIN(PlayerRecordTest)
#include "tst_player.moc"
