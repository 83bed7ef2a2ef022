// The Kontor page as a user meets it: choosing a town's kontor, typing amounts, Enter, the
// MAX and MIN buttons; every action checked against the bytes of the saved file.
#include "pages/KontorPage.h"
#include "save/records/Goods.h"
#include "save/records/Kontor.h"
#include "testing/SaveBuilder.h"
#include "tests/support/UserActions.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <numeric>
#include <set>

using namespace useractions;

namespace {

// Must match the number of towns in kontorSave(): the drop-down is expected to list this many
// entries after a Load, and kontor records are counted from 0 to 4.
constexpr int Kontors = 5;

// The stock word of good k in kontor r of the test save: low bits set, some above 255 × 32.
quint16 stockWord(int r, int k) {
    // 100 is 3 × 32 + 4: the box shows 3, and an Enter that stores this 3 again leaves 96, so the
    // loss of the low bits can be seen in the saved file.
    if (r == 3 && k == goods::Wolle) return 100;
    // 0xFFE0 is 2047 × 32, the largest whole amount a 16-bit word can hold. It is shown in full
    // but comes back from a store as 255 × 32 = 8160.
    if (r == 3 && k == goods::Holz) return 0xFFE0;
    // There are 23 goods, so r * 23 + k numbers the pairs from 0 to 114. 389 shares no factor with
    // 9000, so these computed words all differ and a value taken from a wrong record or good is
    // noticed. Example: r = 1, k = 0 gives 8947 + 7 = 8954, which is shown as 279 and stored again
    // as 8160.
    return quint16((r * 23 + k) * 389 % 9000 + 7);
}

// What a word becomes when its shown amount is stored unchanged: the division drops the low five
// bits, then the amount is capped at 255. 100 becomes 96, and 8954 (amount 279) becomes 8160.
quint16 storedAgain(quint16 word) {
    return quint16(std::min(word / 32, 255) * 32);
}

// Builds the save that nearly all tests here start from. The bytes in the returned layout stay the
// reference for "nothing else changed", so tests compare against them and do not alter them.
SaveLayout kontorSave() {
    SavePlan plan;
    // The second name is split after \xFC because a hex escape takes in all hex digits that follow
    // it, and the d of "dmark" is one.
    plan.towns = {{"Nordhafen", 0x80},
                  {"S\xFC"
                   "dmark",
                   0x40},
                  {"Kaltenbruck", 0x80},
                  {"Weidenau", 0x80},
                  {"Lindholm", 0x40}};
    SaveLayout l = buildSave(plan);
    // Gives each stock word its own known value, so that the expected texts and bytes can be
    // computed from stockWord() alone.
    for (int r = 0; r < Kontors; ++r)
        for (int k = 0; k < goods::Count; ++k)
            l.setWord(l.kontorRecord(r) + goods::stockWordField(k), stockWord(r, k));
    return l;
}

// Reads a word stored low byte first: E0 1F gives 0x1FE0 = 8160. The casts to quint8 are needed
// where char is signed, as 0xE0 would otherwise widen to a negative number and set all the high
// bits. Both at and at + 1 must lie within the file.
quint16 wordAt(const QByteArray& file, qint64 at) {
    return quint16(quint8(file[at]) | quint8(file[at + 1]) << 8);
}

// The byte positions a store into one kontor may touch, two for each good. Tests hand them to
// changedOutside(), which must then report no other changed byte.
QList<qint64> stockWordsOf(qint32 record) {
    QList<qint64> s;
    for (int k = 0; k < goods::Count; ++k)
        s += offsets(record + goods::stockWordField(k), 2);
    return s;
}

// One editor with the Kontor page open on a given save, together with the layout needed to find
// that save's records in the bytes read back. With load = false the save is on disk but not
// loaded, so a test can look at the page first and load later through f.
struct KontorDriver {
    explicit KontorDriver(const SaveLayout& save, bool load = true)
        : layout(save), f(save.bytes, load) {
        // Set in the body because the page belongs to the form, which exists only once f has been
        // constructed.
        page = f.form->kontorPage;
        openPage(*f.form, "Kontor");
    }
    // A slot is a good's constant from goods; the same number indexes captions and the stock
    // fields.
    TEdit* box(int slot) const { return page->boxes[slot]; }
    // Presses Enter in one box. The store it triggers covers all goods and not just this one, so
    // the slot matters only for where the key arrives.
    void enterIn(int slot) {
        box(slot)->setFocus();
        QTest::keyClick(box(slot), Qt::Key_Return);
    }
    // The stock words of kontor r in the saved file.
    QList<int> stock(const QByteArray& file, int r) const {
        QList<int> words;
        for (int k = 0; k < goods::Count; ++k)
            words.append(wordAt(file, layout.kontorRecord(r) + goods::stockWordField(k)));
        return words;
    }

