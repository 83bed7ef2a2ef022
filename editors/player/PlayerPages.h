#pragma once

#include "app/toolkit/EditorPage.h"

// The "Money" page: each player's money and name.
class TMoneyPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;
    // Shows the four players of the loaded file; writes nothing.
    void ShowPlayers() {}
    // Makes the money scroll bars visible after the first successful load.
    void reveal() {}
};

// The "Buildings" page: each player's permission to build all buildings.
class TBuildingsPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;
    void ShowPlayers() {}
    void reveal() {}
};
