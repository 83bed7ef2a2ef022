// The Money and Buildings pages as a user meets them: a save loaded through the Load dialog,
// the money scroll bars moved with the mouse and the keys, the building boxes clicked; then
// the bytes of the saved file against the bytes the action may write.
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"
#include "toolkit/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Indexes into the notebook's tab bar, counted from 0. They are handed straight to tabRect(), so
// they depend on the order of the tabs in the form.
constexpr int MoneyTab = 4, BuildingsTab = 6;
// Byte offsets from the start of one player record, to be added to playerRecord(k). The tests use
// 4 bytes at Money, 8 at Permission and 16 at Name.
constexpr qint32 Money = 0, Permission = 52, Name = 960;

// Gives the amount as it lies in the file, low byte first: 1235000 is 0x0012D838 and becomes 38 D8
// 12 00. The cast to unsigned comes before the shift so that a negative amount yields its two's
// complement bytes: -5000 becomes 78 EC FF FF.
QByteArray int32Bytes(qint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// Adds the tabs and the per-player widgets to the editor fixture. The accessors take k from 0, as
// playerRecord() does, while the widget names count from 1: bar(0) is ScrollBarmoney1.
class PlayerFixture : public EditorFixture {
public:
    // The Money page has to be in front before a test asks whether a scroll bar isVisible(), since
    // a widget on a covered page is not. Tests that click the boxes switch to the other page
    // themselves.
    explicit PlayerFixture(const QByteArray& save) : EditorFixture(save) { openTab(MoneyTab); }
    void openTab(int tab) {
        QTabBar* tabs = form->TabbedNotebook1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }
    TScrollBar* bar(int k) const {
        return find<TScrollBar>(QString("ScrollBarmoney%1").arg(k + 1).toLatin1());
    }
    QLabel* moneyLabel(int k) const {
        return find<QLabel>(QString("Labelmoneyp%1").arg(k + 1).toLatin1());
    }
    // The second label's name starts with a small l, unlike its three neighbours, so one pattern
    // cannot build all four names.
    QLabel* moneyPageName(int k) const {
        return find<QLabel>(
            (k == 1 ? QString("labelnamep2") : QString("Labelnamep%1").arg(k + 1)).toLatin1());
    }
    QLabel* buildingsPageName(int k) const {
        return find<QLabel>(QString("Labelplayer%1").arg(k + 1).toLatin1());
    }
    TCheckBox* box(int k) const {
        return find<TCheckBox>(QString("CheckBoxbuildingp%1").arg(k + 1).toLatin1());
    }
};

// A save whose players hold this money (and so each other's odd amounts).
SaveLayout saveWithMoney(const std::array<qint32, 4>& money) {
    SaveLayout s = buildSave();
    for (int k = 0; k < 4; ++k)
        s.setInt32(s.playerRecord(k) + Money, money[k]);
    return s;
}

// The ways a user can move a scroll bar, as values, so that a data row can name one and perform()
// can carry it out.
enum class Move {
    RightArrow,
    LeftArrow,
    PageRight,
    PageLeft,
    KeyRight,
    KeyLeft,
    KeyHome,
    KeyEnd,
    DragRight,
    DragLeft
};

// Drags the thumb in four equal steps from its centre to toX. The centre is read once, before the
// press, because the thumb moves away during the drag.
void drag(QScrollBar* bar, int toX) {
    const QPoint thumb = useractions::scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the rounding small and lands the last step exactly on
        // toX: from 20 to 60 the stops are 30, 40, 50 and 60.
        QTest::mouseMove(bar, QPoint(thumb.x() + (toX - thumb.x()) * i / steps, thumb.y()));
        // each position the thumb reaches is stored as it is reached
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(toX, thumb.y()));
}

