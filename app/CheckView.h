#pragma once

#include "save/records/Fields.h"

#include <QDialog>

class CheckResults;
class QLabel;
class QModelIndex;
class QTableView;
class SaveDocument;

// Edit ▸ Check…: a window beside the main one that lists the findings and notes of
// haventide-cli check on the loaded save, the same check (save/check/), with their count above
// them; one row each of kind, record, field and finding. It stays open while the user works on
// the pages, and its rows follow every edit, undo, reload and restored version while it is
// shown; Escape closes it. Choosing a row (Enter, a double-click) asks the window to show its
// record on its page, as Edit ▸ Find… does.
class TCheckView : public QDialog {
    Q_OBJECT
public:
    TCheckView(const SaveDocument& document, QWidget* parent);

    QLabel* count() const { return count_; }
    QTableView* rows() const { return rows_; }
    CheckResults* model() const { return model_; }
    // Shows the window beside the main one, its rows made for the save as it is, with the
    // focus in them.
    void showCheck();

signals:
    // The user chose the row of this record and field (entry -1: no record, the kind's page;
    // field nullptr: none).
    void chosen(fields::RecordKind kind, int entry, const fields::Field* field);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void choose(const QModelIndex& index);
    void showSummary();

    CheckResults* model_;
    QLabel* count_;
    QTableView* rows_;
    int currentRow_ = 0; // kept over a table made anew
};
