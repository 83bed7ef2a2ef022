/*
 * Lays out the page's widgets, fills them from the current ship and turns each user action into an
 * edit group handed to store(). Choosing a ship in ComboBox2 makes it current through
 * document_.choose; the handlers and ShowShip then look it up anew instead of keeping a copy.
 * Record data reaches the widgets through ShowShip alone, after a choice and again when showChange
 * names the ship on view. The editing controls stay hidden until a ship is chosen, and build must
 * have run before any other method touches a widget.
 */
#include "pages/ShipPage.h"

#include "save/Actions.h"
#include "save/records/Cargo.h"
#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

using layout::place;

namespace {

// The radio buttons of the owner and class boxes, in the rows of ship::Owners and
// ship::Classes; each button's caption is its row's name.
constexpr const char* OwnerButtons[] = {"owner_you", "owner_p1",     "owner_p2",
                                        "owner_p3",  "owner_trader", "owner_pirat"};
constexpr const char* ClassButtons[] = {"class_littletrader",  "class_bigtrader",
                                        "class_littlewarship", "class_bigwarship",
                                        "class_freetrader",    "class_piratship"};
// Buttons and table rows are matched by index alone. A row added without a widget name stops the
// build here, but the assertion compares only lengths: the order has to be kept by hand.
static_assert(std::size(OwnerButtons) == ship::Owners.size());
static_assert(std::size(ClassButtons) == ship::Classes.size());

const QString Prompt = QStringLiteral("              Ship");
const QString CargoPrompt = QStringLiteral("               Cargo");

// The cargo places stand one to a row in GroupBox1: button on the left, label beside it.
constexpr int CargoRowTop[ship::CargoPlaces] = {16, 41, 64, 89, 112, 137, 160, 185};
constexpr int CargoButtonLeft = 16, CargoButtonWidth = 113;
// The label begins 8 to the right of the button, which ends at 16 + 113 = 129, and itself ends at
// 137 + 208 = 345, inside the box's width of 376.
constexpr int CargoLabelLeft = 137, CargoLabelWidth = 208;
constexpr int RowHeight = 17;

// The owner and class buttons stand one under another in their boxes.
constexpr int ChoiceLeft = 8, ChoiceFirstTop = 24, ChoiceStep = 16;

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, layout::Place p) {
    return place(new QGroupBox(title), parent, name, p);
}

// Radio buttons of one box from the rows of their table, at least as wide as the box allows
// and never narrower than their caption.
template <typename Rows, typename Buttons, typename Handler>
void addChoices(QGroupBox* box, const Rows& rows, const char* const* names, Buttons& buttons,
                Handler handler) {
    for (int i = 0; i < int(rows.size()); ++i) {
        // In ownerbox, 129 wide, a button gets 129 - 2 * 8 = 113. The sixth one (i = 5) starts at
        // 24 + 16 * 5 = 104 and ends at 121, within the box's height of 153.
        const layout::Place p{ChoiceLeft, ChoiceFirstTop + ChoiceStep * i,
                              box->width() - 2 * ChoiceLeft, RowHeight};
        buttons[i] = place(new TRadioButton(rows[i].name), box, names[i], p);
        layout::fitCaption(buttons[i], p);
        // The handler and the row are captured by value because both are gone when the user
        // clicks. With the box as context object, the connection ends when the box is destroyed.
        QObject::connect(buttons[i], &TRadioButton::userChecked, box, [handler, i] { handler(i); });
    }
}

} // namespace

