/*
 * Builds the page's widgets, shows the current shipyard in them and sends each edit as a group to
 * store(). A choice in ComboBoxshipyard makes a yard current, ShowYard fills the widgets from its
 * record, and only then do the editing controls appear. The three edit handlers look the current
 * entry up each time and do nothing without one. They leave the gauges alone: those are drawn by
 * ShowYard, which showChange calls when the yard on view has changed.
 */
#include "pages/ShipyardPage.h"

#include "save/Actions.h"
#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using layout::place;

namespace {

const QString Prompt = QStringLiteral("Shipyard");
const QString MaxCaption = QStringLiteral("-> MAX <-");

// The ship type radio buttons, in the rows of yard::ShipTypes; each caption is its row's name.
constexpr const char* ShipTypeButtons[] = {"shipyardnone", "shipyardlittletrader",
                                           "shipyardbigtrader", "shipyardlittlewar",
                                           "shipyardbigwar"};
// Each button takes its caption from the table row with its own index, so both lists need the same
// length and the same order; only the length is checked here.
static_assert(std::size(ShipTypeButtons) == yard::ShipTypeCount);

// The ship type radio buttons stand one below the other in their group box.
constexpr int ShipTypeLeft = 16, ShipTypeFirstTop = 24, ShipTypeRowStep = 24;
constexpr int ShipTypeWidth = 113, ShipTypeHeight = 17;

constexpr layout::Place ProgressCaptionPlace{304, 24, 154, 25};
constexpr int ProgressCaptionFont = 20;

} // namespace

void TShipyardPage::build() {
    shipyardbox = place(new TChoiceBox("Ship"), this, "shipyardbox", {40, 24, 161, 153});
    for (int row = 0; row < yard::ShipTypeCount; ++row) {
        const yard::ShipType& type = yard::ShipTypes[row];
        // The last of the five buttons (row = 4) starts at 24 + 24 * 4 = 120 and ends at 137,
        // inside the box's height of 153.
        shipTypeButtons[row] = place(new TRadioButton(type.name), shipyardbox, ShipTypeButtons[row],
                                     {ShipTypeLeft, ShipTypeFirstTop + ShipTypeRowStep * row,
                                      ShipTypeWidth, ShipTypeHeight});
        // The row is captured by value, since the loop variable no longer exists when a button is
        // clicked.
        connect(shipTypeButtons[row], &TRadioButton::userChecked, this,
                [this, row] { shipyardShipTypeClick(row); });
    }

    ComboBoxshipyard = place(new TPicker, this, "ComboBoxshipyard", {40, 216, 161, 24});
    ComboBoxshipyard->setPrompt(Prompt);
    connect(ComboBoxshipyard, &TPicker::userChose, this, &TShipyardPage::ComboBoxshipyardChange);
    accessible::describe(ComboBoxshipyard, accessible::nameFromCaption(Prompt),
                         "The shipyard this page shows");

    const QFont captionFont = layout::font(ProgressCaptionFont);
    Label39 =
        layout::caption(this, "Label39", "Building-Progress", ProgressCaptionPlace, &captionFont);
    // Gauge and scroll bar are both built on yard::MostProgress, so one progress value stands for
    // the same share of each.
    yard_progress =
        place(new TGauge(yard::MostProgress), this, "yard_progress", {240, 64, 289, 25});
    scrollbaryard =
        place(new TScrollBar(yard::MostProgress, 1), this, "scrollbaryard", {240, 104, 289, 20});
    connect(scrollbaryard, &TScrollBar::userMoved, this, &TShipyardPage::scrollbaryardChange);
    // Has to come after scrollbaryard is created, because the label keeps the pointer it is given
    // here.
    Label39->setBuddy(scrollbaryard);
    const QString progress = QStringLiteral("Building progress");
    accessible::describe(yard_progress, progress);
    accessible::describe(scrollbaryard, progress);

    GroupBox4 = place(new QGroupBox("Wood"), this, "GroupBox4", {240, 208, 105, 97});
    Gaugeyardwood = place(new TGauge(yard::FullWood), GroupBox4, "Gaugeyardwood", {16, 24, 73, 17});
    Buttonwoodmax =
        place(new QPushButton(MaxCaption), GroupBox4, "Buttonwoodmax", {16, 56, 75, 25});
    connect(Buttonwoodmax, &QPushButton::clicked, this, &TShipyardPage::ButtonwoodmaxClick);
    accessible::describe(Gaugeyardwood, "Shipyard wood");
    accessible::describe(Buttonwoodmax, "Wood of this shipyard to the maximum");

    // Runs once the three controls exist; it calls setVisible on each of them.
    showEditingControls(false);
    accessible::orderTabsByPlace(this);
}

