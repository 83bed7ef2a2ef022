// The goods table and the stock words of a kontor record, without any window.
#include "save/Actions.h"
#include "save/records/Goods.h"
#include "save/records/Kontor.h"
#include "testing/LoadedDocument.h"
#include "text/EditorError.h"

#include <QTest>
#include <algorithm>
#include <set>

using fields::RecordKind;

namespace {

// A copy of a kontor record of the document, for a test of the model's write operation on it.
TSaveRecord kontorToWrite(const LoadedDocument& loaded, int entry) {
    const std::optional<const TSaveRecord> r = loaded.document.record(RecordKind::Kontor, entry);
    // Comparing with the builder's offset stops a wrong record here, before it turns up as a
    // puzzling stock value. QVERIFY would not do: it leaves with a plain return, and this function
    // has to return a record.
    if (!r || r->base() != loaded.layout.kontorRecord(entry)) qFatal("no such kontor record");
    // The copy can be written, unlike the const record, and its writes still land in the image of
    // loaded, where the tests look for them.
    return *r;
}

} // namespace

// The rule behind these tests: a good's stock is a 16-bit word of amount * 32, low byte first. An
// entered amount is held to 0..255, so 8160 is the largest word stored. Reading has no such cap,
// so a word already in the save can show as much as 2047.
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
    void enterStopsAtTheBadText_data();
    void enterStopsAtTheBadText();
};

// insert reports false for a name already in the set, so a duplicate fails with that name as the
// message. The names also serve as the kontor's field keys, where two equal ones could not be told
// apart.
void KontorRecordTest::goodsTableIsConsistent() {
    std::set<QString> names;
    for (const goods::Good& g : goods::Table)
        QVERIFY2(names.insert(QString::fromUtf8(g.name)).second, g.name);
    QCOMPARE(goods::name(goods::Gewuerze), QString::fromUtf8("Gew\u00fcrze"));
    QCOMPARE(goods::name(goods::Schmuck), QString("Schmuck"));
}

// Slots follow each other every 20 bytes from 56: Alkohol, index 16, is at 56 + 320 = 376 and
// Holz, index 21, at 56 + 420 = 476. Ziegel, index 22, is the last, and its slot ends at 516.
void KontorRecordTest::slotsAndCommitOrder() {
    QCOMPARE(goods::stockWordField(goods::Eisenerz), 56);
    QCOMPARE(goods::stockWordField(goods::Alkohol), 376);
    QCOMPARE(goods::stockWordField(goods::Holz), 476);
    QCOMPARE(goods::stockWordField(goods::Ziegel) + goods::SlotSize, 516);
    std::array<int, goods::Count> expected{};
    for (int i = 0; i < 16; ++i)
        expected[i] = i; // "Eisenerz" to "Kakao"
    // Index 16 is Alkohol, which is skipped here and committed last: position 16 holds 17,
    // position 21 holds 22.
    for (int i = 16; i < 22; ++i)
        expected[i] = i + 1;       // "Stoffe" to "Ziegel"
    expected[22] = goods::Alkohol; // last
    QCOMPARE(goods::CommitOrder, expected);
}

// Showing divides by 32 and drops the rest; storing caps the amount and multiplies by 32, so 100
// shows 3 and comes back as 96. The word is read as unsigned, or 0xFFFF would show a negative
// amount.
void KontorRecordTest::shownAndStoredAgain_data() {
    QTest::addColumn<int>("stockWord");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("storedAgain");
    QTest::newRow("100 loses its low bits") << 100 << 3 << 96;
    QTest::newRow("0xFFE0 shows 2047, stores the cap") << 0xFFE0 << 2047 << 8160;
    QTest::newRow("0xFFFF") << 0xFFFF << 2047 << 8160;
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("31 is less than one") << 31 << 0 << 0;
    QTest::newRow("255 exactly") << 8160 << 255 << 8160;
    QTest::newRow("256 is capped") << 8192 << 256 << 8160;
}

