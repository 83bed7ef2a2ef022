#pragma once

#include "pages/EditorPage.h"
#include "save/records/Player.h"

#include <array>

class QLabel;
class TScrollBar;

// The "Money" page: each player's money and name in a row of its own, the money set in
// thousands with a scroll bar.
class TMoneyPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;

    // Shows the four players of the loaded file; writes nothing. A file without all four
    // player records shows empty rows whose scroll bars do nothing.
    void ShowPlayers();
    // The user moved player k's money scroll bar (0 to 3); one handler for the four bars.
    // It stores all four players' money (actions::money).
    void ScrollBarmoneyChange(int k, int position);

    static constexpr int Players = player::Count;
    std::array<QLabel*, Players> captions{}; // Label25, Label36, Label37, Label38
    std::array<QLabel*, Players> Labelmoneyp{};
    std::array<QLabel*, Players> Labelnamep{};
    std::array<TScrollBar*, Players> ScrollBarmoney{};

protected:
    void build() override;
    std::optional<RecordKind> storedKind() const override { return RecordKind::Player; }
    QList<QWidget*> storingControls() const override;
    // The players of the save; the money scroll bars become visible and stay so.
    void showScan() override;

private:
    void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) override;
    void showPlayer(int k);
};
