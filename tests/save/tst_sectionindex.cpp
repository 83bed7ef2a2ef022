/*
 * Feeds save bytes, generated or put together by hand, to the section index and checks which
 * markers, labels, list lengths and record offsets it reports. In the usual path a SavePlan is
 * turned by buildSave into bytes plus a layout of offsets, LoadedDocument loads them, and the test
 * asks index() for results while document.choose moves the current entry. Expected offsets count
 * from a marker's first byte, with the first record 20 bytes behind it. The last test does without
 * LoadedDocument and has to call scanAll itself after each load.
 */
#include "save/index/SectionIndex.h"
#include "testing/LoadedDocument.h"

#include <QTemporaryDir>
#include <QTest>

using Picker = TSectionIndex::Picker;

namespace {

// Pads the marker with zeros to the 20 bytes of a section header, so "STADT" gets 15 of them and
// the first record can be appended directly. The marker must not be longer than 20 bytes.
QByteArray header(QByteArrayView marker) {
    return marker.toByteArray() + QByteArray(20 - marker.size(), '\0');
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data behind it adds.
class SectionIndexTest : public QObject {
    Q_OBJECT
private slots:
    void findMarkerTakesTheFirstExactMatch();
    void labels_data();
    void labels();
    void townFlagsEndTheKontorList_data();
    void townFlagsEndTheKontorList();
    void kontorEntriesStopAtTheLastKontorInTheFile();
    void kontorEntriesStopAtTheNextSection();
    void shipListEndsAtSoldat();
    void shipAndCastleSectionsWithoutRecords();
    void listsWithoutTheirEndStopAtTheFileEnd();
    void yardListRules_data();
    void yardListRules();
    void castleList();
    void playerRecords();
    void missingSectionsAreReported();
    void entriesMapToRecords();
    void secondScanRebuildsEverything();
    void everyPrefixScansInsideTheFile();
};

void SectionIndexTest::findMarkerTakesTheFirstExactMatch() {
    LoadedDocument l(QByteArray("xxshipSHIPyySHIP"));
    // The small "ship" at 2 is no match and the second "SHIP" at 12 comes too late, which leaves
    // 6.
    QCOMPARE(l.index().FindMarker("SHIP"), 6);
    // A match at offset 0 is a real result, so callers must ask whether there is a value and not
    // whether it is nonzero.
    QCOMPARE(l.index().FindMarker("xxs"), 0);
    QCOMPARE(l.index().FindMarker("SHIPS"), std::nullopt);
    QCOMPARE(l.index().FindMarker("yySHIP"), 10); // up to the last byte
}

// A name runs to its first zero byte or to 16 bytes, whichever comes first. The castle and yard
// labels show the first two bytes in hex, for example 'S' and 'e' as 53 and 65. The explicit
// length 16 keeps the zeros inside the literals.
void SectionIndexTest::labels_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("castle");
    QTest::addColumn<QString>("yard");
    QTest::newRow("eight letters") << QByteArray("Seeadler\0\0\0\0\0\0\0\0", 16) << "Seeadler"
                                   << "5365 HEX"
                                   << "53 65 HEX";
    QTest::newRow("five letters") << QByteArray("Kogge\0\0\0\0\0\0\0\0\0\0\0", 16) << "Kogge"
                                  << "4B6F HEX"
                                  << "4B 6F HEX";
    // Seventeen letters are given, and the Q behind the sixteenth must not appear in the name.
    QTest::newRow("sixteen letters") << QByteArray("ABCDEFGHIJKLMNOPQ") << "ABCDEFGHIJKLMNOP"
                                     << "4142 HEX"
                                     << "41 42 HEX";
    // The literal is split behind \xFF because the compiler would otherwise take "abc" as more hex
    // digits of the escape. The leading zero empties the name but still shows as 00 in the hex
    // labels.
    QTest::newRow("first byte zero") << QByteArray("\0\xFF"
                                                   "abc\0\0\0\0\0\0\0\0\0\0\0",
                                                   16)
                                     << ""
                                     << "00FF HEX"
                                     << "00 FF HEX";
    QTest::newRow("low bytes keep their zero")
        << QByteArray("\x0A\x1F\x05\0\0\0\0\0\0\0\0\0\0\0\0\0", 16) << "\n\x1F\x05"
        << "0A1F HEX"
        << "0A 1F HEX";
    // One byte 0xFC has to come out as one letter, so the name is not decoded as UTF-8. The split
    // keeps the 'd' out of the hex escape.
    QTest::newRow("umlaut") << QByteArray("S\xFC"
                                          "dmark\0\0\0\0\0\0\0\0\0",
                                          16)
                            << QString::fromUtf8("Südmark") << "53FC HEX"
                            << "53 FC HEX";
}

void SectionIndexTest::labels() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, castle);
    QFETCH(QString, yard);
    // Eight bytes in front make the field start at 8, so a label read from the start of the file
    // would fail. In the rows of 16 bytes the file ends right behind the field.
    LoadedDocument l(QByteArray(8, '.') + bytes);
    QCOMPARE(l.index().NameLabel(8), name);
    QCOMPARE(l.index().CastleLabel(8), castle);
    QCOMPARE(l.index().YardLabel(8), yard);
}