    SaveLayout layout;
    EditorFixture f;
    TKontorPage* page;
};

// The words of kontor r as kontorSave() wrote them, low bits included: what must still be there
// for goods that no store has reached.
QList<int> originalStock(int r) {
    QList<int> w;
    for (int k = 0; k < goods::Count; ++k)
        w.append(stockWord(r, k));
    return w;
}

// The question asked on saving while a box is marked. Tests set the answer with answerBox() before
// they call saveAndRead(), and expect the file to be written without the typed text after No.
const QString TypedNotStored =
    QStringLiteral("Some typed values are not stored yet. Store them before saving?");

// What ends the mark of a typed text.
enum class Unmark {
    Enter,
    EnterInAnotherBox,
    EnterOfTheSameBytes,
    RetypeStored,
    AnotherTown,
    AllMax,
    Load
};

// The mark's font side; isMarked() tells the state, this tells whether the user can see it.
bool italic(const TEdit* box) {
    return box->font().italic();
}

// Lists the goods by name in slot order, so a failing comparison says which box is wrongly marked
// or unmarked.
QStringList markedGoods(const TKontorPage* page) {
    QStringList marked;
    for (int k = 0; k < goods::Count; ++k)
        if (page->boxes[k]->isMarked()) marked.append(goods::name(k));
    return marked;
}

// The report for a text that is no number. The text is quoted as it stands, so an emptied box
// gives two quotes with nothing between them.
QString conversionError(const QString& text) {
    return QString::fromUtf8("'%1' ist kein g\u00fcltiger Integerwert.").arg(text);
}

} // namespace

// Qt Test runs the private slots in order and calls a slot ending in _data first to fetch the rows
// of its test. Each test makes its own editor, so none relies on what another has left behind.
class KontorPageTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void nothingOfTheLayoutIsCut();
    void choosingAnEntryShowsItsKontor_data();
    void choosingAnEntryShowsItsKontor();
    void enterStoresAllGoods_data();
    void enterStoresAllGoods();
    void badTextStopsTheStoreAtThatGood_data();
    void badTextStopsTheStoreAtThatGood();
    void enterRightAfterLoad();
    void enterBeforeAnyLoadStoresNothing();
    void allMaxAndAllMin();
    void loadResetsThePage();
    void typedTextIsMarkedUntilStoredOrShown_data();
    void typedTextIsMarkedUntilStoredOrShown();
    void textsOfThePageAreNeverMarked();
    void theMarkTakesItsColourFromThePalette_data();
    void theMarkTakesItsColourFromThePalette();
};

