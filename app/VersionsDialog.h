#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class SaveDocument;

// File ▸ Versions…: the versions of the loaded save that the store of versions keeps, oldest
// first, with when each was kept, its size, the program that overwrote it and how many fields
// differ from the editor's save now; for the chosen one what differs, as the command line's
// diff tells it. Restore puts the chosen version into the editor as one step of the history,
// which Save then writes and Undo takes back.
class TVersionsDialog : public QDialog {
    Q_OBJECT
public:
    TVersionsDialog(SaveDocument& document, QWidget* parent);

    QTreeWidget* versionsList;
    QPlainTextEdit* versionChanges;
    QPushButton* restoreVersion;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showChosen();
    void restoreChosen();

    SaveDocument& document_;
};
