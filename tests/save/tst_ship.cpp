// The cargo code table and the fields of a ship record, without any window.
#include "save/Cargo.h"
#include "save/Goods.h"
#include "save/Ship.h"
#include "testing/LoadedSave.h"
#include "text/EditorError.h"

#include <QTest>

namespace {

struct Row {
    const char* name;
    int code;
};
// The cargo picker's entries and the codes the game stores for them.
const Row Expected[] = {
    {"Alkohol", 519},  {"Eisen", 521},         {"Eisenerz", 2401},    {"Gew\u00fcrze", 1501},
    {"Gold", 2405},    {"Holz", 2001},         {"Infanterist", 9903}, {"Kakao", 1509},
    {"Kanonen", 527},  {"Kanonier", 9915},     {"Kavallerist", 9907}, {"Kleidung", 505},
    {"Korn", 1503},    {"Musketier", 9911},    {"Mehl", 501},         {"Musketen", 529},
    {"Nahrung", 1075}, {"Schlachtvieh", 1513}, {"Schmuck", 533},      {"Schwerter", 517},
    {"Stoffe", 507},   {"Tabak", 1507},        {"Tabakwaren", 525},   {"Werkzeug", 515},
    {"Wolle", 1505},   {"Ziegel", 513},        {"Zucker", 1511},      {"-empty-", 0},
};

} // namespace

class ShipRecordTest : public QObject {
    Q_OBJECT
private slots:
    void pickerEntriesInOrder();
    void everyCodeRoundTripsThroughItsSlot_data();
    void everyCodeRoundTripsThroughItsSlot();
    void namesLetterForLetter_data();
    void namesLetterForLetter();
    void codesOutsideTheTable_data();
    void codesOutsideTheTable();
    void ownerAndClassCodes_data();
    void ownerAndClassCodes();
    void classButtonsStore();
    void writeShip_data();
    void writeShip();
};

void ShipRecordTest::pickerEntriesInOrder() {
    QStringList expected;
    for (const Row& r : Expected)
        expected.append(QString::fromUtf8(r.name));
    QCOMPARE(cargo::names(), expected);
    // The goods of the kontor go by the same names.
    for (int k = 0; k < goods::Count; ++k)
        QVERIFY2(cargo::CargoCode(goods::name(k)), goods::Table[k].name);
}

void ShipRecordTest::everyCodeRoundTripsThroughItsSlot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("place");
    int place = 0;
    for (const Row& r : Expected)
        QTest::newRow(r.name) << QString::fromUtf8(r.name) << r.code
                              << (place++ % ship::CargoPlaces) + 1;
}

void ShipRecordTest::everyCodeRoundTripsThroughItsSlot() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(int, place);
    QCOMPARE(cargo::CargoName(quint16(code)), name);
    QCOMPARE(cargo::CargoCode(name), std::optional<quint16>(code));

    // Stored into an empty slot: low byte first, amount word 1616 for goods, 0 for none; the
    // last four bytes of the slot keep theirs.
    SaveLayout l = buildSave();
    const qint32 slot = l.shipRecord(1) + 372 + 8 * (place - 1);
    l.setBytes(slot, QByteArray::fromHex("0000111122334455"));
    LoadedSave loaded(l);
    std::optional<TSaveRecord> s = loaded.image.record(l.shipRecord(1), ship::RecordSize);
    QVERIFY(s);
    ship::WriteCargoSlot(*s, ship::cargoSlotField(place), *cargo::CargoCode(name));
    QCOMPARE(loaded.image.readByte(slot), quint8(code & 0xFF));
    QCOMPARE(loaded.image.readByte(slot + 1), quint8(code >> 8));
    QCOMPARE(loaded.image.readWord(slot + 2), quint16(code ? 1616 : 0));
    for (qint64 at : loaded.changed())
        QVERIFY(at >= slot && at < slot + 4);
    QCOMPARE(ship::cargoName(*s, place), name);
}

void ShipRecordTest::namesLetterForLetter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code"); // -1: names no row
    QTest::newRow("Gew\u00fcrze") << QString::fromUtf8("Gew\u00fcrze") << 1501;
    QTest::newRow("small letters") << QString::fromUtf8("gew\u00fcrze") << -1;
    QTest::newRow("plain u") << "Gewurze" << -1;
    QTest::newRow("capitals") << "HOLZ" << -1;
    QTest::newRow("blank behind") << "Holz " << -1;
    QTest::newRow("blank before") << " Holz" << -1;
    QTest::newRow("part of a name") << "Kanon" << -1;
    QTest::newRow("-empty-") << "-empty-" << 0;
    QTest::newRow("empty text") << "" << -1;
    QTest::newRow("the picker's prompt") << "               Cargo" << -1;
}

void ShipRecordTest::namesLetterForLetter() {
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(cargo::CargoCode(text), code < 0 ? std::nullopt : std::optional<quint16>(code));
}

void ShipRecordTest::codesOutsideTheTable_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("amountWord"); // what WriteCargoSlot would store with it
    QTest::newRow("1234") << 1234 << "? 1234" << 1616;
    QTest::newRow("low byte zero") << 0x0100 << "? 256" << 0;
    QTest::newRow("high byte zero") << 0x00FF << "? 255" << 0;
    QTest::newRow("all ones") << 0xFFFF << "? 65535" << 1616;
}