void KontorPageTest::startState() {
    EditorFixture f;
    QVERIFY(openPage(*f.form, "Kontor"));
    TKontorPage* page = f.form->kontorPage;
    // The text is no entry of the list, which is still empty before a Load.
    QCOMPARE(page->ComboBoxkontor->currentText(), "        KONTOR");
    QCOMPARE(page->ComboBoxkontor->count(), 0);
    QCOMPARE(f.find<QLabel>("Label1")->text(), "KONTOR :");
    std::set<QString> names;
    for (int k = 0; k < goods::Count; ++k) {
        QCOMPARE(page->boxes[k]->text(), "+++");
        QVERIFY(page->boxes[k]->objectName().startsWith("label"));
        // Boxes and captions share one set, so a name used twice in either group, or once in both,
        // makes insert() report false. Lookups by object name depend on this.
        QVERIFY(names.insert(page->boxes[k]->objectName()).second);
        QVERIFY(names.insert(page->captions[k]->objectName()).second);
        QVERIFY2(page->captions[k]->text().startsWith(goods::name(k) + " :"), goods::Table[k].name);
    }
    QCOMPARE(f.find<QLabel>("Label11")->text(), QString::fromUtf8("Gew\u00fcrze : "));
    // These two object names do not follow the spelling of the goods' constants, so the test pins
    // each to its box.
    QCOMPARE(f.find<TEdit>("labelschmuk"), page->boxes[goods::Schmuck]);
    QCOMPARE(f.find<TEdit>("labelgewuerze"), page->boxes[goods::Gewuerze]);
    // The goods stand in alphabetical order down the columns: 8, 8 and 7 goods, the place of
    // the eighth in the third column left to the buttons.
    std::vector<int> byPlace(goods::Count);
    std::iota(byPlace.begin(), byPlace.end(), 0);
    // Sorting by x and then y gives the reading order down the first column, then down the next.
    std::ranges::sort(byPlace, {},
                      [&](int k) { return std::pair(page->boxes[k]->x(), page->boxes[k]->y()); });
    QStringList placed;
    QList<int> perColumn;
    for (int i = 0; i < goods::Count; ++i) {
        placed.append(goods::name(byPlace[i]));
        // A new x starts a new column. The test for i == 0 has to come first, as there is no box
        // before the first to compare with.
        if (i == 0 || page->boxes[byPlace[i]]->x() != page->boxes[byPlace[i - 1]]->x())
            perColumn.append(0);
        ++perColumn.last();
    }
    QStringList sorted = placed;
    sorted.sort();
    QCOMPARE(placed, sorted);
    QCOMPARE(perColumn, (QList<int>{8, 8, 7}));
    // isHidden() is the button's own state; a mere !isVisible() would also hold if the page around
    // it were not shown.
    QVERIFY(f.find<QPushButton>("buttonkontormax")->isHidden());
    QVERIFY(f.find<QPushButton>("Buttonkontormin")->isHidden());
    QCOMPARE(f.find<QPushButton>("buttonkontormax")->text(), "-> All MAX <-");
    QCOMPARE(f.find<QPushButton>("Buttonkontormin")->text(), "-> All MIN <-");
}

void KontorPageTest::nothingOfTheLayoutIsCut() {
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, 0); // shows the buttons
    const QRect pageRect = d.page->rect();
    for (int k = 0; k < goods::Count; ++k) {
        const QLabel* caption = d.page->captions[k];
        const QRect box = d.box(k)->geometry();
        QCOMPARE(caption->y(), box.y());
        // Trimmed because captions end in blanks, as in "Gewürze : ", and only the visible part
        // must stay clear of the box.
        const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text().trimmed());
        QVERIFY2(caption->x() + textWidth <= box.x(), goods::Table[k].name);
        QVERIFY2(pageRect.contains(box), goods::Table[k].name);
    }
    // The widest amount the page shows, 2047, stands in each box as it would in a wide box:
    // not scrolled, not cut.
    for (TEdit* box : d.page->boxes) {
        box->setTextFromCode("2047");
        // Without focus no text cursor is drawn, which could differ between the two pictures.
        box->clearFocus();
        // The reference box has no parent to inherit from, so font, margins and height are copied
        // by hand. Only its width differs, by 40 px, which leaves ample room for four digits.
        TEdit wide(kontor::EnteredCharacters);
        wide.setFont(box->font());
        wide.setTextMargins(box->textMargins());
        wide.resize(box->width() + 40, box->height());
        wide.setTextFromCode("2047");
        // Both pictures get the same pixel format, so that the comparison is about the drawn
        // pixels alone.
        const QImage narrow = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage reference = wide.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Leaves out 2 px at the left and right and 3 px at the top and bottom, where the frames
        // of a narrow and a wide box are not comparable.
        const QRect text(2, 3, box->width() - 4, box->height() - 6);
        QCOMPARE(narrow.copy(text), reference.copy(text));
    }
    // A button's frame takes 2 px on each side. Under Wine the offscreen platform draws with
    // Qt's own FreeType, which hints the outlines fully: there a caption may take the frame's
    // inner pixel (the Windows platform draws with the system's fonts).
#ifdef Q_OS_WIN
    constexpr int frame = 2;
