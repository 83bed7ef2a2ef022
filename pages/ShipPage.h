#pragma once

#include "pages/EditorPage.h"
#include "save/index/SaveRecord.h"
#include "save/records/Ship.h"
#include "toolkit/Widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>

// The "Ship" page: one ship at a time, its eight cargo places, cannons, energy, owner and
// class. Every change goes into the ship's record at once; a cargo choice and the cannon
// button store the cannon count and all eight cargo places.
class TShipPage : public TEditorPage {
    Q_OBJECT
public:
    using TEditorPage::TEditorPage;

    // Handlers of the user's actions.
    void ComboBox2Change(int entry);
    void cbCargoChange(int entry);
    void buttoncannonmaxClick();
    void ButtonenergymaxClick();
    // The user checked the owner or class button of `row` (of ship::Owners, ship::Classes)
    // that was not checked; one handler for each box of buttons.
    void owner_Click(int row);
    void class_Click(int row);

    // Sets the page from the current ship record; writes nothing.
    void ShowShip();

    QGroupBox* GroupBox1 = nullptr;
    std::array<TRadioButton*, ship::CargoPlaces> RadioButton{}; // RadioButton1 ... 8
    std::array<TValueLabel*, ship::CargoPlaces> cargopos{};     // cargopos1 ... 8
    TPicker* cbCargo = nullptr;
    TPicker* ComboBox2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* cannon = nullptr;
    QPushButton* buttoncannonmax = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TGauge* Gaugeshipenergy = nullptr;
    QPushButton* Buttonenergymax = nullptr;
    TChoiceBox* ownerbox = nullptr;
    std::array<TRadioButton*, ship::Owners.size()> ownerButtons{};
    TChoiceBox* classbox = nullptr;
    std::array<TRadioButton*, ship::Classes.size()> classButtons{};

protected:
    void build() override;
    std::optional<RecordKind> storedKind() const override { return RecordKind::Ship; }
    QList<QWidget*> storingControls() const override;
    // The ship picker offers the ships of the save; no ship is chosen yet.
    void showScan() override;
    void resetControls() override;
    void showChosen() override;

private:
    void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) override;
    // Stores a group of the current ship, if one is chosen.
    template <typename MakeGroup> void storeShip(MakeGroup make);
    // The controls that change a ship: shown from the choice of a ship until the next load.
    std::array<QWidget*, 5> editingControls() const;
    // Takes the held marks away: no ship is shown.
    void clearHeldNotes();
};
