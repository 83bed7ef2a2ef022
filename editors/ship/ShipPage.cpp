/*
 * Builds the ship page with one picker that shows its prompt; reset() changes nothing on the page
 * or in the image.
 */
#include "editors/ship/ShipPage.h"

#include "app/toolkit/Layout.h"

namespace {
const QString Prompt = QStringLiteral("              Ship");
}

TShipPage::TShipPage(TSaveImage& image, TSectionIndex& index, QWidget* parent)
    : TEditorPage(image, index, parent) {
    ComboBox2 = layout::place(new TPicker, this, "ComboBox2", {17, 265, 144, 24});
    ComboBox2->setPrompt(Prompt);
}

void TShipPage::reset() {}
