// The player record without a window: money, building permission and name at their offsets,
// and no record where the file does not hold all four.
#include "save/Player.h"
#include "testing/LoadedSave.h"

#include <QTest>

namespace {

constexpr qint32 RecordSize = 1072;

} // namespace

class PlayerRecordTest : public QObject {
    Q_OBJECT
private slots:
    void money_data();
    void money();
    void moneyPosition_data();
    void moneyPosition();
    void name_data();
    void name();
    void permission_data();
    void permission();
    void noRecordsOutsideTheFile_data();
    void noRecordsOutsideTheFile();
};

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
    LoadedSave l(save);
    for (int k = 0; k < 4; ++k) {
        std::optional<TSaveRecord> r = playerRecord(l.image, l.index, k);
        QVERIFY(r);
        QCOMPARE(r->base(), save.playerRecord(k));
        player::setMoney(*r, money);
        QCOMPARE(player::money(*r), money);
        save.setBytes(save.playerRecord(k), bytes);
    }
    QCOMPARE(l.image.bytes(), save.bytes); // those four bytes of each record, nothing else
}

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
    save.setByte(save.playerRecord(2) + 976, 'Z'); // the byte after the field is no part of it
    LoadedSave l(save);
    QCOMPARE(player::name(*playerRecord(l.image, l.index, 2)), name);
}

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
    LoadedSave l(save);
    std::optional<TSaveRecord> r = playerRecord(l.image, l.index, 1);
    QCOMPARE(player::mayBuildAll(*r), allowed);
    for (bool set : {!allowed, allowed}) {
        player::setMayBuildAll(*r, set);
        save.setBytes(field, QByteArray(8, set ? '\xFF' : '\0'));
        QCOMPARE(l.image.bytes(), save.bytes); // all eight bytes, never a ninth
    }
}

void PlayerRecordTest::noRecordsOutsideTheFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    SavePlan noPlayers;
    noPlayers.playerSection = false;
    QTest::newRow("no PLAYER section") << buildSave(noPlayers).bytes;
    const SaveLayout save = buildSave();
    QTest::newRow("last record one byte short")
        << save.bytes.first(save.playerRecord(3) + RecordSize - 1);
    QTest::newRow("ends in the header") << save.bytes.first(save.player + 10);
}

void PlayerRecordTest::noRecordsOutsideTheFile() {
    QFETCH(QByteArray, bytes);
    LoadedSave l(bytes);
    for (int k = 0; k < 4; ++k)
        QVERIFY(!playerRecord(l.image, l.index, k));
}

QTEST_APPLESS_MAIN(PlayerRecordTest)
#include "tst_player.moc"
