#include "pages/KontorPage.h"

#include "save/Actions.h"
#include "save/records/Kontor.h"
#include "toolkit/Accessible.h"
#include "toolkit/ErrorReport.h"
#include "toolkit/Layout.h"

#include <algorithm>

using layout::place;

namespace {

// One row per good, in slot order: its edit box and caption and their place on the page. The
// caption without its colon names the box for assistive technology.
struct GoodsControls {
    goods::Slot slot;
    const char* editBox;      // shows and takes the amount
    const char* captionLabel; // the label to the left of the box
    const char* caption;      // UTF-8
    int column, row;          // counted from 1
};

constexpr GoodsControls GoodsRows[] = {
    {goods::Eisenerz, "labeleisenerz", "Label23", "Eisenerz :", 1, 3},
    {goods::Gold, "labelgold", "Label24", "Gold :", 1, 5},
    {goods::Wolle, "labelwolle", "Label19", "Wolle :", 3, 5},
    {goods::Zucker, "labelzucker", "Label20", "Zucker :", 3, 7},
    {goods::Tabak, "labeltabak", "Label21", "Tabak :", 3, 2},
    {goods::Schlachtvieh, "labelschlachtvieh", "Label22", "Schlachtvieh :", 2, 6},
    {goods::Korn, "labelkorn", "Label14", "Korn :", 2, 2},
    {goods::Mehl, "labelmehl", "Label15", "Mehl :", 2, 3},
    {goods::Eisen, "labeleisen", "Label16", "Eisen :", 1, 2},
    {goods::Schwerter, "labelschwerter", "Label17", "Schwerter :", 2, 8},
    {goods::Musketen, "labelmusketen", "Label18", "Musketen :", 2, 4},
    {goods::Kanonen, "labelkanonen", "Label8", "Kanonen :", 1, 8},
    {goods::Nahrung, "labelnahrung", "Label9", "Nahrung :", 2, 5},
    {goods::Tabakwaren, "labeltabakwaren", "Label10", "Tabakwaren :", 3, 3},
    {goods::Gewuerze, "labelgewuerze", "Label11", "Gew\u00fcrze : ", 1, 4},
    {goods::Kakao, "labelkakao", "Label12", "Kakao :", 1, 7},
    {goods::Alkohol, "labelalkohol", "Label13", "Alkohol :", 1, 1},
    {goods::Stoffe, "labelstoffe", "Label3", "Stoffe :", 3, 1},
    {goods::Kleidung, "labelkleidung", "Label4", "Kleidung :", 2, 1},
    {goods::Schmuck, "labelschmuk", "Label5", "Schmuck : ", 2, 7},
    {goods::Werkzeug, "labelwerkzeug", "Label6", "Werkzeug :", 3, 4},
    {goods::Holz, "labelholz", "Label7", "Holz :", 1, 6},
    {goods::Ziegel, "labelziegel", "Label2", "Ziegel :", 3, 6},
};

constexpr bool rowsInSlotOrder() {
    for (int k = 0; k < goods::Count; ++k)
        if (GoodsRows[k].slot != k) return false;
    return true;
}
static_assert(std::size(GoodsRows) == goods::Count && rowsInSlotOrder());

const QString Prompt = QStringLiteral("        KONTOR");
const QString StartText = QStringLiteral("+++");
const QString TypedMark = QStringLiteral("Typed, not stored yet: Enter stores it");

// The three columns of goods, and the rows 32 pixels apart.
constexpr int CaptionLeft[] = {16, 192, 384};
constexpr int BoxLeft[] = {105, 304, 496};
constexpr int BoxWidth[] = {32, 33, 33};
constexpr int BoxHeight = 24;
constexpr int FirstTop = 25, RowStep = 32;
constexpr int CaptionFont = 18;

constexpr int top(int row) {
    return FirstTop + RowStep * (row - 1);
}

} // namespace

void TKontorPage::build() {
    const QFont captionFont = layout::font(CaptionFont);
    for (const GoodsControls& g : GoodsRows) {
        const int c = g.column - 1;
        const layout::Place captionPlace{CaptionLeft[c], top(g.row)};
        const QString caption = QString::fromUtf8(g.caption);
        captions[g.slot] =
            layout::caption(this, g.captionLabel, caption, captionPlace, &captionFont);

        TEdit* box = place(new TEdit(kontor::EnteredCharacters), this, g.editBox,
                           {BoxLeft[c], top(g.row), BoxWidth[c], BoxHeight});
        // An amount of four digits (up to 2047) must show whole in a box 32 pixels wide:
        // the text may use the box's inner margins, the right one more than the left.
        box->setTextMargins(-2, 0, -4, 0);
        box->setTextFromCode(StartText);
        connect(box, &TEdit::enterPressed, this, [this, slot = g.slot] { labelKeyPress(slot); });
        connect(box, &TEdit::textEdited, this, [this, slot = g.slot] { markIfTyped(slot); });
        boxes[g.slot] = box;
        accessible::describe(box, accessible::nameFromCaption(caption));
        captions[g.slot]->setBuddy(box);
    }

    buttonkontormax =
        place(new QPushButton("-> All MAX <-"), this, "buttonkontormax", {352, 249, 81, 32});
    Buttonkontormin =
        place(new QPushButton("-> All MIN <-"), this, "Buttonkontormin", {448, 248, 81, 33});
    buttonkontormax->hide();
    Buttonkontormin->hide();
    connect(buttonkontormax, &QPushButton::clicked, this, &TKontorPage::buttonkontormaxClick);
    connect(Buttonkontormin, &QPushButton::clicked, this, &TKontorPage::ButtonkontorminClick);

    const layout::Place labelPlace{16, 288};
    Label1 = layout::caption(this, "Label1", "KONTOR :", labelPlace, &captionFont);

    ComboBoxkontor = place(new TPicker, this, "ComboBoxkontor", {121, 288, 128, 24});
    ComboBoxkontor->setPrompt(Prompt);
    connect(ComboBoxkontor, &TPicker::userChose, this, &TKontorPage::ComboBoxkontorChange);
    Label1->setBuddy(ComboBoxkontor);

    accessible::describe(ComboBoxkontor, "Town", "The town whose Kontor this page shows");
    accessible::describe(buttonkontormax, "All goods of this Kontor to the maximum");
    accessible::describe(Buttonkontormin, "All goods of this Kontor to the minimum");
    accessible::orderTabsByPlace(this);
}

