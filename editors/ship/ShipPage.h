#pragma once

#include "app/toolkit/EditorPage.h"
#include "app/toolkit/Widgets.h"

// The "Ship" page.
class TShipPage : public TEditorPage {
    Q_OBJECT
public:
    TShipPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr);

    TPicker* picker() const { return ComboBox2; }
    void reset() override;

    TPicker* ComboBox2;
};
