#pragma once

#include "app/toolkit/EditorPage.h"
#include "app/toolkit/Widgets.h"
#include "editors/ship/ShipRecord.h"
#include "image/SaveRecord.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>

// The "Ship" page: one ship at a time, its eight cargo places, cannons, energy, owner and
// class. Every change goes into the ship's record at once.
class TShipPage : public TEditorPage {
    Q_OBJECT
public:
    TShipPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr);

    TPicker* picker() const { return ComboBox2; }
    void reset() override;

    // Handlers of the user's actions.
    void ComboBox2Change(int entry);
    void cbCargoChange(int entry);
    void buttoncannonmaxClick();
    void ButtonenergymaxClick();
    // The click handlers of the owner buttons (owner_youClick, owner_p1Click, ...,
    // owner_piratClick) and of the class buttons (class_littletraderClick, ...,
    // class_piratshipClick): one routine each, bound to every button from its table; `row`
    // is the button's row. They run when the user checks a button that was not checked.
    void owner_Click(int row);
    void class_Click(int row);

    // Sets the page from the current ship record; writes nothing.
    void ShowShip();
    // Stores the cannon count and all eight cargo slots from the page's labels. The cannon
    // text is converted first: if it is no number, nothing is stored.
    void WriteShip();

    QGroupBox* GroupBox1;
    std::array<TRadioButton*, ship::CargoPlaces> RadioButton; // RadioButton1 ... 8
    std::array<QLabel*, ship::CargoPlaces> cargopos;          // cargopos1 ... 8
    TPicker* cbCargo;
    TPicker* ComboBox2;
    QGroupBox* GroupBox2;
    QLabel* cannon;
    QPushButton* buttoncannonmax;
    QGroupBox* GroupBox3;
    TGauge* Gaugeshipenergy;
    QPushButton* Buttonenergymax;
    QGroupBox* ownerbox;
    std::array<TRadioButton*, ship::Owners.size()> ownerButtons;
    QGroupBox* classbox;
    std::array<TRadioButton*, ship::Classes.size()> classButtons;

private:
    std::optional<TSaveRecord> currentShip();
    // The controls that change a ship: shown from the choice of a ship until the next load.
    std::array<QWidget*, 5> editingControls() const;
};
