// The goods table and the stock words of a kontor record, without any window.
#include "editors/kontor/Goods.h"
#include "editors/kontor/KontorRecord.h"
#include "tests/editors/kontor/LoadedImage.h"
#include "text/EditorError.h"

#include <QTest>
#include <algorithm>
#include <set>

// Checks the table of goods, the conversion between stock words and entered amounts, and which
// offsets can hold a kontor record. A stock word counts 32 for one unit shown: reading drops the
// remainder, while writing stores at most 255 units, 8160, and 0 for a negative amount. The
// conversion tests load a synthetic save into an image, take a record at a known offset, write
// text through WriteGoodsSlot, then use changed() to see that no other byte moved. The record
// writes into the image itself, so the result is read there without saving.
class KontorRecordTest : public QObject {
    Q_OBJECT
private slots:
    void goodsTableIsConsistent();
    void slotsAndCommitOrder();
    void shownAndStoredAgain_data();
    void shownAndStoredAgain();
    void enteredText_data();
    void enteredText();
    void badTextStoresNothing_data();
    void badTextStoresNothing();
    void recordsOnlyInsideTheFile();
};

void KontorRecordTest::goodsTableIsConsistent() {
    // Inserting into a set reports whether the value was new, so a name, widget or place used
    // twice fails at the good that repeats it.
    std::set<QString> names, boxes, labels;
    std::set<std::pair<int, int>> places;
    for (const goods::Good& g : goods::Table) {
        const QString name = QString::fromUtf8(g.name);
        QVERIFY2(names.insert(name).second, g.name);
        QVERIFY2(boxes.insert(g.editBox).second, g.editBox);
        QVERIFY2(labels.insert(g.captionLabel).second, g.captionLabel);
        QVERIFY2(places.insert({g.column, g.row}).second, g.name);
        QVERIFY2(QString::fromUtf8(g.caption).startsWith(name + " :"), g.caption);
        QVERIFY(QByteArray(g.editBox).startsWith("label"));
    }
    // On the page the goods stand in alphabetical order down the columns: 8, 8 and 7 goods,
    // row 8 of column 3 left to the buttons.
    std::vector<const goods::Good*> byPlace;
    for (const goods::Good& g : goods::Table)
        byPlace.push_back(&g);
    // Sorts by column and then row, which is the order in which the page is read.
    std::ranges::sort(byPlace, {}, [](const goods::Good* g) { return std::pair(g->column, g->row); });
    QStringList placed, sorted;
    for (const goods::Good* g : byPlace)
        placed.append(QString::fromUtf8(g->name));
    sorted = placed;
    // QString sorts by character code, so an umlaut comes after all plain letters; a good placed
    // by dictionary order could fail here.
    sorted.sort();
    QCOMPARE(placed, sorted);
    const int perColumn[] = {8, 8, 7};
    for (int c = 1; c <= 3; ++c) {
        const auto n = std::ranges::count_if(goods::Table, [c](const goods::Good& g) { return g.column == c; });
        QCOMPARE(int(n), perColumn[c - 1]);
        // With the count above, this proves that rows 1 to n of the column are filled without a
        // gap.
        for (int row = 1; row <= perColumn[c - 1]; ++row)
            QVERIFY(places.contains({c, row}));
    }
    QCOMPARE(goods::name(goods::Gewuerze), QString::fromUtf8("Gew\u00fcrze"));
    QCOMPARE(QString::fromUtf8(goods::Table[goods::Gewuerze].caption), QString::fromUtf8("Gew\u00fcrze : "));
    QCOMPARE(goods::Table[goods::Schmuck].editBox, "labelschmuk");
}

void KontorRecordTest::slotsAndCommitOrder() {
    // The offsets fit slots of 20 bytes from 56 on: slot 16 starts at 56 + 16 * 20 = 376, slot 21
    // at 476, and slot 22 ends at 516.
    QCOMPARE(goods::stockWordField(goods::Eisenerz), 56);
    QCOMPARE(goods::stockWordField(goods::Alkohol), 376);
    QCOMPARE(goods::stockWordField(goods::Holz), 476);
    QCOMPARE(goods::stockWordField(goods::Ziegel) + goods::SlotSize, 516);
    std::array<int, goods::Count> expected{};
    for (int i = 0; i < 16; ++i)
        expected[i] = i;                // "Eisenerz" to "Kakao"
    // The shift by one leaves out Alkohol, which is stored after all the others.
    for (int i = 16; i < 22; ++i)
        expected[i] = i + 1;            // "Stoffe" to "Ziegel"
    expected[22] = goods::Alkohol;      // last
    QCOMPARE(goods::CommitOrder, expected);
}

void KontorRecordTest::shownAndStoredAgain_data() {
    QTest::addColumn<int>("stockWord");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("storedAgain");
    // 100 / 32 gives 3, and 3 * 32 = 96, so merely storing what is shown can lower the word.
    QTest::newRow("100 loses its low bits") << 100 << 3 << 96;
    QTest::newRow("0xFFE0 shows 2047, stores the cap") << 0xFFE0 << 2047 << 8160;
    QTest::newRow("0xFFFF") << 0xFFFF << 2047 << 8160;
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("31 is less than one") << 31 << 0 << 0;
    QTest::newRow("255 exactly") << 8160 << 255 << 8160;
    // Reading has no cap, 8192 / 32 = 256, but writing 256 back stores 255 * 32 = 8160.
    QTest::newRow("256 is capped") << 8192 << 256 << 8160;
}

