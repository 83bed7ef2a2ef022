// The castle record without any window: unit kinds, the training and ready encodings, where
// each area's fields and the arms stocks lie, and the natives' castle.
#include "save/records/Castle.h"
#include "testing/LoadedDocument.h"

#include <QTest>

using Picker = TSectionIndex::Picker;

namespace {

// Castle record 1 of a built save, current; `setUp` fills its bytes before the load.
template <typename F> LoadedDocument castleSave(F setUp) {
    // The bytes must be in place before LoadedDocument takes the layout. `setUp` gets the layout
    // by reference and the record's absolute offset in it, so offsets a test saves from it also
    // index the loaded image.
    SaveLayout built = buildSave();
    setUp(built, built.castleRecord(1));
    return LoadedDocument(built);
}

// A copy of the chosen castle's record, for a test of the model's write operations on it.
TSaveRecord chosenCastle(LoadedDocument& save) {
    // QVERIFY can't be used here, as it expands to a plain `return;` and this function returns a
    // value. qFatal aborts instead, before the next line could dereference an empty optional.
    if (!save.document.choose(Picker::Castle, 1)) qFatal("no castle to choose");
    return *save.document.current(Picker::Castle);
}

} // namespace

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// `_data` exists. Tests that write to a record build their own save, so no test sees another's
// changes.
class CastleRecordTest : public QObject {
    Q_OBJECT
private slots:
    void unitKindNames_data();
    void unitKindNames();
    void trainingReads_data();
    void trainingReads();
    void trainingWrites_data();
    void trainingWrites();
    void readyFlags_data();
    void readyFlags();
    void areaFieldsLieAtTheirOffsets_data();
    void areaFieldsLieAtTheirOffsets();
    void armsStocks_data();
    void armsStocks();
    void nativesCastle_data();
    void nativesCastle();
    void noRecordUntilACastleIsChosen();
};

// The rows fit four colours per arm, counted from 1: kind 11 is 1 + 4 * 2 + 2, third arm, third
// colour. From 17 up to 255 the name is the same.
void CastleRecordTest::unitKindNames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "-empty-";
    QTest::newRow("1") << 1 << "Infanterist, rot";
    QTest::newRow("4") << 4 << "Infanterist, weiss";
    QTest::newRow("6") << 6 << "Kavallerist, blau";
    QTest::newRow("11") << 11 << "Musketier, gelb";
    QTest::newRow("13") << 13 << "Kanonier, rot";
    QTest::newRow("16") << 16 << "Kanonier, weiss";
    QTest::newRow("17") << 17 << "Eingeborene";
    QTest::newRow("128") << 128 << "Eingeborene";
    QTest::newRow("255") << 255 << "Eingeborene";
}

void CastleRecordTest::unitKindNames() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(castle::UnitKindName(quint8(kind)), name);
    // The unit picker's items: an item's index is its unit kind.
    const QStringList items = castle::unitKindNames();
    QCOMPARE(items.size(), 17);
    // Kinds from 17 up have a name but no item in the picker, so indexing the list with them would
    // run past its end.
    if (kind < 17) QCOMPARE(items[kind], name);
}

// The position is the word without its low four bits, in steps of 5: 0x0076 >> 4 is 7, and 7 * 5
// gives 35. The shown position is the same value capped at 100.
void CastleRecordTest::trainingReads_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("shown");
    QTest::newRow("0x0140") << 0x0140 << 100 << 100;
    QTest::newRow("0x014F: low bits do not count") << 0x014F << 100 << 100;
    QTest::newRow("0x0150: above the scale") << 0x0150 << 105 << 100;
    QTest::newRow("0x000F") << 0x000F << 0 << 0;
    QTest::newRow("0xFFFF") << 0xFFFF << 20475 << 100;
    QTest::newRow("0x0076") << 0x0076 << 35 << 35;
    QTest::newRow("high byte counts 80") << 0x0100 << 80 << 80;
}

void CastleRecordTest::trainingReads() {
    QFETCH(int, word);
    QFETCH(int, position);
    QFETCH(int, shown);
    QCOMPARE(castle::trainingPosition(quint16(word)), position);
    QCOMPARE(castle::shownTrainingPosition(quint16(word)), shown);
}

