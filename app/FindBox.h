#pragma once

#include "save/records/Fields.h"

#include <QDialog>

class FindResults;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;
class SaveDocument;

// Edit ▸ Find…: a box beside the window that lists, as the user types, the records of every
// kind whose label or a value they show contains the text, in any case. It stays open while
// the user works on the pages, and Escape closes it. Choosing a result (Enter, a double-click)
// asks the window to show its record; the arrow keys in the text move through the results.
// Where records of a kind the document keeps locked are found, the line under them says that
// they are shown, never written, and why.
class TFindBox : public QDialog {
    Q_OBJECT
public:
    TFindBox(const SaveDocument& document, QWidget* parent);

    QLineEdit* text() const { return text_; }
    QTableView* results() const { return results_; }
    FindResults* model() const { return model_; }
    // Shows the box with the focus in its text, which is selected: typing replaces it.
    void showFind();

signals:
    // The user chose the record found in `field` (nullptr: its label).
    void chosen(fields::RecordKind kind, int entry, const fields::Field* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);
    void showSummary();

    const SaveDocument& document_;
    FindResults* model_;
    QLineEdit* text_;
    QTableView* results_;
    QLabel* summary_;
};