void KontorRecordTest::shownAndStoredAgain() {
    QFETCH(int, stockWord);
    QFETCH(int, shown);
    QFETCH(int, storedAgain);
    SaveLayout l = buildSave();
    const qint32 field = l.kontorRecord(2) + goods::stockWordField(goods::Wolle);
    // Set before the load, so this word belongs to the loaded file and changed() reports only what
    // the write below does.
    l.setWord(field, quint16(stockWord));
    LoadedDocument loaded(l);
    TSaveRecord r = kontorToWrite(loaded, 2);
    QCOMPARE(kontor::amount(r, goods::Wolle), shown);
    kontor::WriteGoodsSlot(r, goods::stockWordField(goods::Wolle), QString::number(shown));
    QCOMPARE(int(loaded.image().readWord(field)), storedAgain);
    // The list may be empty, as when 0 is stored over 0; the loop only forbids changes outside the
    // word.
    for (qint64 at : loaded.changed())
        QVERIFY(at == field || at == field + 1);
}

// The text is read as a 32-bit integer, with $ for hex, and held to 0..255. The cap has to come
// before the multiplication, since 2147483647 * 32 does not fit in an int. $FFFFFFFF is the bit
// pattern of -1 and so stores 0, while $FF stores 255 * 32 = 8160.
void KontorRecordTest::enteredText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::newRow("999 is capped") << "999" << 8160;
    QTest::newRow("255") << "255" << 8160;
    QTest::newRow("120") << "120" << 3840;
    QTest::newRow("1") << "1" << 32;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-1 stores 0") << "-1" << 0;
    QTest::newRow("-99 stores 0") << "-99" << 0;
    QTest::newRow("lowest integer stores 0") << "-2147483648" << 0;
    QTest::newRow("highest integer is capped") << "2147483647" << 8160;
    QTest::newRow("hex") << "$10" << 512;
    QTest::newRow("hex capped") << "$FF" << 8160;
    QTest::newRow("hex -1 stores 0") << "$FFFFFFFF" << 0;
    QTest::newRow("leading blanks") << "  7" << 224;
    QTest::newRow("plus sign") << "+5" << 160;
}

void KontorRecordTest::enteredText() {
    QFETCH(QString, text);
    QFETCH(int, stored);
    const SaveLayout l = buildSave();
    LoadedDocument loaded(l);
    TSaveRecord r = kontorToWrite(loaded, 0);
    kontor::WriteGoodsSlot(r, goods::stockWordField(goods::Holz), text);
    const qint32 at = l.kontorRecord(0) + 476;
    // Reading the bytes one by one pins their order: 120 gives 3840 = 0x0F00, so 00 comes first
    // and 0F second.
    QCOMPARE(loaded.image().readByte(at), quint8(stored & 0xFF));
    QCOMPARE(loaded.image().readByte(at + 1), quint8(stored >> 8));
    for (qint64 offset : loaded.changed())
        QVERIFY(offset == at || offset == at + 1);
}

// Blanks are accepted before the number but not after it. 2147483648 is one past the highest
// integer and fails, where 2147483647 is merely capped.
void KontorRecordTest::badTextStoresNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("the start text") << "+++";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("trailing blank") << "12 ";
    QTest::newRow("decimal overflow") << "2147483648";
    QTest::newRow("dollar alone") << "$";
}

void KontorRecordTest::badTextStoresNothing() {
    QFETCH(QString, text);
    const SaveLayout l = buildSave();
    LoadedDocument loaded(l);
    TSaveRecord r = kontorToWrite(loaded, 1);
    try {
        kontor::WriteGoodsSlot(r, goods::stockWordField(goods::Gold), text);
        QFAIL("no conversion error");
    } catch (const EditorError& e) {
        QCOMPARE(e.message(),
                 QString::fromUtf8("'%1' ist kein g\u00fcltiger Integerwert.").arg(text));
    }
    // The conversion has to succeed before the first byte is written, so a bad text leaves the old
    // stock word whole.
    QVERIFY(loaded.changed().isEmpty());
}