// Carries out one move through mouse or key events instead of setValue(), so the bar's own
// handling decides the new position.
void perform(QScrollBar* bar, Move move) {
    const auto click = [bar](QStyle::SubControl part) {
        // The part is looked up at the moment of the click, because the page areas on both sides
        // of the thumb change size as the value changes.
        QTest::mouseClick(bar, Qt::LeftButton, {}, useractions::scrollBarPart(bar, part).center());
    };
    const auto key = [bar](Qt::Key k) {
        // Focus is given as if the user had tabbed to the bar, so the key reaches it in the state
        // a keyboard user would have.
        bar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar, k);
    };
    switch (move) {
    case Move::RightArrow:
        return click(QStyle::SC_ScrollBarAddLine);
    case Move::LeftArrow:
        return click(QStyle::SC_ScrollBarSubLine);
    case Move::PageRight:
        return click(QStyle::SC_ScrollBarAddPage);
    case Move::PageLeft:
        return click(QStyle::SC_ScrollBarSubPage);
    case Move::KeyRight:
        return key(Qt::Key_Right);
    case Move::KeyLeft:
        return key(Qt::Key_Left);
    case Move::KeyHome:
        return key(Qt::Key_Home);
    case Move::KeyEnd:
        return key(Qt::Key_End);
    case Move::DragRight:
        // The target lies 40 pixels beyond the bar. The thumb is held at its centre and stops at
        // the end of its groove, so overshooting reaches the last position whatever the width of
        // arrows and thumb.
        return drag(bar, bar->width() + 40);
    case Move::DragLeft:
        return drag(bar, -40);
    }
}

} // namespace

// Lets addColumn and QFETCH carry a Move. The macro specializes a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Move)

class PlayerPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row its _data partner adds. The tests build their fixture
    // inside the slot, so no row sees widgets or files left by another.
    void layoutAndStart_data();
    void layoutAndStart();
    void showWritesNothing_data();
    void showWritesNothing();
    void moneyMoves_data();
    void moneyMoves();
    void dragStoresEachPosition();
    void names_data();
    void names();
    void namesThatLookLikeMarkupShowAsWritten_data();
    void namesThatLookLikeMarkupShowAsWritten();
    void permission_data();
    void permission();
    void secondLoadShowsTheNewPlayers();
    void withoutPlayerRecordsNothingShowsOrWrites_data();
    void withoutPlayerRecordsNothingShowsOrWrites();
};

// Six rows for each player and one for the title, 25 in all. Positions are relative to the parent
// widget, as pos() and geometry() report them.
void PlayerPagesTest::layoutAndStart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place"); // width and height 0: a caption, sized to its text
    QTest::addColumn<bool>("hiddenUntilLoad");
    const int rowTop[] = {48, 80, 112, 144}, buildingsTop[] = {112, 160, 208, 256};
    const char* captions[] = {"Label25", "Label36", "Label37", "Label38"};
    const char* names[] = {"Labelnamep1", "labelnamep2", "Labelnamep3", "Labelnamep4"};
    for (int p = 1; p <= 4; ++p) {
        // The Money page rows are 32 pixels apart and the Buildings rows 48. For player 2, t is 80
        // and b is 160, which puts the money label at (124, 82) and the check box at (296, 160).
        const int t = rowTop[p - 1], b = buildingsTop[p - 1];
        QTest::addRow("player %d caption", p)
            << captions[p - 1] << QString("Player %1 :").arg(p) << QRect(32, t, 0, 0) << false;
        QTest::addRow("player %d money", p)
            << QString("Labelmoneyp%1").arg(p) << "" << QRect(124, t + 2, 77, 21) << false;
        QTest::addRow("player %d name", p)
            << names[p - 1] << "" << QRect(212, t + 2, 141, 21) << false;
        QTest::addRow("player %d scroll bar", p)
            << QString("ScrollBarmoney%1").arg(p) << "" << QRect(368, t, 177, 25) << true;
        QTest::addRow("player %d buildings name", p)
            << QString("Labelplayer%1").arg(p) << "" << QRect(104, b, 153, 17) << false;
        QTest::addRow("player %d check box", p)
            << QString("CheckBoxbuildingp%1").arg(p) << QString("Player %1").arg(p)
            << QRect(296, b, 97, 17) << true;
    }
    QTest::newRow("title") << "Label40"
                           << "All buildings can be build" << QRect(160, 40, 0, 0) << false;
}