void ShipRecordTest::codesOutsideTheTable() {
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(int, amountWord);
    QCOMPARE(cargo::CargoName(quint16(code)), shown);
    QVERIFY(!cargo::CargoCode(shown)); // so the page stores nothing for such a slot
    const SaveLayout l = buildSave();
    LoadedSave loaded(l);
    std::optional<TSaveRecord> s = loaded.image.record(l.shipRecord(0), ship::RecordSize);
    ship::WriteCargoSlot(*s, ship::cargoSlotField(8), quint16(code));
    QCOMPARE(loaded.image.readWord(l.shipRecord(0) + 428), quint16(code));
    QCOMPARE(loaded.image.readWord(l.shipRecord(0) + 430), quint16(amountWord));
}

void ShipRecordTest::ownerAndClassCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("owner"); // caption shown, empty for none
    QTest::addColumn<QString>("shipClass");
    QTest::newRow("0") << 0 << "Player 0"
                       << "";
    QTest::newRow("3") << 3 << "Player 3"
                       << "";
    QTest::newRow("4") << 4 << "Trader"
                       << "";
    QTest::newRow("5") << 5 << "Pirat"
                       << "";
    QTest::newRow("6") << 6 << ""
                       << "";
    QTest::newRow("20") << 20 << ""
                        << "";
    QTest::newRow("21") << 21 << ""
                        << "Little Tradership";
    QTest::newRow("22") << 22 << ""
                        << "Little Tradership";
    QTest::newRow("23") << 23 << ""
                        << "Big Tradership";
    QTest::newRow("24") << 24 << ""
                        << "Big Tradership";
    QTest::newRow("26") << 26 << ""
                        << "Little Warship";
    QTest::newRow("27") << 27 << ""
                        << "Big Warship";
    QTest::newRow("28") << 28 << ""
                        << "Big Warship";
    QTest::newRow("29") << 29 << ""
                        << "Free Tradership";
    QTest::newRow("31") << 31 << ""
                        << "Piratship";
    QTest::newRow("32") << 32 << ""
                        << "Piratship";
    QTest::newRow("33") << 33 << ""
                        << "";
    QTest::newRow("255") << 255 << ""
                         << "";
}

void ShipRecordTest::ownerAndClassCodes() {
    QFETCH(int, code);
    QFETCH(QString, owner);
    QFETCH(QString, shipClass);
    const auto o = ship::ownerRow(quint8(code));
    QCOMPARE(o ? QString(ship::Owners[*o].name) : QString(), owner);
    const auto c = ship::classRow(quint8(code));
    QCOMPARE(c ? QString(ship::Classes[*c].name) : QString(), shipClass);
}

void ShipRecordTest::classButtonsStore() {
    QList<int> stored;
    for (const ship::ShipClass& c : ship::Classes) {
        stored.append(c.stored);
        QCOMPARE(ship::classRow(c.stored), ship::classRow(c.shownFor[0])); // shows its own button
    }
    QCOMPARE(stored, (QList<int>{21, 23, 25, 28, 30, 32}));
}

void ShipRecordTest::writeShip_data() {
    QTest::addColumn<QString>("cannonText");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("cannonByte");
    QTest::newRow("99") << "99" << true << 99;
    QTest::newRow("low eight bits of 300") << "300" << true << 300 % 256;
    QTest::newRow("no number stores nothing") << "many" << false << 0;
}

void ShipRecordTest::writeShip() {
    QFETCH(QString, cannonText);
    QFETCH(bool, stored);
    SaveLayout l = buildSave();
    const qint32 record = l.shipRecord(2);
    l.setWord(record + ship::cargoSlotField(4), 1234); // shown as "? 1234"
    LoadedSave loaded(l);
    std::optional<TSaveRecord> s = loaded.image.record(record, ship::RecordSize);
    ship::CargoTexts texts;
    for (int place = 1; place <= ship::CargoPlaces; ++place)
        texts[place - 1] = place == 2 ? "Holz" : ship::cargoName(*s, place);
    try {
        ship::WriteShip(s, cannonText, texts);
        QVERIFY(stored);
    } catch (const EditorError&) {
        QVERIFY(!stored);
    }
    if (!stored) {
        QVERIFY(loaded.changed().isEmpty());
        return;
    }
    QTEST(int(ship::cannons(*s)), "cannonByte");
    QCOMPARE(ship::storedCargo(*s, 2), quint16(0x07D1));
    QCOMPARE(ship::storedCargo(*s, 4), quint16(1234)); // a code outside the table stays
    QList<qint64> allowed{record + ship::CannonField};
    for (int place = 1; place <= ship::CargoPlaces; ++place)
        if (place != 4)
            for (int b = 0; b < 4; ++b)
                allowed.append(record + ship::cargoSlotField(place) + b);
    QCOMPARE(loaded.changedOutside(l.bytes, allowed), QList<qint64>{});
}

QTEST_GUILESS_MAIN(ShipRecordTest)
#include "tst_ship.moc"