#else
    // Both sides together: 2 × 2 px here, against 2 × 1 px in the other branch.
    constexpr int frame = 4;
#endif
    for (const char* name : {"buttonkontormax", "Buttonkontormin"}) {
        const QPushButton* b = d.f.find<QPushButton>(name);
        const int advance = b->fontMetrics().horizontalAdvance(b->text());
        QVERIFY2(
            advance <= b->width() - frame,
            qPrintable(QString("%1: text %2 px in %3 px").arg(name).arg(advance).arg(b->width())));
    }
    const QLabel* label1 = d.f.find<QLabel>("Label1");
    QVERIFY(label1->x() + label1->fontMetrics().horizontalAdvance(label1->text()) <
            d.page->ComboBoxkontor->x());
    QVERIFY(pageRect.contains(d.page->ComboBoxkontor->geometry()));
}

// The record positions are written out as 20 + entry × 1004, for example 20 + 3 × 1004 = 3032, and
// do not use kontorRecord(). So a mistake in that helper cannot hide one in the page.
void KontorPageTest::choosingAnEntryShowsItsKontor_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("recordFromMarker");
    QTest::newRow("entry 0") << 0 << 20;
    QTest::newRow("entry 3") << 3 << 3032;
    QTest::newRow("last entry") << 4 << 20 + 4 * 1004;
}

void KontorPageTest::choosingAnEntryShowsItsKontor() {
    QFETCH(int, entry);
    QFETCH(int, recordFromMarker);
    KontorDriver d(kontorSave());
    QCOMPARE(d.page->ComboBoxkontor->count(), Kontors);

    // The first kontor is current after a Load, so this text is a real pending value. The choice
    // must drop it without asking: the list of dialogs at the end holds just the question on
    // saving.
    retype(d.box(goods::Gold), "77"); // typed, not stored: the choice replaces it
    pickByKeys(d.page->ComboBoxkontor, entry);
    QCOMPARE(d.f.form->index().current(TSectionIndex::Picker::Kontor),
             d.layout.kontor + recordFromMarker);
    // The shown amount is only divided, not capped: a word of 8954 shows 279, although storing
    // that would give 255.
    for (int k = 0; k < goods::Count; ++k)
        QCOMPARE(d.box(k)->text(), QString::number(stockWord(entry, k) / 32));
    if (entry == 3) {
        QCOMPARE(d.box(goods::Wolle)->text(), "3");
        QCOMPARE(d.box(goods::Holz)->text(), "2047"); // four digits, though only three can be typed
    }
    QVERIFY(d.page->buttonkontormax->isVisible());
    QVERIFY(d.page->Buttonkontormin->isVisible());

    retype(d.box(goods::Holz), "12"); // typing alone stores nothing
    // With No the file must come out byte for byte as it was loaded, low bits included, since no
    // Enter was pressed.
    d.f.dialogs.answerBox(QMessageBox::No);
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes);
    QCOMPARE(d.f.dialogs.texts(), QStringList{TypedNotStored});
}

void KontorPageTest::enterStoresAllGoods_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("typedSlot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("enterSlot");
    QTest::addColumn<int>("stored"); // the stock word of the typed good
    // Stored words are amount × 32: 120 × 32 = 3840.
    QTest::newRow("120 into Holz") << 3 << int(goods::Holz) << "120" << int(goods::Holz) << 3840;
    // 999 is above the limit and becomes 255 × 32 = 8160.
    QTest::newRow("999 into Holz is capped")
        << 3 << int(goods::Holz) << "999" << int(goods::Holz) << 8160;
    QTest::newRow("-1 into Gold stores 0")
        << 1 << int(goods::Gold) << "-1" << int(goods::Gold) << 0;
    QTest::newRow("-99 into Kakao stores 0")
        << 2 << int(goods::Kakao) << "-99" << int(goods::Kakao) << 0;
    // A leading $ makes the number hexadecimal: $FF is 255, the highest amount that can be stored.
    QTest::newRow("$FF into Zucker")
        << 0 << int(goods::Zucker) << "$FF" << int(goods::Zucker) << 8160;
    // Enter in the Ziegel box has to store what was typed for Alkohol, 5 × 32 = 160.
    QTest::newRow("Enter in another box")
        << 4 << int(goods::Alkohol) << "5" << int(goods::Ziegel) << 160;
    // Wolle holds 100 and shows 3; typing the same 3 and pressing Enter stores 96. So Enter
    // rewrites goods whose amount has not changed.
    QTest::newRow("nothing typed") << 3 << int(goods::Wolle) << "3" << int(goods::Eisenerz) << 96;
}

