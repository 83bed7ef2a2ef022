#pragma once

#include "settings/SettingsTarget.h"
#include "toolkit/LazyPage.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TOpenDialog;
class TVersionsDialog;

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
    // Versions…: the versions kept of that file, compared with the memo; Restore puts the
    // chosen one's text into the memo, where Undo takes it back and Save Game.Dat writes it.
    void ButtonversionsClick();

    QPushButton* Buttonmissions = nullptr;
    QPushButton* Buttonsavegamedat = nullptr;
    QPushButton* Buttonversions = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void build() override;

private:
    // The GAME.DAT the page may write, as the store of versions names it; empty if none.
    QString targetFile() const;

    TOpenDialog& OpenDialog2;
    SettingsTarget target_;
    TVersionsDialog* versions_ = nullptr; // made when first asked for
};