void KontorRecordTest::recordsOnlyInsideTheFile() {
    SavePlan plan;
    plan.filler = 0; // the save ends right after the last castle's end marker
    const SaveLayout l = buildSave(plan);
    LoadedDocument loaded(l);
    TSaveImage image; // the document's image gives its records only to the document
    QCOMPARE(image.load(loaded.path).status, TSaveImage::LoadStatus::Loaded);
    const qint32 length = image.length();
    // The last start that fits is length - RecordSize. One byte further the record would run past
    // the end, and -1 lies before the file; both give no record.
    QVERIFY(image.record(length - kontor::RecordSize, kontor::RecordSize));
    QVERIFY(!image.record(length - kontor::RecordSize + 1, kontor::RecordSize));
    QVERIFY(!image.record(-1, kontor::RecordSize));
}

void KontorRecordTest::enterStopsAtTheBadText_data() {
    QTest::addColumn<int>("badSlot");
    QTest::addColumn<QList<int>>("stored"); // the slots whose word the store wrote
    QList<int> allButAlkohol;
    // Alkohol is last in CommitOrder, so leaving it out moves no other position. Holz is at
    // position 20, and mid(0, 20) is therefore everything committed before it; Alkohol is not
    // stored in that case either, as it comes after the stop.
    for (int k : goods::CommitOrder)
        if (k != goods::Alkohol) allButAlkohol.append(k);
    QTest::newRow("all good") << -1 << (QList<int>(allButAlkohol) << goods::Alkohol);
    QTest::newRow("Alkohol bad: all others stored") << int(goods::Alkohol) << allButAlkohol;
    QTest::newRow("Eisenerz bad: nothing stored") << int(goods::Eisenerz) << QList<int>{};
    QTest::newRow("Holz bad: up to Werkzeug") << int(goods::Holz) << allButAlkohol.mid(0, 20);
}

void KontorRecordTest::enterStopsAtTheBadText() {
    QFETCH(int, badSlot);
    QFETCH(QList<int>, stored);
    const SaveLayout l = buildSave();
    LoadedDocument loaded(l);
    kontor::GoodsTexts texts;
    // Each amount is its slot + 1, so an amount that landed in the wrong slot would show. The
    // largest, 23, stays below the cap.
    for (int k = 0; k < goods::Count; ++k)
        texts[k] = k == badSlot ? "x" : QString::number(k + 1);
    // Conversion goes in commit order, ends at the first bad text and keeps the amounts read until
    // then, with the error in stop. The action below stores just that kept part.
    const kontor::EnteredGoods entered = kontor::enteredGoods(texts);
    QCOMPARE(entered.stop.has_value(), badSlot >= 0);
    if (entered.stop)
        QCOMPARE(entered.stop->message(),
                 QString::fromUtf8("'x' ist kein g\u00fcltiger Integerwert."));
    QList<int> order;
    for (const auto& [slot, amount] : entered.amounts) {
        QCOMPARE(amount, slot + 1);
        order.append(slot);
    }
    QCOMPARE(order, stored); // in commit order

    // apply also succeeds when Eisenerz is bad and there is no amount to store.
    QVERIFY(loaded.document.apply(actions::kontorEnter(loaded.document, 1, entered)));
    for (int k = 0; k < goods::Count; ++k) {
        const qint32 at = l.kontorRecord(1) + goods::stockWordField(k);
        QCOMPARE(loaded.image().readWord(at),
                 stored.contains(k) ? quint16((k + 1) * 32) : l.word(at));
    }
    // Only those stock words, nothing else of the file.
    QList<qint64> allowed;
    for (int k : stored)
        allowed << l.kontorRecord(1) + goods::stockWordField(k)
                << l.kontorRecord(1) + goods::stockWordField(k) + 1;
    QCOMPARE(loaded.changedOutside(l.bytes, allowed), QList<qint64>{});
    // A kontor the save does not have: the texts are still converted, and nothing is stored.
    LoadedDocument untouched(l);
    QVERIFY(untouched.document.apply(actions::kontorEnter(untouched.document, 7, entered)));
    QVERIFY(untouched.changed().isEmpty());
    // An apply that stores nothing must not leave an empty step in the journal.
    QCOMPARE(untouched.document.journal().count(), 0);
}

QTEST_GUILESS_MAIN(KontorRecordTest)
#include "tst_kontor.moc"
