/*
 * Hands the parent to QWidget and keeps the dialog by reference, so the dialog must outlive the
 * page.
 */
#include "levels/LevelsPage.h"

#include "app/toolkit/OpenDialog.h"

TLevelsPage::TLevelsPage(TOpenDialog& dialog, QWidget* parent) : QWidget(parent), OpenDialog2(dialog) {}
