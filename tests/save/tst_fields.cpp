// The field catalogue against the record layouts, written down here on their own: each key at
// its offset and width, and each field's store changing only its own bytes and reading back.
#include "save/records/Fields.h"
#include "testing/LoadedDocument.h"

#include <QTest>

using fields::Kind;
using fields::RecordKind;

// Checks the field catalogue against offsets, widths and byte patterns written out by hand, so a
// wrong entry there cannot agree with itself. Three of the tests run from data tables whose
// columns carry the two enums, which is why both are declared as metatypes. Each row names a
// record kind and a field key; the test looks the field up with findField and then reads its
// description, stores a value through it or asks unshownOf what the page cannot show. Rows that
// touch bytes work on entry 1 of a freshly built save, so no row sees another's changes.
Q_DECLARE_METATYPE(RecordKind)
Q_DECLARE_METATYPE(Kind)

class FieldsTest : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void everyFieldIsListed();
    void storeWritesOnlyItsBytes_data();
    void storeWritesOnlyItsBytes();
    void codeTables();
    void valuesThePageCannotShow_data();
    void valuesThePageCannotShow();
};

// Repeated parts are pinned at an early and a last element, which gives the distance between them.
// Stock words lie 20 bytes apart from 56, so Alkohol, index 16, is at 376. Cargo places lie 8
// apart, from 372 to 428, and so do castle areas, with the unit at 16 for area1 and at 72 for
// area8.
void FieldsTest::layout_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<Kind>("type");
    const auto row = [](RecordKind k, const QString& key, int offset, int width, Kind type) {
        QTest::addRow("%s %s", qPrintable(fields::kindName(k)), qPrintable(key))
            << k << key << offset << width << type;
    };
    row(RecordKind::Kontor, "Eisenerz", 56, 2, Kind::Number);
    row(RecordKind::Kontor, QString::fromUtf8("Gew\u00fcrze"), 56 + 20 * 14, 2, Kind::Number);
    row(RecordKind::Kontor, "Alkohol", 56 + 20 * 16, 2, Kind::Number);
    row(RecordKind::Kontor, "Ziegel", 56 + 20 * 22, 2, Kind::Number);
    row(RecordKind::Ship, "energy", 60, 2, Kind::Number);
    row(RecordKind::Ship, "cannons", 66, 1, Kind::Number);
    row(RecordKind::Ship, "class", 72, 1, Kind::Code);
    row(RecordKind::Ship, "owner", 75, 1, Kind::Code);
    row(RecordKind::Ship, "cargo1", 372, 4, Kind::Code);
    row(RecordKind::Ship, "cargo8", 372 + 56, 4, Kind::Code);
    row(RecordKind::Yard, "type", 6, 1, Kind::Code);
    row(RecordKind::Yard, "progress", 8, 2, Kind::Number);
    row(RecordKind::Yard, "wood", 10, 2, Kind::Number);
    row(RecordKind::Castle, "sword", 8, 2, Kind::Number);
    row(RecordKind::Castle, "musket", 10, 2, Kind::Number);
    row(RecordKind::Castle, "cannon", 12, 2, Kind::Number);
    row(RecordKind::Castle, "area1.unit", 16, 1, Kind::Code);
    row(RecordKind::Castle, "area1.ready", 17, 1, Kind::Flag);
    row(RecordKind::Castle, "area1.training", 22, 2, Kind::Number);
    row(RecordKind::Castle, "area8.unit", 72, 1, Kind::Code);
    row(RecordKind::Castle, "area8.training", 78, 2, Kind::Number);
    row(RecordKind::Player, "money", 0, 4, Kind::Number);
    row(RecordKind::Player, "allBuildings", 52, 8, Kind::Flag);
}

void FieldsTest::layout() {
    QFETCH(RecordKind, kind);
    QFETCH(QString, key);
    const fields::Field* f = fields::findField(kind, key);
    // QVERIFY leaves the test when f is null, so the lines below are reached only with a field.
    QVERIFY(f);
    // QTEST compares with the column of that name in the current row, so these three columns need
    // no QFETCH.
    QTEST(f->offset, "offset");
    QTEST(f->width, "width");
    QTEST(f->kind, "type");
}