void PlayerPagesTest::layoutAndStart() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(bool, hiddenUntilLoad);
    // An empty save makes the fixture start with no file, which the first load below relies on.
    PlayerFixture f({}); // nothing loaded yet
    auto* w = f.find<QWidget>(name.toLatin1());
    // Text is compared for labels and buttons. A scroll bar is neither, so the empty text in its
    // row is not looked at.
    if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), text);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(b->text(), text);
        QVERIFY(!b->isChecked());
    }
    // The size of a caption depends on the font, so a zero width in the row asks for the position
    // alone and for enough room for the text.
    if (place.width() == 0) {
        QCOMPARE(w->pos(), place.topLeft());
        QVERIFY2(w->width() >= w->sizeHint().width(), "caption cut");
    } else {
        QCOMPARE(w->geometry(), place);
    }
    // A check box has a fixed size in the table, so matching the geometry does not yet prove that
    // its caption fits.
    if (qobject_cast<QAbstractButton*>(w))
        QVERIFY2(w->width() >= w->sizeHint().width(), "check box caption cut");
    // A widget reaching past its parent would be cut off at the edge even with the right geometry.
    QVERIFY(w->parentWidget()->rect().contains(w->geometry()));
    // isHidden() instead of isVisible(): the Buildings page is not in front here, so its widgets
    // would count as invisible whether or not they were hidden themselves.
    QCOMPARE(w->isHidden(), hiddenUntilLoad);

    f.load(f.savePath()); // no such file: a failed load shows nothing
    QCOMPARE(w->isHidden(), hiddenUntilLoad);
    QVERIFY(writeFile(f.savePath(), buildSave().bytes));
    f.load(f.savePath());
    QVERIFY(!w->isHidden());
}

// The position is the money divided by 1000, cut toward zero and held within 0 to 2000. So 1234567
// gives 1234, -999 gives 0, and 5000000 would give 5000 but stops at 2000.
void PlayerPagesTest::showWritesNothing_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<qint32>("money");
    QTest::addColumn<int>("position");
    QTest::newRow("1234567") << 0 << 1234567 << 1234;
    QTest::newRow("-5000") << 1 << -5000 << 0;
    QTest::newRow("5000000 clamped") << 2 << 5000000 << 2000;
    QTest::newRow("999") << 3 << 999 << 0;
    QTest::newRow("2000000") << 0 << 2000000 << 2000;
    QTest::newRow("-999") << 1 << -999 << 0;
    QTest::newRow("lowest") << 2 << std::numeric_limits<qint32>::min() << 0;
    QTest::newRow("highest") << 3 << std::numeric_limits<qint32>::max() << 2000;
}

void PlayerPagesTest::showWritesNothing() {
    QFETCH(int, k);
    QFETCH(qint32, money);
    QFETCH(int, position);
    std::array<qint32, 4> all{1000, 2000, 3000, 4000};
    all[k] = money;
    const SaveLayout save = saveWithMoney(all);
    PlayerFixture f(save.bytes);
    // The label shows the exact amount even where the bar can only show a rounded or clamped one.
    QCOMPARE(f.moneyLabel(k)->text(), QString::number(money));
    QCOMPARE(f.bar(k)->value(), position);
    QVERIFY(f.bar(k)->isVisible());
    // Setting the bar while loading must not count as an edit. Otherwise 5000000 would be saved as
    // 2000000 and 1234567 as 1234000.
    QCOMPARE(changedOffsets(save.bytes, f.saveAndRead()), QList<qint64>());
}

