/*
 * Shows the castle picked in ComboBoxcastle and stores edits to its areas and arms stocks. A pick
 * goes to document_ through choose(), and ShowCastle() then fills the controls from the current
 * record. The edit handlers look up the chosen entry, do nothing if there is none, and otherwise
 * hand an action to store(). showChange() refreshes only the controls whose keys were stored, and
 * only for the castle on show. movedArea_ is set just while a bar's move is being stored, so that
 * showChange() can tell that bar from the others and leave it in place.
 */
#include "pages/CastlePage.h"

#include "save/Actions.h"
#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using layout::place;

namespace {

const QString Prompt = QStringLiteral("              Castle");
const QString UnitPrompt = QStringLiteral("                     Unit");
const QString MaxCaption = QStringLiteral("-> MAX <-");

// The controls of the eight castle areas, in the rows of castle::Areas. The caption without its
// colon names the area's controls for assistive technology ("Area 3 training").
struct AreaControls {
    const char* radioButton;
    const char* caption;
    const char* unitLabel;
    const char* gauge;
    const char* scrollBar;
    const char* checkBox;
};

constexpr AreaControls AreaRows[] = {
    {"Buttoncastleunit1", "Area 1 :", "Labelcastleunit1", "Gaugetrainingprogress1",
     "ScrollBartraining1", "CheckBoxready1"},
    {"Buttoncastleunit2", "Area 2 :", "Labelcastleunit2", "Gaugetrainingprogress2",
     "ScrollBartraining2", "CheckBoxready2"},
    {"Buttoncastleunit3", "Area 3 :", "Labelcastleunit3", "Gaugetrainingprogress3",
     "ScrollBartraining3", "CheckBoxready3"},
    {"Buttoncastleunit4", "Area 4 :", "Labelcastleunit4", "Gaugetrainingprogress4",
     "ScrollBartraining4", "CheckBoxready4"},
    {"Buttoncastleunit5", "Area 5 :", "Labelcastleunit5", "Gaugetrainingprogress5",
     "ScrollBartraining5", "CheckBoxready5"},
    {"Buttoncastleunit6", "Area 6 :", "Labelcastleunit6", "Gaugetrainingprogress6",
     "ScrollBartraining6", "CheckBoxready6"},
    {"Buttoncastleunit7", "Area 7 :", "Labelcastleunit7", "Gaugetrainingprogress7",
     "ScrollBartraining7", "CheckBoxready7"},
    {"Buttoncastleunit8", "Area 8 :", "Labelcastleunit8", "Gaugetrainingprogress8",
     "ScrollBartraining8", "CheckBoxready8"},
};
// buildArea() reads the row of every castle area by index, so a missing row would be read past the
// end of the table.
static_assert(std::size(AreaRows) == castle::AreaCount);

// The group boxes of the arms stocks, in the rows of castle::ArmsStocks, left to right. The
// caption names the stock's gauge ("Sword stock").
struct ArmsControls {
    const char* groupBox;
    const char* caption;
    const char* gauge;
    const char* maxButton;
    int left; // of the group box
};

constexpr ArmsControls ArmsRows[] = {
    {"GroupBox6", "Sword", "Gaugecastlesword", "Buttoncastleswordmax", 184},
    {"GroupBox7", "Musket", "Gaugecastlemusket", "Buttoncastlemusketmax", 312},
    {"GroupBox8", "Cannon", "Gaugecastlecannon", "Buttoncastlecannonmax", 440},
};
static_assert(std::size(ArmsRows) == castle::ArmsCount);

// The areas' rows in the "Castle" group box, area 1 at the top.
constexpr int FirstRowTop = 40, RowStep = 24, RowHeight = 17;
// Area is zero-based: area 0 is at 40 and area 7 at 40 + 24 * 7 = 208. That last row ends at 225,
// just above the unit picker at 233, so a larger step or another row needs the picker moved too.
constexpr int rowTop(int area) {
    return FirstRowTop + RowStep * area;
}
constexpr int RadioLeft = 8, RadioWidth = 73;
constexpr int UnitLeft = 80, UnitWidth = 161;
constexpr int GaugeLeft = 256, GaugeWidth = 121;
constexpr int BarLeft = 392, BarWidth = 113;
constexpr int ReadyLeft = 512, ReadyWidth = 17;

// The arms group boxes stand side by side below it.
constexpr int ArmsTop = 288, ArmsWidth = 97, ArmsHeight = 73;
// Both places are relative to the arms group box, not to the page, and must fit into its 97 by 73:
// the button ends at 8 + 81 = 89 across and 48 + 17 = 65 down.
constexpr layout::Place ArmsGaugePlace{8, 24, 81, 17};
constexpr layout::Place ArmsButtonPlace{8, 48, 81, 17};

} // namespace

