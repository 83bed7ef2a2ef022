#pragma once

#include "settings/SettingsTarget.h"
#include "toolkit/LazyPage.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TOpenDialog;

// The "Levels" page: the game's settings file GAME.DAT edited by hand as text. The labels tell
// the one change it is for: the second value after "Volume" set to -579 enables all levels.
class TLevelsPage : public TLazyPage {
    Q_OBJECT
public:
    TLevelsPage(TOpenDialog& dialog, QWidget* parent = nullptr);

    // Load Game.Dat: asks for the file and shows its text in the memo.
    void ButtonmissionsClick();
    // Save Game.Dat: writes the memo to the file last confirmed in the dialog, without asking.
    void ButtonsavegamedatClick();

    QPushButton* Buttonmissions = nullptr;
    QPushButton* Buttonsavegamedat = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void build() override;

private:
    TOpenDialog& OpenDialog2;
    SettingsTarget target_;
};
