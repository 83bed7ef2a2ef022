#pragma once

#include "save/SaveDocument.h"
#include "toolkit/OpenDialog.h"
#include "toolkit/VersionsDialog.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QDropEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class SaveWatch;
class UnsavedKeeper;
struct ReplayReport;
class TEditorPage;
class TKontorPage;
class TShipPage;
class TShipyardPage;
class TCastlePage;
class TMoneyPage;
class TLevelsPage;
class TBuildingsPage;
class THelpPage;
class TFindBox;
class TCheckView;

// The main window: it owns the save document, the two file dialogs and the eight pages, and
// runs the commands Load, Save, Exit, Undo and Redo. Its menu bar stands above the pages and
// calls the same commands as the buttons; every control keeps its designed place in the
// window's client area, `client`, which is 612 by 492 pixels when the window opens.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    static const QString Caption;

    QWidget* client;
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

    QMenu* fileMenu;
    QAction* loadAction;
    QMenu* recentMenu; // the saves loaded last, the newest first
    QAction* saveAction;
    QAction* versionsAction; // File ▸ Versions…, once a save is loaded
    QAction* exitAction;
    QMenu* editMenu;
    QAction* undoAction;
    QAction* redoAction;
    QAction* batchAction; // Edit ▸ Batch edit…, once a save that may be written is loaded
    // The bar shown when another program wrote the save while it holds unsaved edits.
    QToolBar* changedOnDisk;
    QPushButton* keepMyChanges;
    QPushButton* dropMyChanges;
    QPushButton* ignoreChange;

    QMenu* helpMenu;
    QAction* helpAction;
    QAction* aboutAction;
    QAction* aboutQtAction;

    const SaveDocument& document() const { return document_; }
    const TSaveImage& image() const { return document_.image(); }
    const TSectionIndex& index() const { return document_.index(); }

    void FormCreate();
    void ButtonLoadClick();
    // The Load command on a file named at start or dropped on the window, as if it had been
    // chosen in the Load dialog: the same messages and pages, and the dialog then starts from
    // that file.
    OpenProblem loadAsChosen(const QString& path);
    // One of the saves of Open Recent: loaded as if chosen; one that is gone is told and
    // dropped from the list.
    void loadRecent(const QString& path);
    // A save dropped on the window is loaded the same way; a drop of anything that is not one
    // local file is refused without a word.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void saveClick();
    void ButtonExitClick();
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: one user action back or forward.
    void undoClick();
    void redoClick();
    // Another program wrote the save: reloaded at once if nothing is unsaved, else the bar.
    void saveChangedOnDisk();
    void keepMyChangesClick();
    void dropMyChangesClick();
    void ignoreChangeClick();
    void helpClick(); // shows the HELP page
    // Edit ▸ Find…: the find box, made when first asked for; and the record chosen in it shown
    // on its page, chosen in the page's picker as the user chooses it there (entry -1: the
    // kind's page alone, its picker as it was).
    void findClick();
    void showFound(fields::RecordKind kind, int entry, const fields::Field* field);
    // Edit ▸ Check…: the check's window, made when first asked for; a row chosen in it is shown
    // as a record found is.
    void checkClick();
    void aboutClick();

private:
    void buildWindow();
    void buildPages();
    void wireHandlers();
    void buildMenus();
    void buildChangedOnDiskBar();
    void showChangedOnDiskBar(bool shown);
    // Loads the save again as the other program wrote it, keeping the chosen records; false
    // (nothing changed) where it cannot be read or holds no save.
    bool reloadAsWritten();
    // The same, with the edits since the load carried onto the new file; conflicts and what
    // could not be carried are told.
    bool reloadKeepingMyChanges();
    // After a load: unsaved work of an earlier run on this save, offered to be restored.
    void offerUnsavedWork();
    void tellReplay(const ReplayReport& report);
    void fillRecentMenu();
    void showHistoryTexts();
    // File ▸ Versions…: the loaded save's versions, compared with and restored into the
    // document.
    TVersionsDialog::Subject
    saveVersions(); // the Undo and Redo actions name the steps they would take
    // The Load command once its file is chosen: what the load found, when it could not open it.
    OpenProblem loadFile(const QString& path);
    void takeDrop(QDropEvent* event);
    void scanAndShow();
    void resetPages();
    // While the save has a kind whose records are shown, never written, the pages are taller by
    // the band of their layout bar (TLayoutBar::Room), and so is the window.
    void makeRoomForLayoutBars();
    std::array<TEditorPage*, 6> editorPages() const;
    void tellMissingSections();
    void showTitle();
    // A message box of a failed command, with the reason as its informative text.
    // `icon` a QMessageBox::Icon.
    void tellFailure(const QString& text, const QString& why, int icon = 0);
    QString whyNotSaved() const;
    // Says for a moment what was undone or redone.
    void tellInStatus(const QString& text);
    void clearToldStatus(); // a while after the last text told, if that still shows

    SaveDocument document_;
    SaveWatch* saveWatch_;
    // Ends before the document: it writes what is due of the document's work at its end.
    std::unique_ptr<UnsavedKeeper> unsavedKeeper_;
    TFindBox* findBox_ = nullptr;
    TCheckView* checkView_ = nullptr;
    TOpenDialog OpenDialog1;
    TOpenDialog OpenDialog2;
    QTimer* statusTimer_;   // clears the status line a while after tellInStatus
    int layoutBarRoom_ = 0; // the notebook's height beyond its designed one
    QString statusTold_;    // the text it told, as the status line shows it
};
