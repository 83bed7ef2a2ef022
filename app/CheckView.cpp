#include "app/CheckView.h"

#include "app/HistoryView.h"
#include "app/MainWindow.h"
#include "save/check/CheckResults.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TCheckView::TCheckView(const SaveDocument& document, QWidget* parent)
    : QDialog(parent), model_(new CheckResults(document, this)), count_(new QLabel(this)),
      rows_(new QTableView(this)) {
    setObjectName("checkView");
    setWindowFlag(Qt::Tool); // beside the window, as Find is
    setWindowTitle(tr("Check"));
    setModal(false);
    resize(620, 420);

    count_->setObjectName("checkCount");
    count_->setTextFormat(Qt::PlainText);
    count_->setWordWrap(true);

    rows_->setObjectName("checkRows");
    rows_->setAccessibleName(tr("Findings of the check"));
    rows_->setModel(model_);
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->setSelectionMode(QAbstractItemView::SingleSelection);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setAlternatingRowColors(true);
    rows_->setWordWrap(false);
    rows_->setTabKeyNavigation(false);
    rows_->verticalHeader()->hide();
    // Rows of one line each: a table of the largest save's 48,000 findings is laid out
    // without measuring them, and only the rows in sight are ever made text.
    rows_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rows_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = rows_->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true); // the finding takes what the others leave
    for (const auto& [column, width] : {std::pair(CheckResults::KindColumn, 55),
                                        {CheckResults::RecordColumn, 140},
                                        {CheckResults::FieldColumn, 150}})
        columns->resizeSection(column, width);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(rows_, 1);

    connect(rows_, &QAbstractItemView::activated, this, &TCheckView::choose);
    connect(model_, &CheckResults::summaryChanged, this, &TCheckView::showSummary);
    // A table made anew keeps the row the user stood on, as far as it still has it.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { currentRow_ = std::max(0, rows_->currentIndex().row()); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = std::min(currentRow_, model_->rowCount() - 1);
        if (row >= 0) rows_->setCurrentIndex(model_->index(row, 0));
    });
    showSummary();
}

void TCheckView::showCheck() {
    showBeside(this, parentWidget());
    rows_->setFocus(Qt::ShortcutFocusReason);
}

void TCheckView::showEvent(QShowEvent* event) {
    // The rows are made before the first paint: the window never shows an old save's.
    model_->setFollowing(true);
    QDialog::showEvent(event);
}

void TCheckView::hideEvent(QHideEvent* event) {
    model_->setFollowing(false); // closed, the edits cost nothing here
    QDialog::hideEvent(event);
}

void TCheckView::choose(const QModelIndex& index) {
    const std::optional<CheckResults::Target> target = model_->target(index.row());
    if (!target) return;
    rows_->setCurrentIndex(model_->index(index.row(), 0));
    emit chosen(target->kind, target->entry, target->field);
}

void TCheckView::showSummary() {
    const QString summary = model_->summary();
    count_->setText(summary);
    rows_->setAccessibleDescription(summary);
}

void TForm1::checkClick() {
    if (!checkView_) {
        checkView_ = new TCheckView(document_, this);
        connect(checkView_, &TCheckView::chosen, this, &TForm1::showFound);
    }
    checkView_->showCheck();
}