// A flag other than 0x80 or 0x40 ends the list before its own town, while the first town is listed
// whatever its flag. With 0x80, 0x80, 0xC0 the third town stops the walk and two are listed.
void SectionIndexTest::townFlagsEndTheKontorList_data() {
    QTest::addColumn<QList<int>>("flags"); // of the towns in order; the last one ends the list
    QTest::addColumn<int>("listed");
    QTest::newRow("0x80 and 0x40 continue") << QList<int>{0x80, 0x40, 0x80, 0x40, 0x00} << 4;
    QTest::newRow("0xC0 ends") << QList<int>{0x80, 0x80, 0xC0, 0x80, 0x00} << 2;
    QTest::newRow("0x00 ends") << QList<int>{0x40, 0x00, 0x80, 0x00} << 1;
    QTest::newRow("first town whatever its flag") << QList<int>{0x00, 0x80, 0x01} << 2;
    QTest::newRow("0x01 ends") << QList<int>{0x80, 0x01} << 1;
}

void SectionIndexTest::townFlagsEndTheKontorList() {
    QFETCH(QList<int>, flags);
    QFETCH(int, listed);
    SavePlan plan;
    plan.towns.clear();
    // The last flag belongs to the end record and not to a town, so five flags make four towns.
    for (int i = 0; i < flags.size() - 1; ++i)
        plan.towns.append({"Stadt " + QByteArray::number(i), quint8(flags[i])});
    plan.townEndFlag = quint8(flags.last());
    // Ten kontor records are more than any row lists, which leaves the flags as the only limit.
    plan.kontors = 10;
    LoadedDocument l(buildSave(plan).bytes);
    QCOMPARE(l.index().labels(Picker::Kontor).size(), listed);
    for (int i = 0; i < listed; ++i)
        QCOMPARE(l.index().labels(Picker::Kontor)[i], "Stadt " + QString::number(i));
}

void SectionIndexTest::kontorEntriesStopAtTheLastKontorInTheFile() {
    // Towns first, then a KONTOR section holding one whole kontor record and a part of another.
    QByteArray b = header("STADT");
    // A town record is 168 bytes, with the flag at 121 and the name in the 16 bytes from 135. The
    // name is filled up exactly: 4 + 1 + 11 bytes, so the replacement keeps the record's length.
    for (int i = 0; i < 4; ++i) {
        QByteArray town(168, '\x01');
        town[121] = char(0x80);
        town.replace(135, 16, QByteArray("Ort ") + char('0' + i) + QByteArray(11, '\0'));
        b += town;
    }
    // The record of zeros has flag 0 and ends the town list. KONTOR then stands at 20 + 5 * 168 =
    // 860 and its records start at 880. The file ends at 2384, but a second record would reach to
    // 2888, so one of the four towns is offered.
    b += QByteArray(168, '\0') + header("KONTOR") + QByteArray(1004 + 500, '\x02');
    LoadedDocument l(b);
    QCOMPARE(l.index().labels(Picker::Kontor), QStringList{"Ort 0"});
    QCOMPARE(l.index().current(Picker::Kontor), b.indexOf("KONTOR") + 20);
}