// The order matters: GroupBox5 is the parent of the area rows and the unit picker, so it comes
// first, and the calls at the end work on controls that must already exist.
void TCastlePage::build() {
    GroupBox5 = place(new QGroupBox("Castle"), this, "GroupBox5", {8, 16, 545, 265});
    Label41 = layout::label(GroupBox5, "Label41", "Unit", {144, 16, 23, 16});
    Label42 = layout::label(GroupBox5, "Label42", "Training - Progress", {296, 16, 114, 16});
    Label43 = layout::label(GroupBox5, "Label43", "Ready", {496, 16, 41, 16});
    for (int area = 0; area < AreaCount; ++area)
        buildArea(area);

    ComboBoxcastleunit = place(new TPicker, GroupBox5, "ComboBoxcastleunit", {96, 233, 161, 24});
    ComboBoxcastleunit->fill(castle::unitKindNames(), UnitPrompt); // an item's index is its kind
    connect(ComboBoxcastleunit, &TPicker::userChose, this, &TCastlePage::ComboBoxcastleunitChange);
    accessible::describe(ComboBoxcastleunit, accessible::nameFromCaption(UnitPrompt),
                         "The unit for the checked area");

    ComboBoxcastle = place(new TPicker, this, "ComboBoxcastle", {8, 296, 145, 24});
    ComboBoxcastle->setPrompt(Prompt);
    connect(ComboBoxcastle, &TPicker::userChose, this, &TCastlePage::ComboBoxcastleChange);
    accessible::describe(ComboBoxcastle, accessible::nameFromCaption(Prompt),
                         "The castle this page shows");

    for (int arms = 0; arms < ArmsCount; ++arms)
        buildArms(arms);

    // Touches every area's bar and box and the unit picker, so it has to follow their creation.
    // They stay hidden until ShowCastle() meets a castle that is not a natives' one.
    showGarrisonControls(false);
    accessible::orderTabsByPlace(this);
}

// Builds one row of controls inside GroupBox5. The handlers capture the area by value, so each
// signal carries its own row number after the loop in build() has ended.
void TCastlePage::buildArea(int area) {
    const AreaControls& a = AreaRows[area];
    const int top = rowTop(area);
    Buttoncastleunit[area] = place(new TRadioButton(a.caption), GroupBox5, a.radioButton,
                                   {RadioLeft, top, RadioWidth, RowHeight});
    Labelcastleunit[area] =
        layout::label(GroupBox5, a.unitLabel, "", {UnitLeft, top, UnitWidth, RowHeight}, true);
    Gaugetrainingprogress[area] = place(new TGauge(castle::MostTraining), GroupBox5, a.gauge,
                                        {GaugeLeft, top, GaugeWidth, RowHeight});
    ScrollBartraining[area] = place(new TScrollBar(castle::MostTraining, castle::TrainingStep),
                                    GroupBox5, a.scrollBar, {BarLeft, top, BarWidth, RowHeight});
    CheckBoxready[area] =
        place(new TCheckBox, GroupBox5, a.checkBox, {ReadyLeft, top, ReadyWidth, RowHeight});
    // Checking an area radio button only chooses where the unit picker writes: no handler.
    connect(ScrollBartraining[area], &TScrollBar::userMoved, this,
            [this, area](int position) { ScrollBartrainingChange(area, position); });
    // Uses clicked because setChecked(), which ShowCastle() and resetControls() call, does not
    // emit it; showing a castle therefore stores nothing.
    connect(CheckBoxready[area], &TCheckBox::clicked, this,
            [this, area](bool checked) { CheckBoxreadyClick(area, checked); });

    const QString name = accessible::nameFromCaption(a.caption);
    accessible::describe(Buttoncastleunit[area], name, "The area that the unit picker fills");
    accessible::describe(Labelcastleunit[area], name + " unit");
    accessible::describe(Gaugetrainingprogress[area], name + " training");
    accessible::describe(ScrollBartraining[area], name + " training");
    accessible::describe(CheckBoxready[area], name + " ready");
}