void FieldsTest::everyFieldIsListed() {
    // Indexed by the numeric value of RecordKind, so the order has to follow the enum: 23 goods of
    // a kontor, 4 single fields and 8 cargo places of a ship, 3 fields of a yard, 8 areas of 3
    // fields and 3 weapons of a castle, 2 fields of a player.
    const int expected[] = {23, 4 + 8, 3, 8 * 3 + 3, 2};
    for (RecordKind kind : fields::RecordKinds) {
        const QStringList keys = fields::keys(kind);
        QCOMPARE(keys.size(), expected[int(kind)]);
        // A set drops duplicates, so a key used twice makes it smaller than the list.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // No two fields share a byte, and each lies inside its record.
        QList<int> owner(fields::recordSize(kind), -1);
        for (int i = 0; i < keys.size(); ++i) {
            const fields::Field& f = fields::catalogue(kind)[i];
            // Has to come before the inner loop, which uses these offsets as indexes into owner.
            QVERIFY(f.offset >= 0 && f.offset + f.width <= fields::recordSize(kind));
            for (int b = f.offset; b < f.offset + f.width; ++b) {
                // owner holds -1 for a free byte and otherwise the index of the field that took
                // it; on a clash the message names the later field. Bytes that stay -1 are fine,
                // as fields need not cover the whole record.
                QVERIFY2(owner[b] < 0, qPrintable(f.key));
                owner[b] = i;
            }
        }
    }
}

// The value stored and the value shown differ in two cases: a number out of range is clamped, and
// a Code field takes a row of its code table but shows the code. Row 3 of the ship classes holds
// code 28, so 3 goes in, 28 comes back and the byte is 1c.
void FieldsTest::storeWritesOnlyItsBytes_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QByteArray>("bytes"); // what the field's bytes hold afterwards
    const auto row = [](RecordKind k, const QString& key, int value, int shown, QByteArray b) {
        QTest::addRow("%s %s=%d", qPrintable(fields::kindName(k)), qPrintable(key), value)
            << k << key << value << shown << b;
    };
    // A stock word counts in 1/32, low byte first: 120 * 32 = 3840 = 0x0F00, stored as 00 0f. In
    // the next row 300 is first held to 255, and 255 * 32 = 8160 = 0x1FE0.
    row(RecordKind::Kontor, "Holz", 120, 120, QByteArray::fromHex("000f"));
    row(RecordKind::Kontor, "Holz", 300, 255, QByteArray::fromHex("e01f")); // clamped
    row(RecordKind::Kontor, "Alkohol", -4, 0, QByteArray::fromHex("0000"));
    row(RecordKind::Ship, "cannons", 99, 99, QByteArray::fromHex("63"));
    row(RecordKind::Ship, "energy", 65535, 65535, QByteArray::fromHex("ffff"));
    row(RecordKind::Ship, "owner", 5, 5, QByteArray::fromHex("05"));             // row 5: Pirat
    row(RecordKind::Ship, "class", 3, 28, QByteArray::fromHex("1c"));            // Big Warship
    // A cargo choice writes two words, the code that is shown and a second one that goes with it.
    // The empty row has to clear both, or the old second word would stay behind in an empty place.
    row(RecordKind::Ship, "cargo3", 5, 0x07D1, QByteArray::fromHex("d1075006")); // Holz
    row(RecordKind::Ship, "cargo3", 27, 0, QByteArray::fromHex("00000000"));     // -empty-
    row(RecordKind::Yard, "type", 0, 255, QByteArray::fromHex("ff"));
    row(RecordKind::Yard, "progress", 4660, 4660, QByteArray::fromHex("3412"));
    row(RecordKind::Yard, "wood", 65535, 65535, QByteArray::fromHex("ffff"));
    // Training is stored as 16 for each 5 shown: 100 is 20 * 16 = 320 = 0x0140, and 35 is 7 * 16 =
    // 112 = 0x0070.
    row(RecordKind::Castle, "area3.training", 100, 100, QByteArray::fromHex("4001"));
    row(RecordKind::Castle, "area3.training", 35, 35, QByteArray::fromHex("7000"));
    // This flag is not stored as 1 and 0: ready is 0x20 and not ready is 0x10.
    row(RecordKind::Castle, "area2.ready", 1, 1, QByteArray::fromHex("20"));
    row(RecordKind::Castle, "area2.ready", 0, 0, QByteArray::fromHex("10"));
    row(RecordKind::Castle, "area5.unit", 16, 16, QByteArray::fromHex("10"));
    row(RecordKind::Castle, "musket", 65535, 65535, QByteArray::fromHex("ffff"));
    row(RecordKind::Player, "money", 731000, 731000, QByteArray::fromHex("78270b00"));
    row(RecordKind::Player, "allBuildings", 1, 1, QByteArray::fromHex("ffffffffffffffff"));
    row(RecordKind::Player, "allBuildings", 0, 0, QByteArray::fromHex("0000000000000000"));
}

