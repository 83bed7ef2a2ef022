#include "app/HistoryView.h"

#include "save/diff/Differences.h"
#include "save/history/HistoryModel.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The current row in bold, the undone ones in the colour of disabled text.
class StepDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(index.data(HistoryModel::CurrentRole).toBool());
        if (index.data(HistoryModel::UndoneRole).toBool())
            option->palette.setColor(QPalette::Text,
                                     option->palette.color(QPalette::Disabled, QPalette::Text));
    }
};

QVBoxLayout* toolLayout(QWidget* tool, const QString& title, QSize size) {
    tool->setWindowFlag(Qt::Tool);
    tool->setWindowTitle(title);
    tool->resize(size);
    return new QVBoxLayout(tool);
}

} // namespace

THistoryWindow::THistoryWindow(SaveDocument& document, QWidget* parent)
    : QWidget(parent), model_(new HistoryModel(document, this)), list_(new QListView(this)) {
    setObjectName("historyWindow");
    toolLayout(this, "History", {280, 360})->addWidget(list_);
    list_->setObjectName("historyView");
    list_->setAccessibleName("History");
    list_->setUniformItemSizes(true); // a long session has thousands of steps
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setItemDelegate(new StepDelegate(list_));
    list_->setModel(model_);
    connect(model_, &QAbstractItemModel::dataChanged, this, &THistoryWindow::showCurrent);
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { chosen(current.row()); });
    showCurrent();
}

void THistoryWindow::showCurrent() {
    const QModelIndex current = model_->index(model_->currentRow());
    if (!current.isValid() || current == list_->currentIndex()) return;
    following_ = true;
    list_->setCurrentIndex(current);
    list_->scrollTo(current);
    following_ = false;
}

void THistoryWindow::chosen(int row) {
    if (following_ || row < 0) return;
    following_ = true; // each step undone or redone on the way moves the current row
    model_->choose(row);
    following_ = false;
    showCurrent(); // where an undo stopped short of the row
}

TChangesWindow::TChangesWindow(const SaveDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), text_(new QPlainTextEdit(this)),
      refreshSoon_(new QTimer(this)) {
    setObjectName("changesWindow");
    toolLayout(this, "Changes since load", {420, 300})->addWidget(text_);
    text_->setObjectName("changesView");
    text_->setAccessibleName("Changes since load");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setPlaceholderText("Nothing differs from the file as loaded.");
    // An undo tells the new position before it puts the bytes back; the records' change
    // notices come after them. A new history (a load) starts with nothing changed. One step
    // tells every record it stored, a batch of the largest save thousands: the text is made
    // once, after the last of them.
    refreshSoon_->setSingleShot(true);
    refreshSoon_->setInterval(0);
    connect(refreshSoon_, &QTimer::timeout, this, &TChangesWindow::refresh);
    connect(&document_, &SaveDocument::changed, this, [this] {
        if (isVisible()) refreshSoon_->start();
    });
    connect(&document_, &SaveDocument::historyChanged, this, [this] {
        if (isVisible() && document_.journal().count() == 0) refreshSoon_->start();
    });
}

void TChangesWindow::showEvent(QShowEvent* event) {
    refreshSoon_->stop();
    refresh();
    QWidget::showEvent(event);
}

void TChangesWindow::refresh() {
    QString lines;
    if (document_.isLoaded()) {
        QTextStream out(&lines);
        changesSinceLoad(document_).print(out);
    }
    if (lines.endsWith('\n')) lines.chop(1); // no empty line below the last
    text_->setPlainText(lines);
}

void showBeside(QWidget* tool, const QWidget* main) {
    if (!tool->isVisible()) {
        const QRect frame = main->frameGeometry();
        QPoint at(frame.right() + 1, frame.top());
        if (const QScreen* s = main->screen();
            s && at.x() + tool->width() > s->availableGeometry().right())
            at.setX(std::max(s->availableGeometry().left(), frame.left() - tool->width()));
        tool->move(at);
    }
    tool->show();
    tool->raise();
    tool->activateWindow();
}
