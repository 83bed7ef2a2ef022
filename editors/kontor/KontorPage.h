/*
 * Declares an editor page built around one picker, which callers reach through picker(), with its
 * own reset().
 */
#pragma once

#include "app/toolkit/EditorPage.h"
#include "app/toolkit/Widgets.h"

// The "Kontor" page.
class TKontorPage : public TEditorPage {
    Q_OBJECT
public:
    TKontorPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr);

    TPicker* picker() const { return ComboBoxkontor; }
    void reset() override;

    TPicker* ComboBoxkontor;
};