// A move stores the new position times 1000, so the odd part is lost: 1234567 stands at 1234, one
// step right is 1235, and 1235000 is stored. A page click moves by one step as well. From 5000000
// the bar starts at 2000, so a step left stores 1999000.
void PlayerPagesTest::moneyMoves_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<qint32>("start");
    QTest::addColumn<Move>("move");
    QTest::addColumn<qint32>("stored");    // the start money itself: nothing is written
    QTest::addColumn<QByteArray>("bytes"); // if given, the four bytes stored
    // The bytes are written out by hand so that the byte order is also checked without
    // int32Bytes(). The length is given because the literal holds a zero byte, at which a plain
    // conversion would stop.
    QTest::newRow("1234567, right arrow")
        << 0 << 1234567 << Move::RightArrow << 1235000 << QByteArray("\x38\xD8\x12\x00", 4);
    QTest::newRow("1234567, left arrow")
        << 0 << 1234567 << Move::LeftArrow << 1233000 << QByteArray();
    QTest::newRow("1234567, page right")
        << 1 << 1234567 << Move::PageRight << 1235000 << QByteArray();
    QTest::newRow("1234567, page left")
        << 2 << 1234567 << Move::PageLeft << 1233000 << QByteArray();
    QTest::newRow("1234567, key Right")
        << 3 << 1234567 << Move::KeyRight << 1235000 << QByteArray();
    QTest::newRow("1234567, key Left") << 0 << 1234567 << Move::KeyLeft << 1233000 << QByteArray();
    QTest::newRow("1234567, key Home") << 2 << 1234567 << Move::KeyHome << 0 << QByteArray(4, '\0');
    QTest::newRow("1234567, key End")
        << 3 << 1234567 << Move::KeyEnd << 2000000 << QByteArray("\x80\x84\x1E\x00", 4);
    QTest::newRow("-5000, right arrow") << 1 << -5000 << Move::RightArrow << 1000 << QByteArray();
    QTest::newRow("999, right arrow") << 2 << 999 << Move::RightArrow << 1000 << QByteArray();
    QTest::newRow("5000000, left arrow")
        << 0 << 5000000 << Move::LeftArrow << 1999000 << QByteArray();
    QTest::newRow("1234567, drag to the right end")
        << 3 << 1234567 << Move::DragRight << 2000000 << QByteArray();
    QTest::newRow("1234567, drag to the left end")
        << 0 << 1234567 << Move::DragLeft << 0 << QByteArray();
    // A move that leaves the position as it was runs nothing: the odd money stays.
    QTest::newRow("-5000, left arrow at 0")
        << 1 << -5000 << Move::LeftArrow << -5000 << QByteArray("\x78\xEC\xFF\xFF", 4);
    QTest::newRow("999, key Home at 0") << 2 << 999 << Move::KeyHome << 999 << QByteArray();
    QTest::newRow("5000000, key End at 2000")
        << 3 << 5000000 << Move::KeyEnd << 5000000 << QByteArray();
}

void PlayerPagesTest::moneyMoves() {
    QFETCH(int, k);
    QFETCH(qint32, start);
    QFETCH(Move, move);
    QFETCH(qint32, stored);
    QFETCH(QByteArray, bytes);
    // The other players hold money no scroll bar can make: it must be stored back exactly.
    std::array<qint32, 4> money{-5000, 999, 5000000, 1234567};
    // After the rotation the players hold 999, 5000000, 1234567 and -5000 in turn. The row's own
    // player is then overwritten, which leaves three odd amounts as witnesses.
    std::rotate(money.begin(), money.begin() + 1, money.end());
    money[k] = start;
    const SaveLayout save = saveWithMoney(money);
    PlayerFixture f(save.bytes);

    perform(f.bar(k), move);

    const QByteArray after = f.saveAndRead();
    const qint32 at = save.playerRecord(k) + Money;
    // Two checks belong together: nothing changed outside the four money bytes of player k, and
    // those four hold the expected amount. The first alone would also pass if nothing had been
    // written.
    QCOMPARE(useractions::changedOutside(save.bytes, after, useractions::offsets(at, 4)),
             QList<qint64>{});
    QCOMPARE(after.mid(at, 4), int32Bytes(stored));
    if (!bytes.isEmpty()) QCOMPARE(after.mid(at, 4), bytes);
    // The labels of the other players must keep their exact amounts, so a move on one bar may not
    // refresh them from their clamped positions.
    for (int p = 0; p < 4; ++p)
        QCOMPARE(f.moneyLabel(p)->text(), QString::number(p == k ? stored : money[p]));
    // The clamp matters for the rows that write nothing: -5000 gives -5 and is held at 0, 5000000
    // gives 5000 and is held at 2000.
    QCOMPARE(f.bar(k)->value(), std::clamp(stored / 1000, 0, 2000));
}