void TKontorPage::showScan() {
    ComboBoxkontor->fill(document_.index().labels(Picker::Kontor), "SELECT");
}

void TKontorPage::resetControls() {
    setAllBoxes(QString());
    ComboBoxkontor->setPrompt(Prompt);
    buttonkontormax->hide();
    Buttonkontormin->hide();
}

void TKontorPage::setAllBoxes(const QString& text) {
    for (TEdit* box : boxes)
        box->setTextFromCode(text);
}

void TKontorPage::ComboBoxkontorChange(int entry) {
    if (entry < 0 || !document_.choose(Picker::Kontor, entry)) return;
    buttonkontormax->show();
    Buttonkontormin->show();
    ShowKontor();
}

void TKontorPage::ShowKontor() {
    const std::optional<const TSaveRecord> record = current(Picker::Kontor);
    if (!record) return;
    for (int k = 0; k < goods::Count; ++k)
        showGood(k, *record);
}

void TKontorPage::showGood(int slot, const TSaveRecord& record) {
    boxes[slot]->setTextFromCode(QString::number(kontor::amount(record, slot)));
    // A stock word that is no whole amount, or above 255: what Enter would store in its place.
    const std::optional<Unshown> held =
        fields::unshownOf(fields::catalogue(RecordKind::Kontor)[slot], record);
    boxes[slot]->setHeldNote(held ? held->text() : QString());
}

void TKontorPage::showChange(RecordKind kind, int entry, const QStringList& keys, bool) {
    if (kind != RecordKind::Kontor || entry != currentEntry(Picker::Kontor)) return;
    const std::optional<const TSaveRecord> record = current(Picker::Kontor);
    // Only the boxes of the stored goods: after a text that is no number, it and the boxes
    // after it keep what the user typed.
    for (const QString& key : keys)
        showGood(fields::indexInCatalogue(kind, fields::findField(kind, key)), *record);
}

void TKontorPage::markIfTyped(int slot) {
    TEdit* box = boxes[slot];
    // Before a Load there is no kontor a typed text could go to.
    const std::optional<const TSaveRecord> record = current(Picker::Kontor);
    const bool typed =
        record && box->isTyped() && box->text() != QString::number(kontor::amount(*record, slot));
    box->setMark(typed ? TypedMark : QString());
}

bool TKontorPage::hasTypedValues() const {
    return isBuilt() && std::ranges::any_of(boxes, &TEdit::isMarked);
}

bool TKontorPage::storeTypedValues() {
    return storeGoods();
}

bool TKontorPage::storeGoods() {
    kontor::GoodsTexts texts;
    for (int k = 0; k < goods::Count; ++k)
        texts[k] = boxes[k]->text();
    const kontor::EnteredGoods entered = kontor::enteredGoods(texts);
    bool stored = false;
    // Without a kontor (nothing loaded yet) the texts are still converted and a bad one told.
    if (const std::optional<int> entry = currentEntry(Picker::Kontor))
        stored = store(actions::kontorEnter(document_, *entry, entered));
    if (entered.stop) errorreport::show(this, entered.stop->message());
    return stored && !entered.stop;
}

void TKontorPage::storeAll(qint32 amount) {
    // The buttons are shown once a kontor is chosen.
    if (const std::optional<int> entry = currentEntry(Picker::Kontor))
        store(actions::kontorAll(document_, *entry, amount));
}

void TKontorPage::labelKeyPress(int /*slot*/) {
    // Enter in any box stores all goods, not only the one of the box.
    storeGoods();
}

void TKontorPage::buttonkontormaxClick() {
    storeAll(kontor::HighestAmount);
}

void TKontorPage::ButtonkontorminClick() {
    storeAll(kontor::LowestAmount);
}

void TKontorPage::showChosen() {
    if (const std::optional<int> entry = currentEntry(Picker::Kontor)) {
        ComboBoxkontor->showEntry(*entry);
        ComboBoxkontorChange(*entry);
    }
}

QList<QWidget*> TKontorPage::storingControls() const {
    QList<QWidget*> controls(boxes.begin(), boxes.end());
    return controls << buttonkontormax << Buttonkontormin;
}