void SectionIndexTest::kontorEntriesStopAtTheNextSection() {
    // Five towns but three kontor records before the STADT header: entries 3 and 4 would
    // point into the town records and are not offered.
    SavePlan plan;
    plan.towns = {{"A", 0x80}, {"B", 0x80}, {"C", 0x80}, {"D", 0x80}, {"E", 0x80}};
    plan.kontors = 3;
    // Without filler the third record ends exactly where the STADT marker begins, which the last
    // comparison confirms.
    plan.filler = 0;
    const SaveLayout layout = buildSave(plan);
    LoadedDocument l(layout.bytes);
    QCOMPARE(l.index().labels(Picker::Kontor), (QStringList{"A", "B", "C"}));
    QCOMPARE(l.index().recordOfEntry(Picker::Kontor, 2).value() + 1004, layout.stadt);
}

void SectionIndexTest::shipListEndsAtSoldat() {
    SavePlan plan;
    plan.ships = {"Eins", "Zwei", "Drei"};
    const SaveLayout layout = buildSave(plan);
    LoadedDocument l(layout.bytes);
    QCOMPARE(l.index().labels(Picker::Ship), (QStringList{"Eins", "Zwei", "Drei"}));
    // A ship record is 436 bytes, so entry 2 lies at 20 + 2 * 436 = 892.
    QCOMPARE(l.index().recordOfEntry(Picker::Ship, 2), layout.ship + 892);
    QCOMPARE(l.index().recordOfEntry(Picker::Ship, 3), std::nullopt);
    // Loading selects no ship, unlike the kontor picker, which starts on its first record.
    QCOMPARE(l.index().current(Picker::Ship), std::nullopt);
}

// Headers without records are not missing sections: the lists are empty and entry 0 is refused,
// yet nothing is reported.
void SectionIndexTest::shipAndCastleSectionsWithoutRecords() {
    SavePlan plan;
    plan.ships.clear();
    plan.castles = 0;
    LoadedDocument l(buildSave(plan).bytes);
    QVERIFY(l.index().labels(Picker::Ship).isEmpty());
    QVERIFY(l.index().labels(Picker::Castle).isEmpty());
    QVERIFY(!l.document.choose(Picker::Ship, 0));
    QVERIFY(!l.document.choose(Picker::Castle, 0));
    QVERIFY(l.index().missingSections().isEmpty());
}

void SectionIndexTest::listsWithoutTheirEndStopAtTheFileEnd() {
    // No SOLDAT after the ships and nothing after them but 100 bytes: the walk stops at the
    // last record that fits.
    SavePlan plan;
    plan.ships = {"A", "B"};
    plan.shipEndMarker = false;
    plan.playerSection = plan.yardSection = plan.castleSection = false;
    plan.filler = 0;
    // The 100 extra bytes are too few for a third record of 436, so they must not become a ship.
    QByteArray bytes = buildSave(plan).bytes + QByteArray(100, '\x03');
    LoadedDocument l(bytes);
    QCOMPARE(l.index().labels(Picker::Ship), (QStringList{"A", "B"}));

    SavePlan castles;
    castles.castles = 3;
    castles.castleEndMarker = false;
    castles.filler = 0;
    LoadedDocument c(buildSave(castles).bytes);
    QCOMPARE(c.index().labels(Picker::Castle).size(), 3);
}

// Bytes 12 and 13 of the first yard record must both be 0xFF, otherwise the whole list is empty
// even though two yards are stored.
void SectionIndexTest::yardListRules_data() {
    QTest::addColumn<int>("yards");
    QTest::addColumn<int>("byte12");
    QTest::addColumn<int>("byte13");
    QTest::addColumn<int>("listed");
    QTest::newRow("three yards") << 3 << 0xFF << 0xFF << 3;
    QTest::newRow("one yard") << 1 << 0xFF << 0xFF << 1;
    QTest::newRow("first yard byte 13 not 0xFF") << 2 << 0xFF << 0x00 << 0;
    QTest::newRow("first yard byte 12 not 0xFF") << 2 << 0xFE << 0xFF << 0;
}