void KontorPageTest::enterStoresAllGoods() {
    QFETCH(int, entry);
    QFETCH(int, typedSlot);
    QFETCH(QString, typed);
    QFETCH(int, enterSlot);
    QFETCH(int, stored);
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, entry);
    retype(d.box(typedSlot), typed);
    d.enterIn(enterSlot);
    QVERIFY(d.f.dialogs.boxes.isEmpty());
    const QByteArray after = d.f.saveAndRead();

    QList<int> expected;
    // All other goods are rewritten from their shown amounts too, so they are expected rounded
    // down and capped, not as they were.
    for (int k = 0; k < goods::Count; ++k)
        expected.append(k == typedSlot ? stored : storedAgain(stockWord(entry, k)));
    QCOMPARE(d.stock(after, entry), expected);
    QCOMPARE(changedOutside(d.layout.bytes, after, stockWordsOf(d.layout.kontorRecord(entry))),
             QList<qint64>{});
    // The box shows what the document now holds: a number out of range as its stored amount.
    QCOMPARE(d.box(typedSlot)->text(), QString::number(stored / 32));
    // For the row that types 999 into Holz, the word is also checked at a written-out offset and
    // as raw bytes, without the helpers: 8160 is 0x1FE0, low byte first.
    if (typed == "999")
        QCOMPARE(after.mid(d.layout.kontorRecord(entry) + 476, 2), QByteArray("\xE0\x1F"));
}

// The rows fix the order in which Enter stores the goods: Eisenerz, then Gold, and at the end
// Ziegel, then Alkohol. It differs from the alphabetical order on screen. A bad text in Gold
// therefore leaves just Eisenerz stored, one in Alkohol leaves all the others stored.
void KontorPageTest::badTextStopsTheStoreAtThatGood_data() {
    QTest::addColumn<int>("badSlot");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QList<int>>("storedSlots");
    QTest::newRow("letters in Gold") << int(goods::Gold) << "abc" << QList<int>{goods::Eisenerz};
    QList<int> allButAlkohol;
    for (int k = 0; k < goods::Count; ++k)
        if (k != goods::Alkohol) allButAlkohol.append(k);
    QTest::newRow("letters in Alkohol") << int(goods::Alkohol) << "x1" << allButAlkohol;
    QList<int> beforeZiegel = allButAlkohol;
    beforeZiegel.removeAll(goods::Ziegel);
    QTest::newRow("emptied Ziegel") << int(goods::Ziegel) << "" << beforeZiegel;
}

void KontorPageTest::badTextStopsTheStoreAtThatGood() {
    QFETCH(int, badSlot);
    QFETCH(QString, bad);
    QFETCH(QList<int>, storedSlots);
    const int entry = 2;
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, entry);
    retype(d.box(badSlot), bad);
    d.enterIn(goods::Holz);

    // Exactly one report: the store ends at the first bad text and does not go on to the goods
    // after it.
    QCOMPARE(d.f.dialogs.texts(), QStringList{conversionError(bad)});
    QCOMPARE(d.f.dialogs.boxes.first().title, QCoreApplication::applicationName());
    QCOMPARE(d.f.dialogs.boxes.first().icon, QMessageBox::Critical);
    d.f.dialogs.answerBox(QMessageBox::No); // the bad text is typed and not stored
    const QByteArray after = d.f.saveAndRead();
    QCOMPARE(d.f.dialogs.texts().last(), TypedNotStored);
    // There is no rollback. Goods before the bad one hold the amount stored again; the bad one and
    // those after it keep their original words with the low bits.
    QList<int> expected = originalStock(entry);
    for (int k : storedSlots)
        expected[k] = storedAgain(stockWord(entry, k));
    QCOMPARE(d.stock(after, entry), expected);
    QCOMPARE(changedOutside(d.layout.bytes, after, stockWordsOf(d.layout.kontorRecord(entry))),
             QList<qint64>{});
    QCOMPARE(d.box(badSlot)->text(), bad); // left for the user to correct
}