// The group box is made first, as the gauge and the button are its children and are placed from
// its corner. For the sword stock the gauge so lands at 184 + 8 = 192 across and 288 + 24 = 312
// down on the page.
void TCastlePage::buildArms(int arms) {
    const ArmsControls& s = ArmsRows[arms];
    armsBoxes[arms] =
        place(new QGroupBox(s.caption), this, s.groupBox, {s.left, ArmsTop, ArmsWidth, ArmsHeight});
    armsGauges[arms] =
        place(new TGauge(castle::FullStock), armsBoxes[arms], s.gauge, ArmsGaugePlace);
    armsMaxButtons[arms] =
        place(new QPushButton(MaxCaption), armsBoxes[arms], s.maxButton, ArmsButtonPlace);
    connect(armsMaxButtons[arms], &QPushButton::clicked, this,
            [this, arms] { ButtoncastlemaxClick(arms); });

    const QString stock = QString::fromLatin1(s.caption) + " stock";
    accessible::describe(armsGauges[arms], stock);
    accessible::describe(armsMaxButtons[arms], stock + " of this castle to the maximum");
}

void TCastlePage::showScan() {
    ComboBoxcastle->fill(document_.index().labels(Picker::Castle), "SELECT");
}

// Empties what ShowCastle() fills and hides the garrison controls again. The area radio buttons
// are left alone, so an area checked before stays the target of the unit picker.
void TCastlePage::resetControls() {
    showGarrisonControls(false);
    for (int area = 0; area < AreaCount; ++area) {
        CheckBoxready[area]->setChecked(false);
        // Until a castle of this file is chosen, nothing of the one shown before stays.
        Labelcastleunit[area]->clear();
        ScrollBartraining[area]->setPositionFromCode(0);
        Gaugetrainingprogress[area]->setProgress(0);
        // The notes come from showTraining() and belong to one castle's record, so they must go
        // along with the values.
        ScrollBartraining[area]->setHeldNote({});
        Gaugetrainingprogress[area]->setHeldNote({});
    }
    ComboBoxcastleunit->setPrompt(UnitPrompt);
    for (TGauge* gauge : armsGauges)
        gauge->setProgress(0);
}

// Covers only the controls that edit the garrison. The unit labels, the training gauges, the radio
// buttons and the arms boxes remain visible for a natives' castle as well.
void TCastlePage::showGarrisonControls(bool shown) {
    for (int area = 0; area < AreaCount; ++area) {
        ScrollBartraining[area]->setVisible(shown);
        CheckBoxready[area]->setVisible(shown);
    }
    ComboBoxcastleunit->setVisible(shown);
}

// Gives the zero-based area of the first checked radio button, or nothing when none is checked;
// callers must handle that case, since the page checks none by itself.
std::optional<int> TCastlePage::checkedArea() const {
    for (int area = 0; area < AreaCount; ++area)
        if (Buttoncastleunit[area]->isChecked()) return area;
    return std::nullopt;
}

void TCastlePage::ComboBoxcastleChange(int entry) {
    // If the document does not accept the choice, the page goes on showing what it had.
    if (document_.choose(Picker::Castle, entry)) ShowCastle();
}

// Reads the whole castle again from the record, moving the training bars to their stored positions
// too. Without a current castle it leaves the page as it is.
void TCastlePage::ShowCastle() {
    const std::optional<const TSaveRecord> r = current(Picker::Castle);
    if (!r) return;
    // A natives' castle offers no garrison editing; its training is still shown.
    showGarrisonControls(!castle::isNativesCastle(*r));
    for (int area = 0; area < AreaCount; ++area) {
        Labelcastleunit[area]->setText(castle::unitName(*r, area));
        showTraining(area, *r, true);
        CheckBoxready[area]->setChecked(castle::isReady(*r, area));
    }
    for (int arms = 0; arms < ArmsCount; ++arms)
        armsGauges[arms]->setProgress(castle::stock(*r, arms));
}

void TCastlePage::showChange(RecordKind kind, int entry, const QStringList& keys, bool own) {
    // When no castle is chosen, currentEntry() is empty and compares unequal to any entry, so this
    // also returns then and the record below is read only for the chosen castle.
    if (kind != RecordKind::Castle || entry != currentEntry(Picker::Castle)) return;
    const std::optional<const TSaveRecord> r = current(Picker::Castle);
    // Only the controls of the stored fields: a training bar the user set elsewhere keeps its
    // position.
    const auto stored = [&](int area, const char* what) {
        // Keys count areas from one while the code counts from zero: area 2 with "training" asks
        // for "area3.training".
        return keys.contains(QStringLiteral("area%1.%2").arg(area + 1).arg(what));
    };
    for (int area = 0; area < AreaCount; ++area) {
        if (stored(area, "unit")) Labelcastleunit[area]->setText(castle::unitName(*r, area));
        // The bar stays put only if the change is the page's own and comes from that very bar. A
        // change from elsewhere, or to another area, moves the bar to the stored value.
        if (stored(area, "training")) showTraining(area, *r, !(own && movedArea_ == area));
        if (stored(area, "ready")) CheckBoxready[area]->setChecked(castle::isReady(*r, area));
    }
    for (int arms = 0; arms < ArmsCount; ++arms)
        if (keys.contains(QLatin1StringView(castle::ArmsStocks[arms].key)))
            armsGauges[arms]->setProgress(castle::stock(*r, arms));
    // The unit of area 1 is the one whose change makes the page ask again whether this is a
    // natives' castle, so the garrison controls may appear or vanish here.
    if (stored(0, "unit")) {
        showGarrisonControls(!castle::isNativesCastle(*r));
        // Whether the page stores training at all: the notes of every area tell it.
        for (int area = 0; area < AreaCount; ++area)
            showTraining(area, *r, false);
    }
}

