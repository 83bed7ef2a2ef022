#pragma once

#include "pages/EditorPage.h"
#include "save/records/Player.h"
#include "toolkit/Widgets.h"

#include <array>

class QLabel;

// The "Buildings" page: each player's name and a check box that lets the player build all
// buildings.
class TBuildingsPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;

    // Shows the four players' names and permissions; writes nothing. A file without all four
    // player records shows empty names and check boxes that do nothing.
    void ShowPlayers();
    // The user clicked player k's check box (0 to 3); one handler for the four boxes.
    void CheckBoxbuildingpClick(int k, bool checked);

    static constexpr int Players = player::Count;
    QLabel* Label40 = nullptr;
    std::array<QLabel*, Players> Labelplayer{};
    std::array<TCheckBox*, Players> CheckBoxbuildingp{};

protected:
    void build() override;
    std::optional<RecordKind> storedKind() const override { return RecordKind::Player; }
    QList<QWidget*> storingControls() const override;
    // The players of the save; the check boxes become visible and stay so.
    void showScan() override;

private:
    void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) override;
    void showPlayer(int k);
};