void KontorPageTest::enterRightAfterLoad() {
    KontorDriver d(kontorSave());
    // The boxes are empty: the first good in commit order, "Eisenerz", reports its empty text.
    d.enterIn(goods::Holz);
    QCOMPARE(d.f.dialogs.texts(), QStringList{conversionError("")});
    // Saving asks nothing here: the boxes are untouched, so no box is marked.
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes);

    // Without a choice the first kontor is current: numbers typed into all boxes go there.
    for (int k = 0; k < goods::Count; ++k)
        retype(d.box(k), "1");
    d.enterIn(goods::Gold);
    // Still the one report from the empty texts; the second Enter found a number in each box.
    QCOMPARE(d.f.dialogs.boxes.size(), 1);
    const QByteArray after = d.f.saveAndRead();
    // 1 × 32 for each good. The round brackets matter: braces would make a list of the two numbers
    // instead of 23 copies of 32.
    QCOMPARE(d.stock(after, 0), QList<int>(goods::Count, 32));
    QCOMPARE(changedOutside(d.layout.bytes, after, stockWordsOf(d.layout.kontorRecord(0))),
             QList<qint64>{});
}

void KontorPageTest::enterBeforeAnyLoadStoresNothing() {
    KontorDriver d(kontorSave(), false);
    d.enterIn(goods::Alkohol);
    QCOMPARE(d.f.dialogs.texts(), QStringList{conversionError("+++")});
    for (int k = 0; k < goods::Count; ++k)
        retype(d.box(k), "200");
    d.enterIn(goods::Alkohol);
    QCOMPARE(d.f.dialogs.boxes.size(), 1); // all numbers: nothing to report, nowhere to store

    // The first Load replaces the typed 200s with empty texts, and the bytes compared below show
    // that none of them was carried into the newly loaded save.
    d.f.load(d.f.savePath());
    QCOMPARE(d.page->ComboBoxkontor->currentText(), "        KONTOR");
    for (int k = 0; k < goods::Count; ++k)
        QCOMPARE(d.box(k)->text(), "");
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes);
    pickByKeys(d.page->ComboBoxkontor, 1);
    QCOMPARE(d.box(goods::Holz)->text(), QString::number(stockWord(1, goods::Holz) / 32));
    QCOMPARE(d.f.dialogs.boxes.size(), 1);
}

void KontorPageTest::allMaxAndAllMin() {
    const int entry = 2;
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, entry);
    const QList<qint64> allowed = stockWordsOf(d.layout.kontorRecord(entry));

    // The button stores at once, without Enter: the saved file already holds 255 × 32 = 8160 for
    // all goods of this kontor.
    QTest::mouseClick(d.page->buttonkontormax, Qt::LeftButton);
    QByteArray after = d.f.saveAndRead();
    QCOMPARE(d.stock(after, entry), QList<int>(goods::Count, 8160));
    QCOMPARE(after.mid(d.layout.kontorRecord(entry) + goods::stockWordField(goods::Ziegel), 2),
             QByteArray("\xE0\x1F"));
    QCOMPARE(changedOutside(d.layout.bytes, after, allowed), QList<qint64>{});
    for (TEdit* box : d.page->boxes)
        QCOMPARE(box->text(), "255");

    QTest::mouseClick(d.page->Buttonkontormin, Qt::LeftButton);
    after = d.f.saveAndRead();
    QCOMPARE(d.stock(after, entry), QList<int>(goods::Count, 0));
    // Still compared with the bytes first loaded, so the result covers both clicks and both saves
    // together.
    QCOMPARE(changedOutside(d.layout.bytes, after, allowed), QList<qint64>{});
    for (TEdit* box : d.page->boxes)
        QCOMPARE(box->text(), "0");
    QVERIFY(d.f.dialogs.boxes.isEmpty());
}