void FieldsTest::storeWritesOnlyItsBytes() {
    QFETCH(RecordKind, kind);
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    LoadedDocument save(buildSave());
    const fields::Field* f = fields::findField(kind, key);
    QVERIFY(f);
    // A copy of the document's record, for a test of the field's write operation on it.
    std::optional<TSaveRecord> r;
    if (const std::optional<const TSaveRecord> held = save.document.record(kind, 1)) r = *held;
    QVERIFY(r);
    // r is a copy of the record, not of its bytes: the store goes through it into the document's
    // image, which is then compared with the bytes the save was built from.
    f->store(*r, value);
    QTEST(f->shown(*r), "shown");
    QCOMPARE(QByteArray(r->bytes(f->offset, f->width).toByteArray()), bytes);
    QList<qint64> own;
    // File offsets, not record offsets, because changedOutside works on the whole file. The
    // field's own bytes are left out here since the comparison above has already checked them.
    for (int b = 0; b < f->width; ++b)
        own.append(r->base() + f->offset + b);
    QCOMPARE(save.changedOutside(save.layout.bytes, own), QList<qint64>());
}

// nameOf goes from a stored code to its name, rowNamed from a name to the row that a store takes;
// both give nullopt when nothing matches.
void FieldsTest::codeTables() {
    const fields::Field* cls = fields::findField(RecordKind::Ship, u"class");
    QCOMPARE(cls->codes->nameOf(22), QString("Little Tradership"));
    QCOMPARE(cls->codes->nameOf(33), std::nullopt);
    QCOMPARE(cls->codes->rowNamed(u"Piratship"), 5);
    const fields::Field* unit = fields::findField(RecordKind::Castle, u"area1.unit");
    // Code 17 has a name to show but no row of that name, so it can be displayed and not chosen by
    // name.
    QCOMPARE(unit->codes->nameOf(17), QString("Eingeborene"));
    QCOMPARE(unit->codes->rowNamed(u"Eingeborene"), std::nullopt);
    const fields::Field* cargo = fields::findField(RecordKind::Ship, u"cargo1");
    QCOMPARE(cargo->codes->nameOf(1234), std::nullopt);
    QCOMPARE(cargo->codes->rowNamed(QString::fromUtf8("Gew\u00fcrze")), 3);
}