void PlayerPagesTest::dragStoresEachPosition() {
    // Player 0 starts at 0, with the thumb at the left end, so there is room for the whole drag to
    // the right.
    const SaveLayout save = saveWithMoney({0, 999, -5000, 5000000});
    PlayerFixture f(save.bytes);
    TScrollBar* bar = f.bar(0);
    const QPoint thumb = useractions::scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QList<int> seen;
    for (int x = thumb.x() + 10; x <= thumb.x() + 40; x += 10) {
        QTest::mouseMove(bar, QPoint(x, thumb.y()));
        seen.append(bar->value());
        // The label and the image follow the thumb while it is dragged.
        QCOMPARE(f.moneyLabel(0)->text(), QString::number(bar->value() * 1000));
    }
    // Released where the last move ended, so the release adds no new position and seen.last() is
    // the one that must be in the file.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.x() + 40, thumb.y()));
    // If the drag had no effect, the label would still read 0 and match the bar in every pass of
    // the loop. This check rules that out.
    QVERIFY2(seen.first() > 0 && seen.last() > seen.first(), "the thumb did not move");
    const QByteArray after = f.saveAndRead();
    const qint32 at = save.playerRecord(0) + Money;
    QCOMPARE(useractions::changedOutside(save.bytes, after, useractions::offsets(at, 4)),
             QList<qint64>{});
    QCOMPARE(after.mid(at, 4), int32Bytes(seen.last() * 1000));
}

// Each field is 16 bytes long. The lengths are explicit because a zero inside the literal would
// otherwise end the array.
void PlayerPagesTest::names_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("16 letters, no zero") << QByteArray("Wilhelmina Kroog") << "Wilhelmina Kroog";
    QTest::newRow("first byte zero") << QByteArray("\0ilhelmina Kroog", 16) << "";
    QTest::newRow("bytes after the first zero") << QByteArray("Jost\0Marten Wieb", 16) << "Jost";
    // Eleven letters and four written zeros make 15 bytes; the sixteenth is the zero that ends the
    // literal itself.
    QTest::newRow("Windows-1252") << QByteArray("J\xF6rg M\xFCller\0\0\0\0", 16)
                                  << QString::fromUtf8("Jörg Müller");
}

void PlayerPagesTest::names() {
    QFETCH(QByteArray, field);
    QFETCH(QString, shown);
    SaveLayout save = buildSave();
    // The eighth byte taken from "Henrike" is its end zero, so the name stops there whatever the
    // record holds behind it.
    for (int k = 0; k < 4; ++k)
        save.setBytes(save.playerRecord(k) + Name, k == 2 ? field : QByteArray("Henrike", 8));
    // What follows the name field is no part of the name.
    save.setByte(save.playerRecord(2) + Name + 16, 'Z');
    PlayerFixture f(save.bytes);
    for (int k = 0; k < 4; ++k) {
        const QString expected = k == 2 ? shown : "Henrike";
        QCOMPARE(f.moneyPageName(k)->text(), expected);
        QCOMPARE(f.buildingsPageName(k)->text(), expected);
    }
    QCOMPARE(changedOffsets(save.bytes, f.saveAndRead()), QList<qint64>());
}

void PlayerPagesTest::namesThatLookLikeMarkupShowAsWritten_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("bold") << QByteArray("<b>Hans</b>");
    QTest::newRow("an image") << QByteArray("<img src=x>");
    QTest::newRow("an entity") << QByteArray("<i>&amp;</i>");
}

void PlayerPagesTest::namesThatLookLikeMarkupShowAsWritten() {
    QFETCH(QByteArray, name);
    // Guards the test data: a name Qt did not take for rich text would show as written even in a
    // label left on automatic format, and the row would prove nothing.
    QVERIFY(Qt::mightBeRichText(QString::fromLatin1(name))); // what a label would draw as markup
    SavePlan plan;
    plan.playerNames = {"Henrike", name, "Marten", name};
    PlayerFixture f(buildSave(plan).bytes);
    // Indexes 1 and 3 are the two players given the row's name in the plan above.
    for (int k : {1, 3}) {
        for (QLabel* label : {f.moneyPageName(k), f.buildingsPageName(k)}) {
            QCOMPARE(label->text(), QString::fromLatin1(name));
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    // Drawn as written: as wide as the same text in a label that is told it is plain.
    QLabel plain;
    // The widths can only be compared in the same font. In a label drawn as markup the tags would
    // take no room, so its width would differ.
    plain.setFont(f.moneyPageName(1)->font());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(QString::fromLatin1(name));
    QCOMPARE(f.moneyPageName(1)->sizeHint().width(), plain.sizeHint().width());
}

// A box is checked when the first seven bytes are all FF; the eighth does not count. A byte that
// is merely not zero is not enough, as the mixed row shows with 7F, 01 and 80.
void PlayerPagesTest::permission_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("checked");
    QTest::newRow("eight FF") << 0 << QByteArray(8, '\xFF') << true;
    QTest::newRow("seven FF, eighth 00")
        << 1 << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8) << true;
    QTest::newRow("seventh 00") << 2 << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x00\xFF", 8) << false;
    QTest::newRow("zeros") << 3 << QByteArray(8, '\0') << false;
    QTest::newRow("mixed bits") << 0 << QByteArray("\x7F\xFF\x01\xFF\xFF\x80\xFF\xFF", 8) << false;
}