void KontorPageTest::loadResetsThePage() {
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, 3);
    d.f.load(d.f.savePath());
    QCOMPARE(d.page->ComboBoxkontor->currentText(), "        KONTOR");
    QCOMPARE(d.page->ComboBoxkontor->currentIndex(), -1);
    QCOMPARE(d.page->ComboBoxkontor->count(), Kontors);
    for (TEdit* box : d.page->boxes)
        QCOMPARE(box->text(), "");
    QVERIFY(d.page->buttonkontormax->isHidden());
    QVERIFY(d.page->Buttonkontormin->isHidden());
    // The current record goes back to the first kontor although the drop-down shows no choice
    // (index -1).
    QCOMPARE(d.f.form->index().current(TSectionIndex::Picker::Kontor), d.layout.kontorRecord(0));
    QCOMPARE(d.f.saveAndRead(), d.layout.bytes);
}

void KontorPageTest::typedTextIsMarkedUntilStoredOrShown_data() {
    QTest::addColumn<Unmark>("how");
    QTest::addColumn<QString>("goldAfter"); // the text of the Gold box once the mark is gone
    // Its description then: none, or where the shown amount drops the stock word's lowest bits,
    // what Enter would store.
    QTest::addColumn<QString>("descriptionAfter");
    const QString stored = QString::number(stockWord(3, goods::Gold) / 32);
    // Builds the expected description from the word itself. A word of 100 would read: holds 100,
    // shown as 3, drops the 4/32. Both places of %2 are filled by the one arg() call.
    const auto dropped = [](int r) {
        const int word = stockWord(r, goods::Gold);
        return QString("the save holds %1; shown as %2; Enter stores %2 here and drops the %3/32")
            .arg(word)
            .arg(word / 32)
            .arg(word % 32);
    };
    // 99 is stored as 3168, a multiple of 32, so no low bits are left to describe. The same goes
    // for All MAX with 8160.
    QTest::newRow("Enter") << Unmark::Enter << "99"
                           << "";
    QTest::newRow("Enter in another box") << Unmark::EnterInAnotherBox << "99"
                                          << "";
    // The document stores no change of Gold's bytes and so tells none: the page shows the
    // amount itself.
    QTest::newRow("Enter of the stored amount written otherwise")
        << Unmark::EnterOfTheSameBytes << "99"
        << "";
    QTest::newRow("the stored text typed back") << Unmark::RetypeStored << stored << dropped(3);
    QTest::newRow("another town chosen")
        << Unmark::AnotherTown << QString::number(stockWord(4, goods::Gold) / 32) << dropped(4);
    QTest::newRow("All MAX") << Unmark::AllMax << "255"
                             << "";
    QTest::newRow("Load") << Unmark::Load << ""
                          << "";
}

void KontorPageTest::typedTextIsMarkedUntilStoredOrShown() {
    QFETCH(Unmark, how);
    QFETCH(QString, goldAfter);
    QFETCH(QString, descriptionAfter);
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, 3);
    TEdit* gold = d.box(goods::Gold);
    const QString stored = gold->text();
    retype(gold, "99");
    // Leaving the box must neither store the text nor take the mark away.
    QTest::keyClick(gold, Qt::Key_Tab);
    QVERIFY(!gold->hasFocus());
    QCOMPARE(markedGoods(d.page), QStringList{"Gold"});
    QVERIFY(d.page->hasTypedValues());
    QCOMPARE(gold->accessibleName(), "Gold");
    QCOMPARE(gold->accessibleDescription(), "Typed, not stored yet: Enter stores it");
    QVERIFY(italic(gold));
    QVERIFY(!italic(d.box(goods::Holz)));
    // Typing once more keeps the mark; typing back what was shown before too, as the typed
    // text differs from the stored one only where it is not the stored text itself.
    retype(gold, "98");
    QCOMPARE(markedGoods(d.page), QStringList{"Gold"});
    retype(gold, "99");

    switch (how) {
    case Unmark::Enter:
        d.enterIn(goods::Gold);
        break;
    case Unmark::EnterInAnotherBox:
        d.enterIn(goods::Ziegel);
        break;
    // 99 is stored first; then "099" is marked because it differs as text, though it is the same
    // number. The second Enter changes no byte, yet must clear the mark and show "99".
    case Unmark::EnterOfTheSameBytes:
        d.enterIn(goods::Gold);
        retype(gold, "099");
        QCOMPARE(markedGoods(d.page), QStringList{"Gold"});
        d.enterIn(goods::Gold);
        break;
    // No Enter here: typing the stored text back is enough to clear the mark.
    case Unmark::RetypeStored:
        retype(gold, stored);
        QTest::keyClick(gold, Qt::Key_Tab);
        break;
    case Unmark::AnotherTown:
        pickByKeys(d.page->ComboBoxkontor, 4);
        break;
    case Unmark::AllMax:
        QTest::mouseClick(d.page->buttonkontormax, Qt::LeftButton);
        break;
    case Unmark::Load:
        d.f.load(d.f.savePath());
        break;
    }
    QCOMPARE(gold->text(), goldAfter);
    QCOMPARE(markedGoods(d.page), QStringList{});
    QVERIFY(!d.page->hasTypedValues());
    QCOMPARE(gold->accessibleDescription(), descriptionAfter);
    QCOMPARE(gold->accessibleName(), "Gold");
    QVERIFY(!italic(gold));
    // None of these ways asks the user anything, not even choosing another town or loading, which
    // discard the typed 99.
    QVERIFY(d.f.dialogs.boxes.isEmpty());
}

