#pragma once

#include "pages/EditorPage.h"
#include "save/records/Yard.h"
#include "toolkit/Widgets.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

// The "Shipyard" page: the kind of ship the chosen yard builds, its building progress and its
// wood. Every change is written into the save image at once.
class TShipyardPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;

    // The user chose entry `entry` of the yard picker: it becomes the current yard, is shown
    // and can be edited.
    void ComboBoxshipyardChange(int entry);
    // Fills the page from the current yard; writes nothing.
    void ShowYard();
    // The user moved the progress scroll bar to `position`.
    void scrollbaryardChange(int position);
    // The user checked the ship type button of row `row` of yard::ShipTypes; one handler for
    // the five buttons.
    void shipyardShipTypeClick(int row);
    void ButtonwoodmaxClick();

    TChoiceBox* shipyardbox = nullptr;
    std::array<TRadioButton*, yard::ShipTypeCount>
        shipTypeButtons{}; // shipyardnone … shipyardbigwar
    TPicker* ComboBoxshipyard = nullptr;
    QLabel* Label39 = nullptr;
    TGauge* yard_progress = nullptr;
    TScrollBar* scrollbaryard = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    TGauge* Gaugeyardwood = nullptr;
    QPushButton* Buttonwoodmax = nullptr;

protected:
    void build() override;
    std::optional<RecordKind> storedKind() const override { return RecordKind::Yard; }
    QList<QWidget*> storingControls() const override;
    // The yard picker offers the yards of the save, or says that it has none.
    void showScan() override;
    // After a load: no yard is current, the editing controls are hidden and the gauges empty.
    void resetControls() override;
    void showChosen() override;

private:
    void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) override;
    void showEditingControls(bool shown);
};