void TShipPage::build() {
    GroupBox1 = groupBox(this, "GroupBox1", QString(), {17, 8, 376, 241});
    accessible::describe(GroupBox1, "Cargo places");
    for (int k = 0; k < ship::CargoPlaces; ++k) {
        // Widget names count from 1 and the arrays from 0: k = 0 makes RadioButton1 and cargopos1.
        const QByteArray n = QByteArray::number(k + 1);
        const int top = CargoRowTop[k];
        const layout::Place buttonPlace{CargoButtonLeft, top, CargoButtonWidth, RowHeight};
        RadioButton[k] = place(new TRadioButton("Cargo-Place " + n), GroupBox1,
                               ("RadioButton" + n).constData(), buttonPlace);
        layout::fitCaption(RadioButton[k], buttonPlace);
        cargopos[k] = layout::valueLabel(GroupBox1, ("cargopos" + n).constData(), QString(),
                                         {CargoLabelLeft, top, CargoLabelWidth, RowHeight});
        accessible::describe(cargopos[k], "Cargo of place " + n);
    }
    cbCargo = place(new TPicker, GroupBox1, "cbCargo", {136, 208, 145, 24});
    cbCargo->fill(cargo::names(), CargoPrompt);
    connect(cbCargo, &TPicker::userChose, this, &TShipPage::cbCargoChange);
    accessible::describe(cbCargo, accessible::nameFromCaption(CargoPrompt),
                         "The cargo for the checked cargo place");

    // Only the prompt is set here; the entries depend on the loaded file and come with showScan.
    ComboBox2 = place(new TPicker, this, "ComboBox2", {17, 265, 144, 24});
    ComboBox2->setPrompt(Prompt);
    connect(ComboBox2, &TPicker::userChose, this, &TShipPage::ComboBox2Change);
    accessible::describe(ComboBox2, accessible::nameFromCaption(Prompt),
                         "The ship this page shows");

    GroupBox2 = groupBox(this, "GroupBox2", "Cannon", {174, 256, 115, 73});
    cannon = layout::label(GroupBox2, "cannon", QString(), {16, 16, 81, 16}, true);
    cannon->setAlignment(Qt::AlignCenter);
    buttoncannonmax =
        place(new QPushButton("-> MAX <-"), GroupBox2, "buttoncannonmax", {16, 40, 81, 25});
    connect(buttoncannonmax, &QPushButton::clicked, this, &TShipPage::buttoncannonmaxClick);
    accessible::describe(cannon, "Ship cannons");
    accessible::describe(buttoncannonmax, "Ship cannons to the maximum");

    GroupBox3 = groupBox(this, "GroupBox3", "Energy", {296, 256, 97, 73});
    // The gauge is built on ship::FullEnergy, the same constant that the button below stores
    // through actions::shipFullEnergy.
    Gaugeshipenergy =
        place(new TGauge(ship::FullEnergy), GroupBox3, "Gaugeshipenergy", {8, 16, 81, 17});
    Buttonenergymax =
        place(new QPushButton("-> MAX <-"), GroupBox3, "Buttonenergymax", {8, 40, 81, 25});
    connect(Buttonenergymax, &QPushButton::clicked, this, &TShipPage::ButtonenergymaxClick);
    accessible::describe(Gaugeshipenergy, "Ship energy");
    accessible::describe(Buttonenergymax, "Ship energy to the maximum");

    ownerbox = place(new TChoiceBox("Ship-Owner"), this, "ownerbox", {416, 8, 129, 153});
    addChoices(ownerbox, ship::Owners, OwnerButtons, ownerButtons,
               [this](int row) { owner_Click(row); });
    classbox = place(new TChoiceBox("Ship-Class"), this, "classbox", {416, 168, 137, 161});
    addChoices(classbox, ship::Classes, ClassButtons, classButtons,
               [this](int row) { class_Click(row); });

    // Has to follow the creation of all five controls: editingControls hands out the member
    // pointers as they are, and one not yet made would be null.
    for (QWidget* w : editingControls())
        w->hide();
    accessible::orderTabsByPlace(this);
}

// The eight cargo place buttons are left out because they only select where cbCargo stores, and
// ComboBox2 because it only selects the ship. The count of 5 is repeated in the header and in
// storingControls, so a new control means changing all three.
std::array<QWidget*, 5> TShipPage::editingControls() const {
    return {cbCargo, buttoncannonmax, Buttonenergymax, ownerbox, classbox};
}

// The entry number the picker reports goes unchanged to document_.choose, so the labels have to
// stay in the order of the index.
void TShipPage::showScan() {
    ComboBox2->fill(document_.index().labels(Picker::Ship), "SELECT");
}

void TShipPage::resetControls() {
    // The checks of the radio buttons and the cargo picker's text stay: they store nothing.
    for (QLabel* l : cargopos)
        l->clear();
    cannon->clear();
    Gaugeshipenergy->setProgress(0);
    for (QWidget* w : editingControls())
        w->hide();
    clearHeldNotes();
}

