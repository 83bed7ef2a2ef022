#include "editors/kontor/KontorPage.h"

#include "app/toolkit/ErrorReport.h"
#include "app/toolkit/Layout.h"
#include "editors/kontor/KontorRecord.h"
#include "image/SectionIndex.h"
#include "text/IntegerText.h"

using layout::place;
using Picker = TSectionIndex::Picker;

namespace {

const QString Prompt = QStringLiteral("        KONTOR");
const QString StartText = QStringLiteral("+++");

// The three columns of goods, and the rows 32 pixels apart.
constexpr int CaptionLeft[] = {16, 192, 384};
constexpr int BoxLeft[] = {105, 304, 496};
constexpr int BoxWidth[] = {32, 33, 33};
constexpr int BoxHeight = 24;
constexpr int FirstTop = 25, RowStep = 32;
constexpr int CaptionFont = 18;

constexpr int top(int row) { return FirstTop + RowStep * (row - 1); }

} // namespace

void TKontorPage::build() {
    const QFont captionFont = layout::font(CaptionFont);
    for (const goods::Good& g : goods::Table) {
        const int c = g.column - 1;
        const layout::Place captionPlace{CaptionLeft[c], top(g.row)};
        captions[g.slot] = layout::caption(this, g.captionLabel, QString::fromUtf8(g.caption), captionPlace, &captionFont);

        TEdit* box = place(new TEdit, this, g.editBox, {BoxLeft[c], top(g.row), BoxWidth[c], BoxHeight});
        // An amount of four digits (up to 2047) must show whole in a box 32 pixels wide:
        // the text may use the box's inner margins, the right one more than the left.
        box->setTextMargins(-2, 0, -4, 0);
        box->setTextFromCode(StartText);
        connect(box, &TEdit::enterPressed, this, [this, slot = g.slot] { labelKeyPress(slot); });
        boxes[g.slot] = box;
    }

    buttonkontormax = place(new QPushButton("-> All MAX <-"), this, "buttonkontormax", {352, 249, 81, 32});
    Buttonkontormin = place(new QPushButton("-> All MIN <-"), this, "Buttonkontormin", {448, 248, 81, 33});
    buttonkontormax->hide();
    Buttonkontormin->hide();
    connect(buttonkontormax, &QPushButton::clicked, this, &TKontorPage::buttonkontormaxClick);
    connect(Buttonkontormin, &QPushButton::clicked, this, &TKontorPage::ButtonkontorminClick);

    const layout::Place labelPlace{16, 288};
    Label1 = layout::caption(this, "Label1", "KONTOR :", labelPlace, &captionFont);

    ComboBoxkontor = place(new TPicker, this, "ComboBoxkontor", {121, 288, 128, 24});
    ComboBoxkontor->setPrompt(Prompt);
    connect(ComboBoxkontor, &TPicker::userChose, this, &TKontorPage::ComboBoxkontorChange);
}

void TKontorPage::showScan() { ComboBoxkontor->fill(index_.labels(Picker::Kontor), "SELECT"); }

void TKontorPage::resetControls() {
    setAllBoxes(QString());
    ComboBoxkontor->setPrompt(Prompt);
    buttonkontormax->hide();
    Buttonkontormin->hide();
}

std::optional<TSaveRecord> TKontorPage::currentKontor() {
    return kontor::record(image_, index_.current(Picker::Kontor));
}

void TKontorPage::setAllBoxes(const QString& text) {
    for (TEdit* box : boxes)
        box->setTextFromCode(text);
}

void TKontorPage::ComboBoxkontorChange(int entry) {
    if (entry < 0 || !index_.choose(Picker::Kontor, entry))
        return;
    buttonkontormax->show();
    Buttonkontormin->show();
    ShowKontor();
}

void TKontorPage::ShowKontor() {
    const std::optional<TSaveRecord> record = currentKontor();
    if (!record)
        return;
    for (int k = 0; k < goods::Count; ++k)
        boxes[k]->setTextFromCode(QString::number(kontor::amount(*record, k)));
}

void TKontorPage::WriteKontor() {
    // Before a save is loaded there is no record: the texts are still converted, so a box
    // that holds no number is reported as it would be, but nothing is stored.
    std::optional<TSaveRecord> record = currentKontor();
    for (int k : goods::CommitOrder) {
        const QString text = boxes[k]->text();
        if (record)
            kontor::WriteGoodsSlot(*record, goods::stockWordField(k), text);
        else
            integerFromText(text);
    }
}

void TKontorPage::labelKeyPress(int /*slot*/) {
    // Enter in any box stores all goods, not only the one of the box.
    errorreport::handled(this, [&] { WriteKontor(); });
}

void TKontorPage::buttonkontormaxClick() {
    setAllBoxes(QString::number(kontor::HighestAmount));
    errorreport::handled(this, [&] { WriteKontor(); });
}

void TKontorPage::ButtonkontorminClick() {
    setAllBoxes(QString::number(kontor::LowestAmount));
    errorreport::handled(this, [&] { WriteKontor(); });
}
