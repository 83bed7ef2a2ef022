#pragma once

#include "app/toolkit/EditorPage.h"
#include "app/toolkit/Widgets.h"

// The "Shipyard" page.
class TShipyardPage : public TEditorPage {
    Q_OBJECT
public:
    TShipyardPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr);

    TPicker* picker() const { return ComboBoxshipyard; }
    void reset() override;

    TPicker* ComboBoxshipyard;
};