void PlayerPagesTest::permission() {
    QFETCH(int, k);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, checked);
    SaveLayout save = buildSave();
    for (int p = 0; p < 4; ++p) // the other players hold partial patterns that must stay
        save.setBytes(save.playerRecord(p) + Permission,
                      p == k ? bytes : QByteArray("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8));
    PlayerFixture f(save.bytes);
    // The boxes lie on the other page, which must be in front before they are clicked.
    f.openTab(BuildingsTab);
    TCheckBox* box = f.box(k);
    QCOMPARE(box->isChecked(), checked);
    for (int p = 0; p < 4; ++p)
        if (p != k) QVERIFY(!f.box(p)->isChecked());
    // Showing a partial pattern as unchecked must not turn it into eight zeros in the file.
    QCOMPARE(changedOffsets(save.bytes, f.saveAndRead()), QList<qint64>());

    const qint32 at = save.playerRecord(k) + Permission;
    QByteArray before = save.bytes;
    // Two clicks, away from the loaded state and back. In the row with seven FF and an eighth 00,
    // the first click writes eight zeros and the second eight FF, so the eighth byte is written
    // too.
    for (bool now : {!checked, checked}) { // a partial pattern is never kept after a click
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(box->isChecked(), now);
        const QByteArray after = f.saveAndRead();
        QCOMPARE(useractions::changedOutside(before, after, useractions::offsets(at, 8)),
                 QList<qint64>{});
        QCOMPARE(after.mid(at, 8), QByteArray(8, now ? '\xFF' : '\0'));
        // The next save is compared with this one, so each pass sees the changes of its own click
        // alone.
        before = after;
    }
}

void PlayerPagesTest::secondLoadShowsTheNewPlayers() {
    SaveLayout first = saveWithMoney({10000, 20000, 30000, 40000});
    // The first file checks box 0 and the second checks box 3, so a state left over from the first
    // load would show in either box.
    first.setBytes(first.playerRecord(0) + Permission, QByteArray(8, '\xFF'));
    SavePlan otherSpec;
    otherSpec.filler = 333; // the players lie elsewhere in the second file
    otherSpec.playerNames = {"Ada", "Bert", "Cord", "Dora"};
    SaveLayout second = buildSave(otherSpec);
    for (int k = 0; k < 4; ++k) {
        // The four amounts differ, which exposes mixed-up labels, yet all share position 1234.
        second.setInt32(second.playerRecord(k) + Money, 1234567 + k);
        second.setBytes(second.playerRecord(k) + Permission, QByteArray(8, k == 3 ? '\xFF' : '\0'));
    }
    PlayerFixture f(first.bytes);
    // Takes player 1 from 20000 to 21000 in memory. This edit may end up neither in the second
    // file nor, as nothing saves it, in the first.
    perform(f.bar(1), Move::RightArrow); // an unsaved edit of the first file
    // A path of its own leaves the first file on disk for the comparison at the end.
    const QString secondPath = f.path("second.gam");
    QVERIFY(writeFile(secondPath, second.bytes));
    f.load(secondPath);

    const char* names[] = {"Ada", "Bert", "Cord", "Dora"};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(f.moneyLabel(k)->text(), QString::number(1234567 + k));
        QCOMPARE(f.bar(k)->value(), 1234);
        QCOMPARE(f.moneyPageName(k)->text(), names[k]);
        QCOMPARE(f.buildingsPageName(k)->text(), names[k]);
        QCOMPARE(f.box(k)->isChecked(), k == 3);
        QVERIFY(f.bar(k)->isVisible());
    }
    QTest::mouseClick(f.form->save, Qt::LeftButton);
    QFile file(secondPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An edit carried over, or written at the first file's offsets, would appear here as a changed
    // byte.
    QCOMPARE(changedOffsets(second.bytes, file.readAll()), QList<qint64>());
    // Closed so that the same QFile can be opened again and read from the start after the next
    // save; opening a file that is already open fails.
    file.close();

    // The edits now reach the second file's records.
    perform(f.bar(2), Move::RightArrow);
    f.openTab(BuildingsTab);
    QTest::mouseClick(f.box(0), Qt::LeftButton);
    QTest::mouseClick(f.form->save, Qt::LeftButton);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // Player 2 goes from 1234569, position 1234, to 1235000. Player 0 had eight zeros, so one
    // click makes them eight FF.
    const qint32 money = second.playerRecord(2) + Money,
                 permission = second.playerRecord(0) + Permission;
    QCOMPARE(useractions::changedOutside(second.bytes, after,
                                         useractions::offsets(money, 4) +
                                             useractions::offsets(permission, 8)),
             QList<qint64>{});
    QCOMPARE(after.mid(money, 4), int32Bytes(1235000));
    QCOMPARE(after.mid(permission, 8), QByteArray(8, '\xFF'));
    QCOMPARE(f.fileBytes(), first.bytes); // the first file never saved
}

void PlayerPagesTest::withoutPlayerRecordsNothingShowsOrWrites_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("playersBefore"); // a file with players loaded first
    SavePlan noPlayers;
    noPlayers.playerSection = false;
    const SaveLayout full = buildSave();
    // The cut falls 1000 bytes into the last record, beyond the end of the name at 976. All the
    // fields these pages use are still there, yet the file must count as having no player records.
    const QByteArray cut =
        full.bytes.first(full.playerRecord(3) + 1000); // the last record cut short
    for (bool before : {false, true}) {
        const char* after = before ? ", after a file with players" : "";
        QTest::addRow("no PLAYER section%s", after) << buildSave(noPlayers).bytes << before;
        QTest::addRow("last record cut short%s", after) << cut << before;
    }
}

