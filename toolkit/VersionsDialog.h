#pragma once

#include "save/versions/VersionStore.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The versions of one file as the store of versions keeps them (a save's for File ▸
// Versions…, GAME.DAT's for the Levels page), oldest first: when each was kept, its size, the
// program that overwrote it and how much differs from the editor's copy now; for the chosen
// one what differs. Restore puts the chosen version into the editor's copy, where Save writes
// it and Undo takes it back.
class TVersionsDialog : public QDialog {
    Q_OBJECT
public:
    // What differs between a version's bytes and the editor's copy: a short count for the
    // list ("same as now", a number) and the lines that tell it.
    struct Compared {
        QString count, lines;
    };
    struct Subject {
        std::function<QString()> realPath; // the file whose versions are listed
        std::function<Compared(const QByteArray& version)> compare;
        std::function<bool(const QByteArray& version, const QString& kept)> restore;
        std::function<bool()> mayRestore; // the editor's copy may be changed
    };
    TVersionsDialog(Subject subject, QWidget* parent);

    QTreeWidget* versionsList;
    QPlainTextEdit* versionChanges;
    QPushButton* restoreVersion;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showChosen();
    void restoreChosen();
    std::optional<QByteArray> chosenBytes(QString* refused = nullptr) const;

    Subject subject_;
};
