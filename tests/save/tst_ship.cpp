// The cargo code table and the fields of a ship record, without any window.
#include "save/Actions.h"
#include "save/records/Cargo.h"
#include "save/records/Goods.h"
#include "save/records/Ship.h"
#include "testing/LoadedDocument.h"

#include <QTest>

using fields::RecordKind;

namespace {

// A copy of a ship record of the document, for a test of the model's write operation on it.
TSaveRecord shipToWrite(const LoadedDocument& loaded, int entry) {
    // The record is copied out as non-const so that the write functions accept it. It still writes
    // into the image of the loaded document, so that document must outlive it.
    const std::optional<const TSaveRecord> r = loaded.document.record(RecordKind::Ship, entry);
    // Stops the whole run if the entry is absent or the index and the builder disagree on its
    // offset, since later checks would compare the wrong bytes.
    if (!r || r->base() != loaded.layout.shipRecord(entry)) qFatal("no such ship record");
    return *r;
}

// The name is UTF-8 and must go through QString::fromUtf8 because of the umlaut. The code is an
// int to fit the int test columns and is narrowed to 16 bits where it is used.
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

// Some tests only ask the lookup tables. The others patch a ship record in the built bytes, load
// them, write through the model and then check both the new values and which bytes changed.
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
    void setClassKeepsAShownCode_data();
    void setClassKeepsAShownCode();
    void pageStores_data();
    void pageStores();
};

// The order matters as well as the names. It is not quite alphabetical, as "Mehl" stands behind
// "Musketier", so sorting the table would fail here.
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
    // Rows take the cargo places in turn, starting at 1 and going back to 1 after CargoPlaces, so
    // that the codes are spread over the slots.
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
    // Slots are 8 bytes long and start at 372 in the record, so place 3 is at 388.
    const qint32 slot = l.shipRecord(1) + 372 + 8 * (place - 1);
    // Code 0 marks the slot as empty. The amount 0x1111 and the tail 22 33 44 55 are nonzero, so a
    // write to them can be seen.
    l.setBytes(slot, QByteArray::fromHex("0000111122334455"));
    LoadedDocument loaded(l);
    TSaveRecord s = shipToWrite(loaded, 1);
    ship::WriteCargoSlot(s, ship::cargoSlotField(place), *cargo::CargoCode(name));
    // Holz, 2001 or 0x07D1, must be stored as D1 and then 07.
    QCOMPARE(loaded.image().readByte(slot), quint8(code & 0xFF));
    QCOMPARE(loaded.image().readByte(slot + 1), quint8(code >> 8));
    QCOMPARE(loaded.image().readWord(slot + 2), quint16(code ? 1616 : 0));
    // Only the code and the amount word may differ from the loaded bytes, which also proves that
    // the tail was kept.
    for (qint64 at : loaded.changed())
        QVERIFY(at >= slot && at < slot + 4);
    QCOMPARE(ship::cargoName(s, place), name);
}

// A name counts only if it matches exactly, including case, umlaut and blanks. Code 0 is reached
// by "-empty-" alone: neither an empty text nor the picker's prompt may clear a slot.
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
    // The check is for below zero because 0 is a valid code, the one of "-empty-".
    QCOMPARE(cargo::CargoCode(text), code < 0 ? std::nullopt : std::optional<quint16>(code));
}

// An unknown code is shown as a question mark and its decimal value. The amount does not depend on
// the table but on both bytes of the code being nonzero: 1234 is 0x04D2 and gets 1616, while
// 0x0100 and 0x00FF each have a zero byte and get 0.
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
    LoadedDocument loaded(l);
    TSaveRecord s = shipToWrite(loaded, 0);
    ship::WriteCargoSlot(s, ship::cargoSlotField(8), quint16(code));
    // Place 8 starts at 372 + 7 * 8 = 428, with its amount word two bytes later.
    QCOMPARE(loaded.image().readWord(l.shipRecord(0) + 428), quint16(code));
    QCOMPARE(loaded.image().readWord(l.shipRecord(0) + 430), quint16(amountWord));
}

// Each code is looked up as an owner and as a class. An empty caption means that the lookup finds
// no row, as for 6, 20, 33 and 255, which lie just outside the known ranges or far from them.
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
    // The code a class button stores must be one that shows the same class, or choosing it would
    // light another button. It need not be the lowest: Big Warship is shown for 27 too but stores
    // 28.
    for (const ship::ShipClass& c : ship::Classes) {
        stored.append(c.stored);
        QCOMPARE(ship::classRow(c.stored), ship::classRow(c.shownFor[0])); // shows its own button
    }
    QCOMPARE(stored, (QList<int>{21, 23, 25, 28, 30, 32}));
}

// Several codes can show the same class, so choosing the class already shown must not rewrite the
// byte. Code 24 stays when Big Tradership is chosen, though that button stores 23, and becomes 21
// for Little Tradership.
void ShipRecordTest::setClassKeepsAShownCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("stored");
    QTest::newRow("22 shows Little Tradership: stays") << 22 << "Little Tradership" << 22;
    QTest::newRow("21 shows Little Tradership: stays") << 21 << "Little Tradership" << 21;
    QTest::newRow("24 to Little Tradership: 21") << 24 << "Little Tradership" << 21;
    QTest::newRow("24 shows Big Tradership: stays") << 24 << "Big Tradership" << 24;
    QTest::newRow("27 shows Big Warship: stays") << 27 << "Big Warship" << 27;
    QTest::newRow("22 to Big Warship: 28") << 22 << "Big Warship" << 28;
    QTest::newRow("40, outside the table, to Piratship: 32") << 40 << "Piratship" << 32;
}

