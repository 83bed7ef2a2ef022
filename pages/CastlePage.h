#pragma once

#include "pages/EditorPage.h"
#include "save/records/Castle.h"
#include "toolkit/Widgets.h"

#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;

// The "Castle" page: the garrison of the chosen castle in eight areas (unit kind, training,
// ready flag) and its stocks of swords, muskets and cannons. Every change goes into the save
// at once.
class TCastlePage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;

    // The user chose entry `entry` of the castle picker: it becomes the current castle.
    void ComboBoxcastleChange(int entry);
    // Fills the page from the current castle; writes nothing.
    void ShowCastle();
    // The user chose unit kind `kind` in the unit picker: it goes into the checked area.
    void ComboBoxcastleunitChange(int kind);
    // The user moved the training scroll bar of area `area` (0 for area 1) to `position`; one
    // handler for the eight bars.
    void ScrollBartrainingChange(int area, int position);
    // The user clicked the ready box of area `area`; one handler for the eight boxes.
    void CheckBoxreadyClick(int area, bool checked);
    // The user clicked the "-> MAX <-" button of the arms stock in row `arms` of
    // castle::ArmsStocks; one handler for the three buttons.
    void ButtoncastlemaxClick(int arms);

    static constexpr int AreaCount = castle::AreaCount;
    static constexpr int ArmsCount = castle::ArmsCount;

    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label41 = nullptr;
    QLabel* Label42 = nullptr;
    QLabel* Label43 = nullptr;
    std::array<TRadioButton*, AreaCount> Buttoncastleunit{};
    std::array<QLabel*, AreaCount> Labelcastleunit{};
    std::array<TGauge*, AreaCount> Gaugetrainingprogress{};
    std::array<TScrollBar*, AreaCount> ScrollBartraining{};
    std::array<TCheckBox*, AreaCount> CheckBoxready{};
    TPicker* ComboBoxcastleunit = nullptr;
    TPicker* ComboBoxcastle = nullptr;
    std::array<QGroupBox*, ArmsCount> armsBoxes{};        // GroupBox6, GroupBox7, GroupBox8
    std::array<TGauge*, ArmsCount> armsGauges{};          // Gaugecastlesword, …musket, …cannon
    std::array<QPushButton*, ArmsCount> armsMaxButtons{}; // Buttoncastleswordmax, …

protected:
    void build() override;
    std::optional<RecordKind> storedKind() const override { return RecordKind::Castle; }
    QList<QWidget*> storingControls() const override;
    // The castle picker offers the castles of the save; no castle is chosen yet.
    void showScan() override;
    // After a load: no castle is current and nothing of the castle shown before stays on the
    // page; the checked area radio button stays checked.
    void resetControls() override;
    void showChosen() override;

private:
    // After the page's own training move the bar and gauge of that area show the user's
    // position, not the stored word's reading (37, where the word reads back as 35).
    void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) override;
    void buildArea(int area);
    void buildArms(int arms);
    void showGarrisonControls(bool shown);
    // Area `area`'s training as the record holds it: told by its bar and gauge, marked where it
    // reads beyond the bar; with `moveBar` the bar and gauge shown there too.
    void showTraining(int area, const TSaveRecord& r, bool moveBar);
    std::optional<int> checkedArea() const;
    std::optional<int> movedArea_; // the area whose bar the user is moving
};