// A position is stored as position * 16 / 5, low byte first: 100 gives 320, or 0x0140, hence the
// bytes 40 01.
void CastleRecordTest::trainingWrites_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("bytes"); // at area offsets +6 and +7
    QTest::addColumn<int>("readBack");
    QTest::newRow("100") << 100 << QByteArray("\x40\x01") << 100;
    // The explicit length keeps the zero byte; without it the array would end before the \x00.
    QTest::newRow("5") << 5 << QByteArray("\x10\x00", 2) << 5;
    // 37 * 16 / 5 is 118 (0x76) after rounding down. Reading drops the low four bits, so 7 * 5
    // returns 35: only multiples of 5 survive a round trip.
    QTest::newRow("37") << 37 << QByteArray("\x76\x00", 2) << 35;
    QTest::newRow("0") << 0 << QByteArray(2, '\0') << 0;
}

void CastleRecordTest::trainingWrites() {
    QFETCH(int, position);
    QFETCH(QByteArray, bytes);
    QFETCH(int, readBack);
    qint32 word = -1;
    LoadedDocument save = castleSave([&](SaveLayout& l, qint32 r) {
        word = r + 16 + 8 * 4 + 6; // area 5
        // Neither byte of this filler occurs in an expected result, so a setter that left one of
        // the two bytes alone would fail.
        l.setWord(word, 0x5A5A);
    });
    TSaveRecord r = chosenCastle(save);
    // Taken before the write, as the comparison below needs the old bytes. The record writes
    // through to the document's image, which is why the change is visible there.
    const QByteArray before = save.image().bytes();
    castle::setTraining(r, 4, position);
    QCOMPARE(save.image().bytes().mid(word, 2), bytes);
    QCOMPARE(save.changedOutside(before, {word, word + 1}), QList<qint64>{});
    QCOMPARE(castle::trainingPosition(castle::storedTraining(r, 4)), readBack);
}

// Only the exact value 32 means ready. 48 and 33 also have that bit set yet read as not ready, so
// a bit test would be wrong.
void CastleRecordTest::readyFlags_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("ready");
    QTest::newRow("32") << 32 << true;
    QTest::newRow("16") << 16 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("48") << 48 << false;
    QTest::newRow("33") << 33 << false;
}

void CastleRecordTest::readyFlags() {
    QFETCH(int, stored);
    QFETCH(bool, ready);
    qint32 flag = -1;
    LoadedDocument save = castleSave([&](SaveLayout& l, qint32 r) {
        flag = r + 16 + 8 * 2 + 1; // area 3
        l.setByte(flag, quint8(stored));
    });
    TSaveRecord r = chosenCastle(save);
    QCOMPARE(castle::isReady(r, 2), ready);
    const QByteArray before = save.image().bytes();
    castle::setReady(r, 2, !ready);
    QCOMPARE(save.image().bytes()[flag], char(ready ? 16 : 32));
    castle::setReady(r, 2, ready);
    // The setter writes 32 or 16 whatever was there before, so a stored 0, 48 or 33 ends as 16 and
    // not as its old value.
    QCOMPARE(save.image().bytes()[flag], char(ready ? 32 : 16));
    QCOMPARE(save.changedOutside(before, {flag}), QList<qint64>{});
}

void CastleRecordTest::areaFieldsLieAtTheirOffsets_data() {
    QTest::addColumn<int>("area"); // 1 to 8
    for (int n = 1; n <= 8; ++n)
        QTest::addRow("area %d", n) << n;
}

