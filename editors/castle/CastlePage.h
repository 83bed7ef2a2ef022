/*
 * Declares an editor page whose single control, a picker, is created in the constructor and handed
 * out by picker().
 */
#pragma once

#include "app/toolkit/EditorPage.h"
#include "app/toolkit/Widgets.h"

// The "Castle" page.
class TCastlePage : public TEditorPage {
    Q_OBJECT
public:
    TCastlePage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr);

    TPicker* picker() const { return ComboBoxcastle; }
    void reset() override;

    TPicker* ComboBoxcastle;
};
