#pragma once

#include <QWidget>

class TOpenDialog;

// The "Levels" page: the game's settings file GAME.DAT edited as text.
class TLevelsPage : public QWidget {
    Q_OBJECT
public:
    TLevelsPage(TOpenDialog& dialog, QWidget* parent = nullptr);

private:
    TOpenDialog& OpenDialog2;
};
