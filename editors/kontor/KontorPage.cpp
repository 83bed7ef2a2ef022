#include "editors/kontor/KontorPage.h"

#include "app/toolkit/Layout.h"

namespace {
const QString Prompt = QStringLiteral("        KONTOR");
}

TKontorPage::TKontorPage(TSaveImage& image, TSectionIndex& index, QWidget* parent)
    : TEditorPage(image, index, parent) {
    ComboBoxkontor = layout::place(new TPicker, this, "ComboBoxkontor", {121, 288, 128, 24});
    ComboBoxkontor->setPrompt(Prompt);
}

void TKontorPage::reset() { ComboBoxkontor->setPrompt(Prompt); }