void ShipRecordTest::setClassKeepsAShownCode() {
    QFETCH(int, code);
    QFETCH(QString, chosen);
    QFETCH(int, stored);
    SaveLayout l = buildSave();
    // The code is set before loading, so that changed() counts only what setClass writes.
    l.setByte(l.shipRecord(1) + ship::ClassField, quint8(code));
    LoadedDocument loaded(l);
    TSaveRecord s = shipToWrite(loaded, 1);
    int row = 0;
    // The search ends only on a match, so the text in the row must be exactly a name from the
    // table.
    while (QString::fromUtf8(ship::Classes[row].name) != chosen)
        ++row;
    ship::setClass(s, row);
    QCOMPARE(int(s.byte(ship::ClassField)), stored);
    QCOMPARE(ship::classRow(s), std::optional<int>(row));
    // One byte changes if the class is new, and none if the code was kept.
    QCOMPARE(loaded.changed().size(), code == stored ? 0 : 1);
}

void ShipRecordTest::pageStores_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("cannonByte");
    QTest::newRow("cargo Holz into place 2") << "cargo" << 7;
    QTest::newRow("99 cannons") << "most cannons" << 99;
    // The field is one byte: 300 - 256 leaves 44.
    QTest::newRow("300 cannons store their low eight bits") << "300 cannons" << 300 % 256;
}

void ShipRecordTest::pageStores() {
    QFETCH(QString, command);
    SaveLayout l = buildSave();
    const qint32 record = l.shipRecord(2);
    // Starting from 7 lets the cargo row show that storing cargo leaves the cannons alone.
    l.setByte(record + ship::CannonField, 7);
    // The bytes 01 02 read as 0x0201 = 513, and 05 00 as the amount 5. The last four bytes are
    // there to show that they are kept.
    for (int place = 1; place <= ship::CargoPlaces; ++place) // Ziegel, amount word 5
        l.setBytes(record + ship::cargoSlotField(place), QByteArray::fromHex("0102050011223344"));
    l.setWord(record + ship::cargoSlotField(4), 1234); // shown as "? 1234"
    LoadedDocument loaded(l);
    SaveDocument& d = loaded.document;
    // The action takes a picker row and not a code, so 0x07D1 = 2001 is turned into its row first.
    const int holz = *cargo::CargoRow(0x07D1);
    // The first two commands get a ready group from the actions. The third starts with an empty
    // group, which is filled below with a single edit of the cannon field.
    EditGroup group = command == "cargo"          ? actions::shipCargo(d, 2, {2}, holz)
                      : command == "most cannons" ? actions::shipMostCannons(d, 2)
                                                  : EditGroup{RecordKind::Ship, {}, command, 0};
    if (command == "300 cannons")
        group.add(2, fields::findField(RecordKind::Ship, u"cannons"), 300);
    QVERIFY(d.apply(group));
    const std::optional<const TSaveRecord> s = d.record(RecordKind::Ship, 2);
    // QTEST compares with the cannonByte column of the current row, which is why that column is
    // not fetched above.
    QTEST(ship::cannons(*s), "cannonByte");
    // Collects the file positions that may differ from the built bytes; a change elsewhere fails
    // the test.
    QList<qint64> allowed{record + ship::CannonField};
    if (command == "300 cannons") {
        // A plain field edit does not store the page's cargo again, so the cannon byte is the only
        // one allowed to change.
        QCOMPARE(loaded.changedOutside(l.bytes, allowed), QList<qint64>{});
        return;
    }
    // Every place the page shows by a name is stored again: code and amount word 1616; a place
    // shown as "? code" names no cargo and keeps all its bytes.
    QCOMPARE(ship::storedCargo(*s, 2), quint16(command == "cargo" ? 0x07D1 : 0x0201));
    // This holds for the cannon action too: place 1 keeps its code 0x0201, but its amount goes
    // from 5 to 1616. Only the first four bytes of a slot are allowed, so its tail must stay.
    for (int place = 1; place <= ship::CargoPlaces; ++place)
        if (place != 4) {
            QCOMPARE(s->word(ship::cargoSlotField(place) + ship::AmountField), ship::LoadedAmount);
            for (int b = 0; b < 4; ++b)
                allowed.append(record + ship::cargoSlotField(place) + b);
        }
    // Place 4 must keep its amount 5 and its tail as well as its code, so all 8 bytes are compared
    // with the built save.
    QCOMPARE(ship::storedCargo(*s, 4), quint16(1234));
    QCOMPARE(s->bytes(ship::cargoSlotField(4), 8),
             QByteArrayView(l.bytes).sliced(record + ship::cargoSlotField(4), 8));
    QCOMPARE(loaded.changedOutside(l.bytes, allowed), QList<qint64>{});
}

QTEST_GUILESS_MAIN(ShipRecordTest)
#include "tst_ship.moc"
