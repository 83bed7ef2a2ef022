#pragma once

#include "save/SaveDocument.h"
#include "toolkit/OpenDialog.h"

#include <QWidget>
#include <array>

class QAction;
class QDropEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TEditorPage;
class TKontorPage;
class TShipPage;
class TShipyardPage;
class TCastlePage;
class TMoneyPage;
class TLevelsPage;
class TBuildingsPage;
class THelpPage;

// The main window: it owns the save document, the two file dialogs and the eight pages, and
// runs the commands Load, Save, Exit, Undo and Redo.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    static const QString Caption;

    QTabWidget* TabbedNotebook1;
    QPushButton* ButtonLoad;
    QLabel* Labelstatus;
    QPushButton* save;
    QPushButton* ButtonExit;

    TKontorPage* kontorPage;
    TShipPage* shipPage;
    TShipyardPage* shipyardPage;
    TCastlePage* castlePage;
    TMoneyPage* moneyPage;
    TLevelsPage* levelsPage;
    TBuildingsPage* buildingsPage;
    THelpPage* helpPage;

    QAction* undoAction;
    QAction* redoAction;

    const SaveDocument& document() const { return document_; }
    const TSaveImage& image() const { return document_.image(); }
    const TSectionIndex& index() const { return document_.index(); }

    void FormCreate();
    void ButtonLoadClick();
    // The Load command on a file named at start or dropped on the window, as if it had been
    // chosen in the Load dialog: the same messages and pages, and the dialog then starts from
    // that file.
    void loadAsChosen(const QString& path);
    // A save dropped on the window is loaded the same way; a drop of anything that is not one
    // local file is refused without a word.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void saveClick();
    void ButtonExitClick();
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: one user action back or forward.
    void undoClick();
    void redoClick();

private:
    void buildWindow();
    void buildPages();
    void wireHandlers();
    void loadFile(const QString& path); // the Load command once its file is chosen
    void takeDrop(QDropEvent* event);
    void scanAndShow();
    void resetPages();
    std::array<TEditorPage*, 6> editorPages() const;
    void tellMissingSections();
    void buildHistoryActions();
    void showTitle();
    // A message box of a failed command, with the reason as its informative text.
    // `icon` a QMessageBox::Icon.
    void tellFailure(const QString& text, const QString& why, int icon = 0);
    QString whyNotSaved() const;
    // Says for a moment what was undone or redone.
    void tellInStatus(const QString& text);
    void clearToldStatus(); // a while after the last text told, if that still shows

    SaveDocument document_;
    TOpenDialog OpenDialog1;
    TOpenDialog OpenDialog2;
    QTimer* statusTimer_; // clears the status line a while after tellInStatus
    QString statusTold_;  // the text it told, as the status line shows it
};