void KontorPageTest::textsOfThePageAreNeverMarked() {
    // Before any Load: "+++" is the page's, and a typed text has no kontor to go to.
    KontorDriver d(kontorSave(), false);
    QCOMPARE(markedGoods(d.page), QStringList{});
    retype(d.box(goods::Gold), "5");
    QCOMPARE(markedGoods(d.page), QStringList{});
    QVERIFY(!d.page->hasTypedValues());

    // After a Load the empty boxes are the page's; a text typed there goes to the first
    // kontor, and emptying the box again gives back the page's own text.
    d.f.load(d.f.savePath());
    QCOMPARE(markedGoods(d.page), QStringList{});
    retype(d.box(goods::Gold), "5");
    QCOMPARE(markedGoods(d.page), QStringList{"Gold"});
    retype(d.box(goods::Gold), "");
    QCOMPARE(markedGoods(d.page), QStringList{});

    // A bad text stays marked after Enter reported it; the goods stored before it do not.
    pickByKeys(d.page->ComboBoxkontor, 2);
    QCOMPARE(markedGoods(d.page), QStringList{});
    // Eisenerz comes before Gold in the store order, so its 7 is stored and its mark cleared
    // before "x" stops the store.
    retype(d.box(goods::Eisenerz), "007");
    retype(d.box(goods::Gold), "x");
    d.enterIn(goods::Gold);
    QCOMPARE(d.f.dialogs.texts(), QStringList{conversionError("x")});
    QCOMPARE(d.box(goods::Eisenerz)->text(), "7"); // what the document holds
    QCOMPARE(markedGoods(d.page), QStringList{"Gold"});
    QVERIFY(d.page->hasTypedValues());
}

void KontorPageTest::theMarkTakesItsColourFromThePalette_data() {
    QTest::addColumn<QPalette>("palette");
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Highlight, QColor(0xf0, 0xa0, 0x30));
    QTest::newRow("light") << light;
    QTest::newRow("dark") << dark;
}

void KontorPageTest::theMarkTakesItsColourFromThePalette() {
    QFETCH(QPalette, palette);
    KontorDriver d(kontorSave());
    pickByKeys(d.page->ComboBoxkontor, 3);
    // Set on the page and not on the box, so the colour has to reach the box through the inherited
    // palette, even when it changes after the box was made.
    d.page->setPalette(palette);
    TEdit* gold = d.box(goods::Gold);
    retype(gold, "99");
    QTest::keyClick(gold, Qt::Key_Tab);
    QVERIFY(gold->isMarked());
    const QImage marked = gold->grab().toImage();
    const QColor highlight = palette.color(QPalette::Highlight);
    // One pixel inside the left, top and right edges, halfway along each: the mark's frame must
    // have exactly the highlight colour there.
    for (const QPoint at : {QPoint(1, gold->height() / 2), QPoint(gold->width() / 2, 1),
                            QPoint(gold->width() - 2, gold->height() / 2)})
        QCOMPARE(marked.pixelColor(at), highlight);
}

// Supplies main() with an application object. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(KontorPageTest)
#include "tst_kontorpage.moc"
