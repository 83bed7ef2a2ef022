#pragma once

#include "app/toolkit/EditorPage.h"
#include "app/toolkit/Widgets.h"
#include "editors/shipyard/YardRecord.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

// The "Shipyard" page: the kind of ship the chosen yard builds, its building progress and its
// wood. Every change is written into the save image at once.
class TShipyardPage : public TEditorPage {
    Q_OBJECT
public:
    TShipyardPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr);

    TPicker* picker() const { return ComboBoxshipyard; }
    // After a load: no yard is current, the editing controls are hidden and the gauges empty.
    void reset() override;

    // The user chose entry `entry` of the yard picker: it becomes the current yard, is shown
    // and can be edited.
    void ComboBoxshipyardChange(int entry);
    // Fills the page from the current yard; writes nothing.
    void ShowYard();
    // The user moved the progress scroll bar to `position`.
    void scrollbaryardChange(int position);
    // shipyardnoneClick … shipyardbigwarClick in one: the user checked the radio button of
    // row `row` of yard::ShipTypes.
    void shipyardShipTypeClick(int row);
    void ButtonwoodmaxClick();

    QGroupBox* shipyardbox;
    std::array<TRadioButton*, yard::ShipTypeCount> shipTypeButtons{}; // shipyardnone … shipyardbigwar
    TPicker* ComboBoxshipyard;
    QLabel* Label39;
    TGauge* yard_progress;
    TScrollBar* scrollbaryard;
    QGroupBox* GroupBox4;
    TGauge* Gaugeyardwood;
    QPushButton* Buttonwoodmax;

private:
    void showEditingControls(bool shown);
};
