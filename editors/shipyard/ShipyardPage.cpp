/*
 * Builds the shipyard page with one picker, placed at a fixed position and showing its prompt;
 * reset() does nothing.
 */
#include "editors/shipyard/ShipyardPage.h"

#include "app/toolkit/Layout.h"

namespace {
const QString Prompt = QStringLiteral("Shipyard");
}

TShipyardPage::TShipyardPage(TSaveImage& image, TSectionIndex& index, QWidget* parent)
    : TEditorPage(image, index, parent) {
    ComboBoxshipyard = layout::place(new TPicker, this, "ComboBoxshipyard", {40, 216, 161, 24});
    ComboBoxshipyard->setPrompt(Prompt);
}

void TShipyardPage::reset() {}
