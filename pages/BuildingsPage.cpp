/*
 * Shows each player's name beside a check box for the right to build everything, and stores a
 * click in that player's record. build() creates the rows with hidden boxes, and showScan() fills
 * them from document_ and reveals them. A click passes through actions::mayBuildAll() to store(),
 * while showChange() redraws the row of a changed player record. The row index k is also the
 * record's entry number, so the table, the control arrays and the records must keep the same
 * order.
 */
#include "pages/BuildingsPage.h"

#include "save/Actions.h"
#include "save/records/Player.h"
#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

#include <QLabel>

using layout::place;

namespace {

// One row per player, top to bottom. The check box's caption names the row's controls for
// assistive technology ("Player 3 may build all buildings").
struct BuildingsRow {
    const char* nameLabel;
    const char* checkBox;
    const char* checkBoxText;
    int top;
};

constexpr BuildingsRow BuildingsRows[] = {
    {"Labelplayer1", "CheckBoxbuildingp1", "Player 1", 112},
    {"Labelplayer2", "CheckBoxbuildingp2", "Player 2", 160},
    {"Labelplayer3", "CheckBoxbuildingp3", "Player 3", 208},
    {"Labelplayer4", "CheckBoxbuildingp4", "Player 4", 256},
};
// build() indexes the table with each k below Players, so a table of another length must not
// compile.
static_assert(std::size(BuildingsRows) == TBuildingsPage::Players);

constexpr layout::Place TitlePlace{160, 40};
constexpr int TitleFont = 20;
constexpr int NameLeft = 104, NameWidth = 153;
constexpr int CheckLeft = 296, CheckWidth = 97;
constexpr int RowHeight = 17;

} // namespace

void TBuildingsPage::build() {
    const QFont titleFont = layout::font(TitleFont);
    Label40 =
        layout::caption(this, "Label40", "All buildings can be build", TitlePlace, &titleFont);
    for (int k = 0; k < Players; ++k) {
        const BuildingsRow& row = BuildingsRows[k];
        Labelplayer[k] =
            layout::label(this, row.nameLabel, "", {NameLeft, row.top, NameWidth, RowHeight}, true);
        CheckBoxbuildingp[k] = place(new TCheckBox(row.checkBoxText), this, row.checkBox,
                                     {CheckLeft, row.top, CheckWidth, RowHeight});
        CheckBoxbuildingp[k]->hide();
        // Qt emits clicked for a click but not for setChecked(), so showPlayer() can set the box
        // without storing anything.
        connect(CheckBoxbuildingp[k], &TCheckBox::clicked, this,
                [this, k](bool checked) { CheckBoxbuildingpClick(k, checked); });

        const QString player = QString::fromLatin1(row.checkBoxText);
        accessible::describe(Labelplayer[k], player + " name");
        accessible::describe(CheckBoxbuildingp[k], player + " may build all buildings");
    }
    // Runs last, because the tab order is worked out from the controls already placed.
    accessible::orderTabsByPlace(this);
}

void TBuildingsPage::showScan() {
    ShowPlayers();
    for (TCheckBox* box : CheckBoxbuildingp)
        box->show();
}

void TBuildingsPage::ShowPlayers() {
    for (int k = 0; k < Players; ++k)
        showPlayer(k);
}

// A missing record gives an empty name and a cleared, disabled box, so nothing of an earlier file
// stays in the row. The test of r before mayBuildAll() also keeps an empty optional from being
// dereferenced.
void TBuildingsPage::showPlayer(int k) {
    const std::optional<const TSaveRecord> r = document_.record(RecordKind::Player, k);
    Labelplayer[k]->setText(r ? player::name(*r) : QString());
    CheckBoxbuildingp[k]->setChecked(r && player::mayBuildAll(*r));
    CheckBoxbuildingp[k]->setEnabled(r.has_value());
}

// Changes to other kinds of record are ignored, and for a player one row is enough because entry
// and row number are the same.
void TBuildingsPage::showChange(RecordKind kind, int entry, const QStringList&, bool) {
    if (kind == RecordKind::Player) showPlayer(entry);
}

void TBuildingsPage::CheckBoxbuildingpClick(int k, bool checked) {
    // All eight bytes, whatever they held.
    store(actions::mayBuildAll(document_, k, checked));
}

QList<QWidget*> TBuildingsPage::storingControls() const {
    QList<QWidget*> controls; // the boxes of players the save has
    for (int k = 0; k < Players; ++k)
        if (document_.record(RecordKind::Player, k)) controls.append(CheckBoxbuildingp[k]);
    return controls;
}