void CastleRecordTest::areaFieldsLieAtTheirOffsets() {
    QFETCH(int, area);
    // Eight areas of 8 bytes follow the first 16 bytes: area 8 starts at 72 and ends before 80,
    // within the 112-byte record.
    const qint32 start = 16 + 8 * (area - 1); // in the castle record
    qint32 record = -1;
    LoadedDocument save = castleSave([&](SaveLayout& l, qint32 r) {
        record = r;
        // Kind 7 at +0, ready flag 0x20 at +1 and training word 0x0060 at +6, low byte first.
        l.setBytes(r + start, QByteArray("\x07\x20\x00\x00\x00\x00\x60\x00", 8));
    });
    TSaveRecord r = chosenCastle(save);
    const int a = area - 1;
    QCOMPARE(castle::unitKind(r, a), 7);
    QCOMPARE(castle::storedReadyFlag(r, a), 32);
    QCOMPARE(castle::storedTraining(r, a), 0x0060);

    const QByteArray before = save.image().bytes();
    castle::setUnitKind(r, a, 12);
    castle::setReady(r, a, false);
    castle::setTraining(r, a, 100);
    QCOMPARE(save.image().bytes().mid(record + start, 8),
             QByteArray("\x0C\x10\x00\x00\x00\x00\x40\x01", 8));
    // With no offsets excepted, the result lists every changed byte. The new values differ from
    // the old ones in all four written bytes, and +2 to +5 must stay untouched.
    QCOMPARE(save.changedOutside(before, {}),
             (QList<qint64>{record + start, record + start + 1, record + start + 6,
                            record + start + 7}));
}

void CastleRecordTest::armsStocks_data() {
    QTest::addColumn<int>("arms");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");
    QTest::newRow("sword") << 0 << 8 << "sword" << 0x1234;
    // With the top bit set, the stock must read as 32768 and not as a negative number.
    QTest::newRow("musket") << 1 << 10 << "musket" << 0x8000;
    QTest::newRow("cannon") << 2 << 12 << "cannon" << 0;
    QTest::newRow("cannon already full") << 2 << 12 << "cannon" << 0xFFFF;
}

void CastleRecordTest::armsStocks() {
    QFETCH(int, arms);
    QFETCH(int, offset);
    QFETCH(QString, key);
    QFETCH(int, stored);
    qint32 at = -1;
    LoadedDocument save = castleSave([&](SaveLayout& l, qint32 r) {
        at = r + offset;
        l.setWord(at, quint16(stored));
    });
    TSaveRecord r = chosenCastle(save);
    QCOMPARE(QString(castle::ArmsStocks[arms].key), key);
    QCOMPARE(castle::stock(r, arms), stored);
    const QByteArray before = save.image().bytes();
    castle::setFullStock(r, arms);
    QCOMPARE(save.image().bytes().mid(at, 2), QByteArray("\xFF\xFF"));
    // Changes at these two offsets are permitted, not required, so the row that is already full
    // passes too.
    QCOMPARE(save.changedOutside(before, {at, at + 1}), QList<qint64>{});
}

void CastleRecordTest::nativesCastle_data() {
    QTest::addColumn<int>("area1");
    QTest::addColumn<int>("area3");
    QTest::addColumn<bool>("natives");
    QTest::newRow("17 in area 1") << 17 << 3 << true;
    QTest::newRow("255 in area 1") << 255 << 0 << true;
    QTest::newRow("16 in area 1") << 16 << 0 << false;
    // Area 1 alone decides, from kind 17 up; a natives' kind in another area does not count.
    QTest::newRow("255 in area 3 only") << 5 << 255 << false;
}

void CastleRecordTest::nativesCastle() {
    QFETCH(int, area1);
    QFETCH(int, area3);
    QFETCH(bool, natives);
    LoadedDocument save = castleSave([&](SaveLayout& l, qint32 r) {
        l.setByte(r + 16, quint8(area1));
        // Area 3's unit kind, at 16 + 8 * 2.
        l.setByte(r + 32, quint8(area3));
    });
    QCOMPARE(castle::isNativesCastle(chosenCastle(save)), natives);
}

void CastleRecordTest::noRecordUntilACastleIsChosen() {
    LoadedDocument save(buildSave());
    QVERIFY(!save.document.current(Picker::Castle));
    QVERIFY(save.document.choose(TSectionIndex::Picker::Castle, 1));
    const std::optional<TSaveRecord> r = save.document.current(Picker::Castle);
    QVERIFY(r);
    // Castle 1 is the second record: the list starts 20 bytes into the section and each record
    // takes 112.
    QCOMPARE(r->base(), save.layout.militar + 20 + 112);
    QCOMPARE(r->size(), 112);
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CastleRecordTest)
#include "tst_castle.moc"