// ShowShip sets these same notes anew for each ship it shows, so they need clearing only when no
// ship takes the place of the last one.
void TShipPage::clearHeldNotes() {
    for (TValueLabel* l : cargopos)
        l->setHeldNote({});
    ownerbox->setHeldNote({});
    classbox->setHeldNote({});
}

void TShipPage::ComboBox2Change(int entry) {
    // A negative entry returns before the document is asked. When choose refuses, the page stays
    // as it was; when it succeeds, the ship is already current, which ShowShip below depends on.
    if (entry < 0 || !document_.choose(Picker::Ship, entry)) return;
    for (QWidget* w : editingControls())
        w->show();
    ShowShip();
}

void TShipPage::ShowShip() {
    const std::optional<const TSaveRecord> s = current(Picker::Ship);
    if (!s) return;
    // The arrays count from 0, the places and field keys of the record from 1: k = 7 reads place 8
    // and looks for the note of "cargo8".
    for (int k = 0; k < ship::CargoPlaces; ++k) {
        cargopos[k]->setText(ship::cargoName(*s, k + 1));
        cargopos[k]->setHeldNote(
            heldNote(RecordKind::Ship, QStringLiteral("cargo%1").arg(k + 1), *s));
    }
    cannon->setText(QString::number(ship::cannons(*s)));
    // A code outside the table checks no button, so no check of the ship shown before stays;
    // its box is marked.
    checkOneOrNone(ownerButtons, ship::ownerRow(*s));
    ownerbox->setHeldNote(heldNote(RecordKind::Ship, QStringLiteral("owner"), *s));
    checkOneOrNone(classButtons, ship::classRow(*s));
    classbox->setHeldNote(heldNote(RecordKind::Ship, QStringLiteral("class"), *s));
    Gaugeshipenergy->setProgress(ship::energy(*s));
}

// The changed keys and the origin of the change are ignored, as the whole record is read again.
// With no ship chosen, currentEntry is empty and equals no entry number, so nothing is drawn.
void TShipPage::showChange(RecordKind kind, int entry, const QStringList&, bool) {
    if (kind == RecordKind::Ship && entry == currentEntry(Picker::Ship)) ShowShip();
}

// The group is made only when a ship is current, so the actions always get an entry. The callers'
// lambdas may capture by reference because make runs before this returns.
template <typename MakeGroup> void TShipPage::storeShip(MakeGroup make) {
    if (const std::optional<int> entry = currentEntry(Picker::Ship)) store(make(*entry));
}

void TShipPage::cbCargoChange(int entry) {
    if (entry < 0) return;
    // With the third button checked the list is {3}. If none is checked it is empty, and the group
    // then holds just the cannon count and the cargo already there. The picker was filled from
    // cargo::names(), and its entry number is passed on as the cargo row.
    QList<int> places; // the checked places take the chosen cargo
    for (int k = 0; k < ship::CargoPlaces; ++k)
        if (RadioButton[k]->isChecked()) places.append(k + 1);
    storeShip([&](int s) { return actions::shipCargo(document_, s, places, entry); });
}

void TShipPage::buttoncannonmaxClick() {
    storeShip([&](int s) { return actions::shipMostCannons(document_, s); });
}

// Unlike the cannon button, this stores a single field and leaves the cargo places out of the
// group.
void TShipPage::ButtonenergymaxClick() {
    storeShip([&](int s) { return actions::shipFullEnergy(document_, s); });
}

void TShipPage::owner_Click(int row) {
    storeShip([&](int s) { return actions::shipOwner(document_, s, row); });
}

void TShipPage::class_Click(int row) {
    storeShip([&](int s) { return actions::shipClass(document_, s, row); });
}

// Brings the page to a ship that is current already. ComboBox2Change chooses it once more, which
// also makes the editing controls visible and fills the page.
void TShipPage::showChosen() {
    if (const std::optional<int> entry = currentEntry(Picker::Ship)) {
        ComboBox2->showEntry(*entry);
        ComboBox2Change(*entry);
    }
}

// The same five controls that are hidden while no ship is chosen, copied from the fixed array into
// the list type the base class asks for.
QList<QWidget*> TShipPage::storingControls() const {
    const std::array<QWidget*, 5> controls = editingControls();
    return {controls.begin(), controls.end()};
}
