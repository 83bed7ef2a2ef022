/*
 * Builds the castle page, which holds one picker showing its prompt until entries are chosen;
 * reset() leaves that picker untouched.
 */
#include "editors/castle/CastlePage.h"

#include "app/toolkit/Layout.h"

namespace {
const QString Prompt = QStringLiteral("              Castle");
}

TCastlePage::TCastlePage(TSaveImage& image, TSectionIndex& index, QWidget* parent)
    : TEditorPage(image, index, parent) {
    ComboBoxcastle = layout::place(new TPicker, this, "ComboBoxcastle", {8, 296, 145, 24});
    ComboBoxcastle->setPrompt(Prompt);
}

void TCastlePage::reset() {}