void SectionIndexTest::yardListRules() {
    QFETCH(int, yards);
    QFETCH(int, byte12);
    QFETCH(int, byte13);
    QFETCH(int, listed);
    SavePlan plan;
    plan.yards = yards;
    SaveLayout layout = buildSave(plan);
    // The bytes are patched between building and loading, because the index is filled from what is
    // loaded.
    layout.setByte(layout.yardRecord(0) + 12, byte12);
    layout.setByte(layout.yardRecord(0) + 13, byte13);
    LoadedDocument l(layout.bytes);
    QCOMPARE(l.index().labels(Picker::Yard).size(), listed);
    QCOMPARE(l.index().hasShipyard(), listed > 0);
    if (listed) {
        QCOMPARE(l.index().firstYardRecord(), layout.werft + 20);
        // The remainder picks the second yard if there is one: 1 % 3 is 1 and 1 % 1 is 0. The
        // branch keeps a zero out of the division.
        QCOMPARE(l.index().recordOfEntry(Picker::Yard, 1 % listed), layout.yardRecord(1 % listed));
        QCOMPARE(l.index().labels(Picker::Yard)[0], l.index().YardLabel(layout.yardRecord(0)));
    } else {
        QCOMPARE(l.index().firstYardRecord(), std::nullopt);
        QVERIFY(!l.document.choose(Picker::Yard, 0));
    }
}

void SectionIndexTest::castleList() {
    SavePlan plan;
    plan.castles = 1;
    SaveLayout layout = buildSave(plan);
    // The length 2 is needed because the literal starts with a zero byte. That zero must show up
    // in the label as 00.
    layout.setBytes(layout.castleRecord(0), QByteArray("\x00\xFF", 2));
    LoadedDocument l(layout.bytes);
    QCOMPARE(l.index().labels(Picker::Castle), QStringList{"00FF HEX"});
    QVERIFY(l.document.choose(Picker::Castle, 0));
    QCOMPARE(l.index().current(Picker::Castle), layout.militar + 20);
}

void SectionIndexTest::playerRecords() {
    const SaveLayout layout = buildSave();
    LoadedDocument l(layout.bytes);
    // Player records are 1072 bytes apart, so the four start at 20, 1092, 2164 and 3236 behind the
    // marker.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(l.index().playerRecord(k), layout.player + 20 + 1072 * k);
    QCOMPARE(l.index().playerRecord(4), std::nullopt);

    // The fourth player record cut by the end of the file: no player is offered.
    SavePlan plan;
    // Without the later sections and filler the fourth player record ends the file, and chopping
    // one byte makes it incomplete. PLAYER then counts as missing although its marker is still
    // there.
    plan.yardSection = plan.castleSection = false;
    plan.filler = 0;
    const QByteArray cut = buildSave(plan).bytes.chopped(1);
    LoadedDocument c(cut);
    QCOMPARE(c.index().playerRecord(0), std::nullopt);
    QVERIFY(c.index().missingSections().contains("PLAYER"));
}

void SectionIndexTest::missingSectionsAreReported() {
    SavePlan plan;
    plan.townSection = false;
    plan.yardSection = false;
    LoadedDocument l(buildSave(plan).bytes);
    QCOMPARE(l.index().missingSections(), (QStringList{"STADT", "WERFT"}));
    // Kontor entries need the towns, so without STADT the list is empty and nothing is current,
    // while KONTOR itself is not reported.
    QVERIFY(l.index().labels(Picker::Kontor).isEmpty());
    QCOMPARE(l.index().current(Picker::Kontor), std::nullopt);
    QVERIFY(!l.index().hasShipyard());

    // With no marker at all, the six names are reported in this fixed order.
    LoadedDocument none(QByteArray(500, 'x'));
    QCOMPARE(none.index().missingSections(),
             (QStringList{"KONTOR", "STADT", "SHIP", "PLAYER", "WERFT", "MILITAR"}));
}