// The picker's index is used directly as the unit kind, so anything outside 0 to UnitKindCount - 1
// is dropped before it reaches the record. With no area checked nothing is stored.
void TCastlePage::ComboBoxcastleunitChange(int kind) {
    const std::optional<int> entry = currentEntry(Picker::Castle);
    if (!entry || kind < 0 || kind >= castle::UnitKindCount) return;
    const std::optional<int> area = checkedArea();
    if (area) store(actions::castleUnit(document_, *entry, *area, kind));
    ShowCastle(); // also when no area was checked
}

void TCastlePage::ScrollBartrainingChange(int area, int position) {
    const std::optional<int> entry = currentEntry(Picker::Castle);
    if (!entry) return;
    // Must be set before store() and cleared after it. Left set, it would make showChange() hold
    // this bar still on a later change of the page's own that did not come from it.
    movedArea_ = area;
    store(actions::castleTraining(document_, *entry, area, position));
    movedArea_.reset();
    // The gauge follows the bar's position as the user left it, even where the save keeps another
    // value; the held value and the note then tell the difference.
    Gaugetrainingprogress[area]->setProgress(position);
    // Both still tell the training as the save holds it (37 is kept as 35).
    if (const std::optional<const TSaveRecord> r = current(Picker::Castle))
        showTraining(area, *r, false);
}

// With moveBar the bar and gauge take the stored position; without it they keep theirs and only
// learn the held value. The note is renewed either way, since it depends on the record and not on
// the bar.
void TCastlePage::showTraining(int area, const TSaveRecord& r, bool moveBar) {
    // The position read from the word, told as it is and shown clamped to the bar's 100.
    const int read = castle::trainingPosition(castle::storedTraining(r, area));
    if (moveBar) {
        ScrollBartraining[area]->showHeld(read);
        Gaugetrainingprogress[area]->setProgress(read);
    } else {
        ScrollBartraining[area]->setHeldValue(read);
        Gaugetrainingprogress[area]->setHeldValue(read);
    }
    const QString note =
        heldNote(RecordKind::Castle, QStringLiteral("area%1.training").arg(area + 1), r);
    ScrollBartraining[area]->setHeldNote(note);
    Gaugetrainingprogress[area]->setHeldNote(note);
}

// No redraw follows, because the box already shows the user's click. Without a chosen castle the
// click is not stored.
void TCastlePage::CheckBoxreadyClick(int area, bool checked) {
    if (const std::optional<int> entry = currentEntry(Picker::Castle))
        store(actions::castleReady(document_, *entry, area, checked));
}

void TCastlePage::ButtoncastlemaxClick(int arms) {
    const std::optional<int> entry = currentEntry(Picker::Castle);
    if (!entry) return; // no castle chosen since the load: nothing to set
    store(actions::castleFullStock(document_, *entry, arms));
    // Refreshes more than the one gauge: a training bar left at 37 while the save holds 35 is set
    // to the stored 35 as well.
    ShowCastle();
}

// Brings the picker and the page to the castle the document already has chosen. The handler is
// called directly, so the castle is shown whether or not showEntry() sends a signal.
void TCastlePage::showChosen() {
    if (const std::optional<int> entry = currentEntry(Picker::Castle)) {
        ComboBoxcastle->showEntry(*entry);
        ComboBoxcastleChange(*entry);
    }
}

// Lists the controls whose handlers call store(). The castle picker and the area radio buttons are
// left out, as they only select. Each array is copied into a list of QWidget pointers because its
// elements have a more specific type.
QList<QWidget*> TCastlePage::storingControls() const {
    QList<QWidget*> controls{ComboBoxcastleunit};
    controls.append(QList<QWidget*>(ScrollBartraining.begin(), ScrollBartraining.end()));
    controls.append(QList<QWidget*>(CheckBoxready.begin(), CheckBoxready.end()));
    controls.append(QList<QWidget*>(armsMaxButtons.begin(), armsMaxButtons.end()));
    return controls;
}