void KontorRecordTest::shownAndStoredAgain() {
    QFETCH(int, stockWord);
    QFETCH(int, shown);
    QFETCH(int, storedAgain);
    SaveLayout l = buildSave();
    const qint32 field = l.kontorRecord(2) + goods::stockWordField(goods::Wolle);
    l.setWord(field, quint16(stockWord));
    LoadedImage loaded(l);
    std::optional<TSaveRecord> r = kontor::record(loaded.image, l.kontorRecord(2));
    QVERIFY(r);
    QCOMPARE(kontor::amount(*r, goods::Wolle), shown);
    // Writes back the very text that was shown, as if the amount were committed unedited.
    kontor::WriteGoodsSlot(*r, goods::stockWordField(goods::Wolle), QString::number(shown));
    QCOMPARE(int(loaded.image.readWord(field)), storedAgain);
    // Only the two bytes of the word may differ; none need to, as when the word was 0.
    for (qint64 at : loaded.changed())
        QVERIFY(at == field || at == field + 1);
}

void KontorRecordTest::enteredText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    // 999 * 32 would be 31968; the cap makes it 8160.
    QTest::newRow("999 is capped") << "999" << 8160;
    QTest::newRow("255") << "255" << 8160;
    QTest::newRow("120") << "120" << 3840;
    QTest::newRow("1") << "1" << 32;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-1 stores 0") << "-1" << 0;
    QTest::newRow("-99 stores 0") << "-99" << 0;
    QTest::newRow("lowest integer stores 0") << "-2147483648" << 0;
    QTest::newRow("highest integer is capped") << "2147483647" << 8160;
    // A dollar sign starts a hexadecimal number: 16 * 32 = 512.
    QTest::newRow("hex") << "$10" << 512;
    QTest::newRow("hex capped") << "$FF" << 8160;
    // Read as a 32-bit signed number this is -1, so it stores 0 instead of being capped as a huge
    // amount.
    QTest::newRow("hex -1 stores 0") << "$FFFFFFFF" << 0;
    // Blanks are accepted before the number only; "12 " is among the refused texts below.
    QTest::newRow("leading blanks") << "  7" << 224;
    QTest::newRow("plus sign") << "+5" << 160;
}

void KontorRecordTest::enteredText() {
    QFETCH(QString, text);
    QFETCH(int, stored);
    const SaveLayout l = buildSave();
    LoadedImage loaded(l);
    std::optional<TSaveRecord> r = kontor::record(loaded.image, l.kontorRecord(0));
    QVERIFY(r);
    kontor::WriteGoodsSlot(*r, goods::stockWordField(goods::Holz), text);
    // 476 is written out rather than taken from stockWordField, so a wrong slot offset cannot
    // cancel itself out.
    const qint32 at = l.kontorRecord(0) + 476;
    QCOMPARE(loaded.image.readByte(at), quint8(stored & 0xFF));
    QCOMPARE(loaded.image.readByte(at + 1), quint8(stored >> 8));
    for (qint64 offset : loaded.changed())
        QVERIFY(offset == at || offset == at + 1);
}

void KontorRecordTest::badTextStoresNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("the start text") << "+++";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("trailing blank") << "12 ";
    // One more than 2147483647, the highest number that the entered texts above still accept.
    QTest::newRow("decimal overflow") << "2147483648";
    QTest::newRow("dollar alone") << "$";
}

void KontorRecordTest::badTextStoresNothing() {
    QFETCH(QString, text);
    const SaveLayout l = buildSave();
    LoadedImage loaded(l);
    std::optional<TSaveRecord> r = kontor::record(loaded.image, l.kontorRecord(1));
    QVERIFY(r);
    try {
        kontor::WriteGoodsSlot(*r, goods::stockWordField(goods::Gold), text);
        // Reached only if the text was accepted without an exception.
        QFAIL("no conversion error");
    } catch (const EditorError& e) {
        // The message quotes the text exactly as entered, blanks included.
        QCOMPARE(e.message(), QString::fromUtf8("'%1' ist kein g\u00fcltiger Integerwert.").arg(text));
    }
    // The conversion must fail before the first byte is stored, or half a word could be left
    // behind.
    QVERIFY(loaded.changed().isEmpty());
}

void KontorRecordTest::recordsOnlyInsideTheFile() {
    SavePlan plan;
    plan.filler = 0; // the save ends right after the last castle's end marker
    const SaveLayout l = buildSave(plan);
    LoadedImage loaded(l);
    const qint32 length = loaded.image.length();
    QVERIFY(!kontor::record(loaded.image, std::nullopt));
    // The last offset at which a whole record fits; one byte further is refused. Only the position
    // counts, since the end of this save holds castle data and no kontor.
    QVERIFY(kontor::record(loaded.image, length - kontor::RecordSize));
    QVERIFY(!kontor::record(loaded.image, length - kontor::RecordSize + 1));
    QVERIFY(!kontor::record(loaded.image, -1));
}

QTEST_GUILESS_MAIN(KontorRecordTest)
#include "tst_kontorrecord.moc"