void PlayerPagesTest::withoutPlayerRecordsNothingShowsOrWrites() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, playersBefore);
    PlayerFixture f(playersBefore ? saveWithMoney({1234567, 1, 2, 3}).bytes : bytes);
    if (playersBefore) {
        // The file is replaced under the same path and loaded again, so anything still shown
        // afterwards comes from the earlier players.
        QVERIFY(writeFile(f.savePath(), bytes));
        f.load(f.savePath());
    }
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(f.moneyLabel(k)->text(), QString());
        QCOMPARE(f.moneyPageName(k)->text(), QString());
        QCOMPARE(f.buildingsPageName(k)->text(), QString());
        QVERIFY(!f.box(k)->isChecked());
        // A bar left at 1234 by the earlier file would fail here.
        QCOMPARE(f.bar(k)->value(), 0);
    }
    // Whatever the user does on the two pages, the file stays as it was.
    for (int k = 0; k < 4; ++k) {
        // Both moves would leave position 0 and so store money if there were a record to write to.
        perform(f.bar(k), Move::RightArrow);
        perform(f.bar(k), Move::KeyEnd);
    }
    f.openTab(BuildingsTab);
    for (int k = 0; k < 4; ++k)
        QTest::mouseClick(f.box(k), Qt::LeftButton);
    QCOMPARE(changedOffsets(bytes, f.saveAndRead()), QList<qint64>());
    for (int k = 0; k < 4; ++k) {
        // A click toggles a check box by itself, so without a record the box has to be returned to
        // unchecked.
        QVERIFY(!f.box(k)->isChecked());
        QCOMPARE(f.moneyLabel(k)->text(), QString());
    }
    QCOMPARE(f.dialogs.unexpected, QStringList());
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PlayerPagesTest)
#include "tst_playerpages.moc"
