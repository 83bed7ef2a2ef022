#pragma once

#include "save/SaveDocument.h"
#include "save/batch/Batch.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

// Edit ▸ Batch edit…: many records changed at once by the assignments of haventide-cli set,
// one a line. The text is planned as it is typed, after a short pause (save/batch): what it
// would change, field by field as the pages show them, the lines that cannot be stored and the
// values stored changed. Apply stores the plan as one step of the history, which Undo takes
// back whole, and closes the dialog; the text stays for its next opening. A save changed
// under the dialog (an edit, an undo, a reload) is planned anew, and Apply stores only a plan
// that is what the preview shows.
class TBatchDialog : public QDialog {
    Q_OBJECT
public:
    TBatchDialog(SaveDocument& document, QWidget* parent);

    QPlainTextEdit* batchText;
    QLabel* batchSummary;       // "12 fields in 12 ships"
    QTableView* batchPreview;   // record, field, value now, value after Apply
    QPlainTextEdit* batchNotes; // the lines that cannot be stored, the values stored changed
    QPushButton* batchApply;

    // Plans the text at once, as the pause after typing would: what the tests wait for.
    void planNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void planSoon(); // the text or the save changed: planned after the pause
    void showPlan(const QString& notice = {});
    bool mayApply() const;
    void applyPlan();

    SaveDocument& document_;
    class Preview;
    Preview* preview_;
    QTimer* pause_;
    batch::Plan plan_;
    bool stale_ = true; // the text or the save changed since plan_ was made
};
