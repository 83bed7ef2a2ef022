#pragma once

#include "save/SaveImage.h"
#include "save/SectionIndex.h"
#include "toolkit/OpenDialog.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class TEditorPage;
class TKontorPage;
class TShipPage;
class TShipyardPage;
class TCastlePage;
class TMoneyPage;
class TLevelsPage;
class TBuildingsPage;
class THelpPage;

// The main window: it owns the save image, the section index, the two file dialogs and the
// eight pages, and runs the commands Load, Save and Exit.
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

    const TSaveImage& image() const { return image_; }
    const TSectionIndex& index() const { return index_; }

    void FormCreate();
    void ButtonLoadClick();
    // The Load command on a file named at start, as if it had been chosen in the Load dialog:
    // the same messages and pages, and the dialog then starts from that file.
    void loadFromCommandLine(const QString& path);
    void saveClick();
    void ButtonExitClick();

private:
    void buildWindow();
    void buildPages();
    void wireHandlers();
    void loadFile(const QString& path); // the Load command once its file is chosen
    void scanAndShow();
    void resetPages();
    std::array<TEditorPage*, 6> editorPages() const;
    void tellMissingSections();

    TSaveImage image_;
    TSectionIndex index_{image_};
    TOpenDialog OpenDialog1;
    TOpenDialog OpenDialog2;
    // The first Save after each successful load keeps the file as it was as SAVE.bak.
    bool backupDue_ = false;
};