// A save without a shipyard gets an empty list and a text saying so, which keeps the picker from
// inviting a choice that cannot be made.
void TShipyardPage::showScan() {
    if (document_.index().hasShipyard())
        ComboBoxshipyard->fill(document_.index().labels(Picker::Yard), "SELECT");
    else
        ComboBoxshipyard->fill({}, "No Shipyard");
}

// The checks of the ship type buttons are not reset. Their box is hidden from here on, and
// ShowYard sets them before it is seen again.
void TShipyardPage::resetControls() {
    showEditingControls(false);
    scrollbaryard->setPositionFromCode(0);
    yard_progress->setProgress(0);
    Gaugeyardwood->setProgress(0);
    shipyardbox->setHeldNote({});
}

void TShipyardPage::showEditingControls(bool shown) {
    // The casts give the braced list one element type; three different pointer types would not
    // compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(shipyardbox), static_cast<QWidget*>(scrollbaryard),
                       static_cast<QWidget*>(Buttonwoodmax)})
        w->setVisible(shown);
}

void TShipyardPage::ComboBoxshipyardChange(int entry) {
    if (!document_.choose(Picker::Yard, entry))
        return; // no entry chosen, or none to choose: the file has no shipyard
    // The widgets are filled while the controls are still hidden after a load, so the values of
    // the yard shown before do not appear. The yard is current by now, as ShowYard requires.
    ShowYard();
    showEditingControls(true);
}

void TShipyardPage::ShowYard() {
    const std::optional<const TSaveRecord> r = current(Picker::Yard);
    if (!r) return;
    // A code without a button checks none, so no check is left from the yard shown before.
    checkOneOrNone(shipTypeButtons, yard::shipTypeRow(*r));
    shipyardbox->setHeldNote(heldNote(RecordKind::Yard, QStringLiteral("type"), *r));
    // Read once and given to both the scroll bar and the gauge, so the two show the same stored
    // value.
    const quint16 progress = yard::progress(*r);
    scrollbaryard->showHeld(progress);
    yard_progress->setProgress(progress);
    Gaugeyardwood->setProgress(yard::wood(*r));
}

// Any change to the yard on view draws the whole page again, whichever keys changed. While no yard
// is current, the empty currentEntry matches no entry.
void TShipyardPage::showChange(RecordKind kind, int entry, const QStringList&, bool) {
    if (kind == RecordKind::Yard && entry == currentEntry(Picker::Yard)) ShowYard();
}

void TShipyardPage::scrollbaryardChange(int position) {
    // This runs for each move of the bar. The groups of yardProgress carry a merge key, so a drag
    // ends up as one step instead of many.
    if (const std::optional<int> entry = currentEntry(Picker::Yard))
        store(actions::yardProgress(document_, *entry, position));
}

void TShipyardPage::shipyardShipTypeClick(int row) {
    if (const std::optional<int> entry = currentEntry(Picker::Yard))
        store(actions::yardShipType(document_, *entry, row));
}

void TShipyardPage::ButtonwoodmaxClick() {
    if (const std::optional<int> entry = currentEntry(Picker::Yard))
        store(actions::yardFullWood(document_, *entry));
}

// Picker and page are set in turn: showEntry puts the current yard into the picker, and the call
// after it fills the page and shows the editing controls.
void TShipyardPage::showChosen() {
    if (const std::optional<int> entry = currentEntry(Picker::Yard)) {
        ComboBoxshipyard->showEntry(*entry);
        ComboBoxshipyardChange(*entry);
    }
}

QList<QWidget*> TShipyardPage::storingControls() const {
    // The same three controls that showEditingControls shows and hides; a new editing control
    // belongs in both places.
    return {shipyardbox, scrollbaryard, Buttonwoodmax};
}
