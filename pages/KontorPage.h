#pragma once

#include "pages/EditorPage.h"
#include "save/index/SaveRecord.h"
#include "save/records/Goods.h"
#include "toolkit/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>

// The "Kontor" page: the stock of one town's trading office, one edit box per good. Enter in
// any box stores all 23 amounts; the two buttons set all of them to 255 or to 0 and store them.
class TKontorPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;

    // Handlers of the user's actions.
    void ComboBoxkontorChange(int entry);
    // Enter in the goods box of `slot`; one handler for the 23 boxes. The boxes report only
    // Enter; other keys are typed as usual.
    void labelKeyPress(int slot);
    void buttonkontormaxClick();
    void ButtonkontorminClick();

    // Fills the 23 boxes from the current kontor record; writes nothing.
    void ShowKontor();

    // A box holds a text the user typed that differs from the stored amount; such a box is
    // marked until Enter stores it or the kontor is shown again.
    bool hasTypedValues() const;
    // Stores the 23 boxes as Enter does, one step; false where a text was no number (reported,
    // the goods before it stored) or nothing could be stored.
    bool storeTypedValues();

    std::array<QLabel*, goods::Count> captions{}; // Label23, Label24, ... in slot order
    std::array<TEdit*, goods::Count> boxes{};     // labeleisenerz, labelgold, ... in slot order
    QPushButton* buttonkontormax = nullptr;
    QPushButton* Buttonkontormin = nullptr;
    QLabel* Label1 = nullptr;
    TPicker* ComboBoxkontor = nullptr;

protected:
    void build() override;
    std::optional<RecordKind> storedKind() const override { return RecordKind::Kontor; }
    QList<QWidget*> storingControls() const override;
    // The kontor picker offers the towns of the save; no kontor is chosen yet.
    void showScan() override;
    void resetControls() override;
    void showChosen() override;

private:
    void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) override;
    void setAllBoxes(const QString& text);
    // The box of `slot` shows the record's amount, marked where the save holds it otherwise.
    void showGood(int slot, const TSaveRecord& record);
    // Marks the box of `slot` if the user typed a text there that differs from the stored one.
    void markIfTyped(int slot);
    // Stores the numbers of the 23 boxes (kontor::enteredGoods); a text that is no number is
    // reported, with the goods before it in commit order stored; the document's notice shows
    // the stored ones again, which ends their marks. False if not all 23 were stored.
    bool storeGoods();
    void storeAll(qint32 amount);
};
