#include "pages/MoneyPage.h"

#include "save/Actions.h"
#include "save/records/Player.h"
#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"
#include "toolkit/Widgets.h"

#include <QLabel>

using layout::place;

namespace {

// One row per player, top to bottom. The caption without its colon names the row's controls
// for assistive technology ("Player 2 money").
struct MoneyRow {
    const char* caption;
    const char* captionText;
    const char* moneyLabel;
    const char* nameLabel;
    const char* scrollBar;
    int top;
};

constexpr MoneyRow MoneyRows[] = {
    {"Label25", "Player 1 :", "Labelmoneyp1", "Labelnamep1", "ScrollBarmoney1", 48},
    {"Label36", "Player 2 :", "Labelmoneyp2", "labelnamep2", "ScrollBarmoney2", 80},
    {"Label37", "Player 3 :", "Labelmoneyp3", "Labelnamep3", "ScrollBarmoney3", 112},
    {"Label38", "Player 4 :", "Labelmoneyp4", "Labelnamep4", "ScrollBarmoney4", 144},
};
static_assert(std::size(MoneyRows) == TMoneyPage::Players);

// The columns of the rows. The white value labels stand 2 pixels below the row's top.
constexpr int CaptionLeft = 32, CaptionFont = 17;
constexpr int ValueDrop = 2, ValueHeight = 21;
constexpr int MoneyLeft = 124, MoneyWidth = 77;
constexpr int NameLeft = 212, NameWidth = 141;
constexpr int BarLeft = 368, BarWidth = 177, BarHeight = 25;

} // namespace

void TMoneyPage::build() {
    const QFont captionFont = layout::font(CaptionFont);
    for (int k = 0; k < Players; ++k) {
        const MoneyRow& row = MoneyRows[k];
        const layout::Place captionPlace{CaptionLeft, row.top};
        captions[k] =
            layout::caption(this, row.caption, row.captionText, captionPlace, &captionFont);
        const int valueTop = row.top + ValueDrop;
        Labelmoneyp[k] = layout::label(this, row.moneyLabel, "",
                                       {MoneyLeft, valueTop, MoneyWidth, ValueHeight}, true);
        Labelnamep[k] = layout::label(this, row.nameLabel, "",
                                      {NameLeft, valueTop, NameWidth, ValueHeight}, true);
        // Each position stands for 1,000 of money: the bar tells the money itself.
        ScrollBarmoney[k] =
            place(new TScrollBar(player::HighestMoneyPosition, 1, nullptr, player::MoneyStep), this,
                  row.scrollBar, {BarLeft, row.top, BarWidth, BarHeight});
        ScrollBarmoney[k]->hide();
        connect(ScrollBarmoney[k], &TScrollBar::userMoved, this,
                [this, k](int position) { ScrollBarmoneyChange(k, position); });

        const QString player = accessible::nameFromCaption(row.captionText);
        accessible::describe(Labelmoneyp[k], player + " money");
        accessible::describe(Labelnamep[k], player + " name");
        accessible::describe(ScrollBarmoney[k], player + " money");
        captions[k]->setBuddy(ScrollBarmoney[k]);
    }
    accessible::orderTabsByPlace(this);
}

void TMoneyPage::showScan() {
    ShowPlayers();
    for (TScrollBar* bar : ScrollBarmoney)
        bar->show();
}

void TMoneyPage::ShowPlayers() {
    for (int k = 0; k < Players; ++k)
        showPlayer(k);
}

void TMoneyPage::showPlayer(int k) {
    const std::optional<const TSaveRecord> r = document_.record(RecordKind::Player, k);
    const qint32 money = r ? player::money(*r) : 0;
    Labelmoneyp[k]->setText(r ? QString::number(money) : QString());
    Labelnamep[k]->setText(r ? player::name(*r) : QString());
    // At the money's thousands, clamped to the bar; the money told as it is, and marked where
    // the bar cannot show it.
    ScrollBarmoney[k]->setPositionFromCode(player::moneyPosition(money));
    ScrollBarmoney[k]->setHeldValue(money);
    ScrollBarmoney[k]->setHeldNote(r ? heldNote(RecordKind::Player, QStringLiteral("money"), *r)
                                     : QString());
    ScrollBarmoney[k]->setEnabled(r.has_value());
}

void TMoneyPage::showChange(RecordKind kind, int entry, const QStringList&, bool) {
    if (kind == RecordKind::Player) showPlayer(entry);
}

void TMoneyPage::ScrollBarmoneyChange(int k, int position) {
    // A scroll bar stores all four players' money: its own from the position, the others as
    // they are.
    store(actions::money(document_, k, position));
}

QList<QWidget*> TMoneyPage::storingControls() const {
    QList<QWidget*> controls; // the bars of players the save has
    for (int k = 0; k < Players; ++k)
        if (document_.record(RecordKind::Player, k)) controls.append(ScrollBarmoney[k]);
    return controls;
}
