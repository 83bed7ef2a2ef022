// The yard record without any window: the ship type code table and the progress and wood words.
#include "save/records/Yard.h"
#include "testing/LoadedDocument.h"

#include <QTest>

using Picker = TSectionIndex::Picker;

class YardRecordTest : public QObject {
    Q_OBJECT
private slots:
    void shipTypeRows_data();
    void shipTypeRows();
    void noRecordUntilAYardIsChosen();
    void fieldsLieAtTheirOffsets_data();
    void fieldsLieAtTheirOffsets();
};

void YardRecordTest::shipTypeRows_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name"); // empty: no row stands for the code
    QTest::newRow("255") << 255 << "-none-";
    QTest::newRow("0") << 0 << "Little Tradership";
    QTest::newRow("1") << 1 << "Big Tradership";
    QTest::newRow("2") << 2 << "Little Warship";
    QTest::newRow("3") << 3 << "Big Warship";
    QTest::newRow("4") << 4 << "";
    QTest::newRow("254") << 254 << "";
}

void YardRecordTest::shipTypeRows() {
    QFETCH(int, code);
    QFETCH(QString, name);
    const std::optional<int> row = yard::shipTypeRow(quint8(code));
    // An empty name in the data stands for a code without a row, so 4 and 254 must give no value
    // at all.
    QCOMPARE(row.has_value(), !name.isEmpty());
    if (row) {
        // The row is an index into the table and not the code itself: 255 has a row too.
        QCOMPARE(yard::ShipTypes[*row].code, code);
        QCOMPARE(QString(yard::ShipTypes[*row].name), name);
    }
}

void YardRecordTest::noRecordUntilAYardIsChosen() {
    LoadedDocument save(buildSave());
    QVERIFY(!save.document.current(Picker::Yard));
    QVERIFY(save.document.choose(TSectionIndex::Picker::Yard, 1));
    const std::optional<TSaveRecord> r = save.document.current(Picker::Yard);
    QVERIFY(r);
    // The records start 20 bytes into the section and take 24 bytes each. Yards count from 0, so
    // yard 1 is the second, at 44.
    QCOMPARE(r->base(), save.layout.werft + 20 + 24);
    QCOMPARE(r->size(), 24);
}

namespace {
// The order must match the array of values read in the test below, which is indexed by these.
enum Field { ShipType, Progress, Wood };
}

void YardRecordTest::fieldsLieAtTheirOffsets_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("offset"); // in the yard record
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("written");
    QTest::addColumn<QByteArray>("bytes"); // the field's bytes after the write
    // Reading gives the code but writing takes a row: the stored 3 reads as 3, while writing row 1
    // stores code 0.
    QTest::newRow("ship type, row 1")
        << int(ShipType) << 6 << QByteArray("\x03") << 3 << 1 << QByteArray(1, '\0');
    // The low byte comes first: 34 12 is 0x1234, which is 4660.
    QTest::newRow("progress 4660")
        << int(Progress) << 8 << QByteArray("\x34\x12") << 4660 << 4661 << QByteArray("\x35\x12");
    QTest::newRow("progress full")
        << int(Progress) << 8 << QByteArray("\xFF\xFF") << 65535 << 0 << QByteArray(2, '\0');
    // The length is given because the text starts with a zero byte, where a plain literal would
    // end.
    QTest::newRow("wood half") << int(Wood) << 10 << QByteArray("\x00\x80", 2) << 32768 << 65535
                               << QByteArray("\xFF\xFF");
}

void YardRecordTest::fieldsLieAtTheirOffsets() {
    QFETCH(int, field);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QFETCH(int, read);
    QFETCH(int, written);
    QFETCH(QByteArray, bytes);
    SaveLayout built = buildSave();
    const qint32 at = built.yardRecord(1) + offset;
    // The bytes are set before the document is loaded, so the values read have come through the
    // load.
    built.setBytes(at, stored);
    LoadedDocument save(built);
    QVERIFY(save.document.choose(TSectionIndex::Picker::Yard, 1));
    TSaveRecord r = *save.document.current(Picker::Yard); // a copy, for the model's writes
    // Taken after the choice and just before the write, so that any difference comes from the
    // setter.
    const QByteArray before = save.image().bytes();

    const int shown[] = {yard::shipType(r), yard::progress(r), yard::wood(r)};
    QCOMPARE(shown[field], read);
    switch (Field(field)) {
    case ShipType:
        yard::setShipType(r, written);
        break;
    case Progress:
        yard::setProgress(r, quint16(written));
        break;
    case Wood:
        yard::setWood(r, quint16(written));
        break;
    }
    QCOMPARE(save.image().bytes().mid(at, bytes.size()), bytes);
    QList<qint64> fieldBytes;
    for (int i = 0; i < bytes.size(); ++i)
        fieldBytes.append(at + i);
    // Apart from the field's own bytes, the whole image must be unchanged, which shows a write
    // that is too wide or misplaced.
    QCOMPARE(save.changedOutside(before, fieldBytes), QList<qint64>{});
}

QTEST_GUILESS_MAIN(YardRecordTest)
#include "tst_yard.moc"