// Each row puts raw bytes into a field and gives the note expected for them. The kontor rows turn
// on word / 32: 8160 is exactly 255 and needs no note, 8161 leaves 1 over, 8192 gives 256, more
// than Enter can store, and 100 gives 3 with 4 left over.
void FieldsTest::valuesThePageCannotShow_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("bytes"); // the field's first bytes in the record
    QTest::addColumn<QString>("note");     // empty: the page shows the value as the save holds it
    QTest::addColumn<bool>("byItsGroup");  // Enter changes it to fit
    const auto row = [](RecordKind k, const QString& key, const char* hex, const QString& note,
                        bool byItsGroup = false) {
        QTest::addRow("%s %s %s", qPrintable(fields::kindName(k)), qPrintable(key), hex)
            << k << key << QByteArray::fromHex(hex) << note << byItsGroup;
    };
    const RecordKind kontor = RecordKind::Kontor;
    row(kontor, "Holz", "e01f", {}); // 8160: 255
    row(kontor, "Holz", "0000", {});
    row(kontor, "Holz", "e11f",
        "the save holds 8161; shown as 255; Enter stores 255 here and drops the 1/32", true);
    row(kontor, "Holz", "0020", "the save holds 8192; shown as 256; Enter stores 255 here", true);
    row(kontor, "Holz", "e0ff", "the save holds 65504; shown as 2047; Enter stores 255 here", true);
    row(kontor, "Holz", "6400",
        "the save holds 100; shown as 3; Enter stores 3 here and drops the 4/32", true);
    const RecordKind player = RecordKind::Player;
    row(player, "money", "80841e00", {}); // 2,000,000
    row(player, "money", "00000000", {});
    // This row and the next lie one past either end of the bar, which runs from 0 to 2000000. The
    // page shows the nearer end, and the note names the first value the bar can move to from
    // there.
    row(player, "money", "81841e00",
        "the save holds 2000001; shown as 2000000; moving the bar stores 1999000 or less here");
    row(player, "money", "ffffffff",
        "the save holds -1; shown as 0; moving the bar stores 1000 or more here");
    const RecordKind ship = RecordKind::Ship;
    // Only the code word is given, two of the field's four bytes; the other two stay as the
    // builder wrote them.
    row(ship, "cargo1", "d107", {}); // Holz
    row(ship, "cargo1", "0000", {}); // -empty-
    row(ship, "cargo1", "d207",
        "the save holds 2002; shown as ? 2002; a cargo choice keeps it unless this place is "
        "checked");
    row(ship, "owner", "05", {});
    row(ship, "owner", "06",
        "the save holds 6; shown as no owner; a click on a button stores that button's code "
        "here");
    row(ship, "class", "15", {}); // 21
    row(ship, "class", "14",
        "the save holds 20; shown as no class; a click on a button stores that button's code "
        "here");
    row(RecordKind::Yard, "type", "ff", {});
    row(RecordKind::Yard, "type", "04",
        "the save holds 4; shown as no ship type; a click on a button stores that button's "
        "code here");
    const RecordKind castle = RecordKind::Castle;
    // 335 is still in the step that starts at 320 and reads as 100, so it gets no note. 336 = 21 *
    // 16 starts the next step, 105, which is past the bar's end.
    row(castle, "area3.training", "4f01", {}); // 335: 100
    row(castle, "area3.training", "5001",
        "the save holds 336, read as 105; shown as 100; moving the bar stores 95 or less here");
    row(castle, "area3.unit", "ff", {}); // the natives' name stands for every other kind
    row(castle, "sword", "ffff", {});
}

// Each rule of the catalogue at the edges of what its page shows.
void FieldsTest::valuesThePageCannotShow() {
    QFETCH(RecordKind, kind);
    QFETCH(QString, key);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, note);
    QFETCH(bool, byItsGroup);
    SaveLayout built = buildSave();
    const fields::Field* f = fields::findField(kind, key);
    QVERIFY(f);
    built.setByte(built.castleRecord(1) + 16, 1); // a garrison: not a natives' castle
    // The bytes must be in place before the save is loaded, so the record's position comes from
    // the builder's layout and not from the document. A kind not named here falls through to the
    // player record.
    const qint32 record = kind == RecordKind::Kontor   ? built.kontorRecord(1)
                          : kind == RecordKind::Ship   ? built.shipRecord(1)
                          : kind == RecordKind::Yard   ? built.yardRecord(1)
                          : kind == RecordKind::Castle ? built.castleRecord(1)
                                                       : built.playerRecord(1);
    built.setBytes(record + f->offset, bytes);
    LoadedDocument save(built);
    const std::optional<Unshown> unshown = fields::unshownOf(*f, *save.document.record(kind, 1));
    // No result from unshownOf counts as an empty text, to match the rows whose note is empty. The
    // flag below is compared only where there is a note to carry it.
    QCOMPARE(unshown ? unshown->text() : QString(), note);
    if (unshown) QCOMPARE(unshown->changedByItsGroup, byItsGroup);
}

QTEST_APPLESS_MAIN(FieldsTest)
#include "tst_fields.moc"