void SectionIndexTest::entriesMapToRecords() {
    SavePlan plan;
    plan.towns = {{"A", 0x80}, {"B", 0x80}, {"C", 0x40}, {"D", 0x80}, {"E", 0x80}};
    const SaveLayout layout = buildSave(plan);
    LoadedDocument l(layout.bytes);
    QCOMPARE(l.index().current(Picker::Kontor), layout.kontor + 20);
    QVERIFY(l.document.choose(Picker::Kontor, 3));
    // Entry 3 lies at 20 + 3 * 1004 = 3032.
    QCOMPARE(l.index().current(Picker::Kontor), layout.kontor + 3032);
    // Five towns give entries 0 to 4. A refused choice on either side of that range leaves the
    // current record as it was.
    QVERIFY(!l.document.choose(Picker::Kontor, -1));
    QVERIFY(!l.document.choose(Picker::Kontor, 5));
    QCOMPARE(l.index().current(Picker::Kontor), layout.kontor + 3032);
    QVERIFY(l.document.choose(Picker::Yard, 1));
    QCOMPARE(l.index().current(Picker::Yard), layout.werft + 20 + 24);
    QVERIFY(l.document.choose(Picker::Castle, 1));
    QCOMPARE(l.index().current(Picker::Castle), layout.militar + 20 + 112);
}

// Loading another file must replace the lists and drop the choices made in the first one. The
// castle choice goes too, although the second save is built with the same castles.
void SectionIndexTest::secondScanRebuildsEverything() {
    SavePlan first;
    first.ships = {"X", "Y"};
    first.yards = 3;
    LoadedDocument l(buildSave(first).bytes);
    QVERIFY(l.document.choose(Picker::Ship, 1));
    QVERIFY(l.document.choose(Picker::Yard, 2));
    QVERIFY(l.document.choose(Picker::Castle, 0));

    QTemporaryDir dir;
    SavePlan second;
    second.ships = {"Z"};
    second.yards = 0;
    QVERIFY(writeFile(dir.filePath("b.gam"), buildSave(second).bytes));
    QCOMPARE(l.document.load(dir.filePath("b.gam")).status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(l.index().labels(Picker::Ship), QStringList{"Z"});
    QVERIFY(l.index().labels(Picker::Yard).isEmpty());
    QCOMPARE(l.index().current(Picker::Ship), std::nullopt);
    QCOMPARE(l.index().current(Picker::Yard), std::nullopt);
    QCOMPARE(l.index().current(Picker::Castle), std::nullopt);
    QVERIFY(!l.document.choose(Picker::Yard, 2));
}

void SectionIndexTest::everyPrefixScansInsideTheFile() {
    // Every cut of a small save: the scans read nothing outside the file (the sanitizer build
    // checks the reads) and every entry they offer is a record that lies wholly inside it.
    SavePlan plan;
    plan.ships = {"A", "B"};
    plan.castles = 2;
    plan.filler = 4;
    const QByteArray full = buildSave(plan).bytes;
    TSaveImage image;
    // The index works on this one image through all cuts, so anything left over from a longer or
    // shorter file would show up here.
    TSectionIndex index(image);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.gam");
    const std::pair<Picker, qint32> sizes[] = {
        {Picker::Kontor, 1004}, {Picker::Ship, 436}, {Picker::Yard, 24}, {Picker::Castle, 112}};
    // Cuts go byte by byte below 200 and in the last 1200 bytes, and in steps of 7 between them to
    // save time. For 10000 bytes that means 0 to 200, then 207, 214 and so on, and single steps
    // again once n is above 8800. The empty file and the whole file are both included.
    for (qsizetype n = 0; n <= full.size(); n += (n < 200 || full.size() - n < 1200) ? 1 : 7) {
        QVERIFY(writeFile(path, full.first(n)));
        QCOMPARE(image.load(path).status, TSaveImage::LoadStatus::Loaded);
        index.scanAll();
        for (auto [picker, size] : sizes)
            for (int i = 0; i < index.labels(picker).size(); ++i)
                QVERIFY2(image.contains(*index.recordOfEntry(picker, i), size),
                         qPrintable(QString("cut at %1").arg(n)));
        // Players are offered all together or not at all, so a first record promises a fourth, and
        // the fourth reaches furthest into the file.
        if (index.playerRecord(0)) QVERIFY(image.contains(*index.playerRecord(3), 1072));
    }
}

QTEST_APPLESS_MAIN(SectionIndexTest)
#include "tst_sectionindex.moc"
