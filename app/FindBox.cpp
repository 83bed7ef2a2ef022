#include "app/FindBox.h"

#include "app/HistoryView.h"
#include "app/MainWindow.h"
#include "pages/BuildingsPage.h"
#include "pages/CastlePage.h"
#include "pages/KontorPage.h"
#include "pages/MoneyPage.h"
#include "pages/ShipPage.h"
#include "pages/ShipyardPage.h"
#include "save/SaveDocument.h"
#include "save/find/FindResults.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The keys that the text hands to the results: the arrows and the page keys move through them.
bool movesThroughResults(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return key->modifiers() == Qt::NoModifier;
    default:
        return false;
    }
}

} // namespace

TFindBox::TFindBox(const SaveDocument& document, QWidget* parent)
    : QDialog(parent), document_(document), model_(new FindResults(document, this)),
      text_(new QLineEdit(this)), results_(new QTableView(this)), summary_(new QLabel(this)) {
    setObjectName("findBox");
    setWindowFlag(Qt::Tool); // beside the window, as the History is
    setWindowTitle("Find");
    setModal(false);
    resize(380, 380); // beside the window on a screen 1,366 pixels wide

    text_->setObjectName("findText");
    text_->setAccessibleName("Find");
    text_->setPlaceholderText("A name or a value: Seeadler, Pirat, Holz, 255\u2026");
    text_->setClearButtonEnabled(true);
    text_->installEventFilter(this);

    results_->setObjectName("findResults");
    results_->setAccessibleName("Records found");
    results_->setModel(model_);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setAlternatingRowColors(true);
    results_->setWordWrap(false);
    results_->setTabKeyNavigation(false);
    results_->verticalHeader()->hide();
    // Rows of one line each, so that a view of hundreds is laid out without measuring them.
    results_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    results_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The label and the value share what the kind and the key leave of the box's width, so
    // that the rows never need scrolling sideways.
    QHeaderView* columns = results_->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Stretch);
    for (const auto& [column, width] :
         {std::pair(FindResults::KindColumn, 50), {FindResults::FieldColumn, 90}}) {
        columns->setSectionResizeMode(column, QHeaderView::Interactive);
        columns->resizeSection(column, width);
    }

    summary_->setObjectName("findSummary");
    summary_->setTextFormat(Qt::PlainText); // it quotes what was typed
    summary_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(results_, 1);
    layout->addWidget(summary_);

    connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setText(text);
        // The first found is the one Enter chooses; the arrow keys move on from it.
        results_->setCurrentIndex(model_->index(0, 0));
    });
    connect(text_, &QLineEdit::returnPressed, this, [this] { choose(results_->currentIndex()); });
    connect(results_, &QAbstractItemView::activated, this, &TFindBox::choose);
    connect(model_, &QAbstractItemModel::modelReset, this, &TFindBox::showSummary);
    connect(&document, &SaveDocument::layoutLockChanged, this, &TFindBox::showSummary);
    showSummary();
}

void TFindBox::showFind() {
    showBeside(this, parentWidget());
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

bool TFindBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        movesThroughResults(static_cast<QKeyEvent*>(event))) {
        QCoreApplication::sendEvent(results_, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFindBox::choose(const QModelIndex& index) {
    const std::optional<FindResults::Found> found = model_->found(index.row());
    if (!found) return;
    results_->setCurrentIndex(model_->index(index.row(), 0));
    emit chosen(found->kind, found->entry, found->field);
}

void TFindBox::showSummary() {
    QStringList lines{model_->summary()};
    std::array<bool, std::size(fields::RecordKinds)> found{};
    for (int row = 0; row < model_->total(); ++row)
        if (const std::optional<FindResults::Found> f = model_->found(row))
            found[size_t(f->kind)] = true;
    for (const fields::RecordKind kind : fields::RecordKinds)
        if (found[size_t(kind)] && document_.isLocked(kind)) {
            const QString why = document_.lockedWhy(kind);
            lines.append(QCoreApplication::translate(
                             "TFindBox", "%1. Edit anyway on their page lifts the lock.")
                             .arg(why.at(0).toUpper() + why.mid(1)));
        }
    lines.removeAll(QString());
    summary_->setText(lines.join(u'\n'));
    summary_->setVisible(!summary_->text().isEmpty());
}

void TForm1::findClick() {
    if (!findBox_) {
        findBox_ = new TFindBox(document_, this);
        connect(findBox_, &TFindBox::chosen, this, &TForm1::showFound);
    }
    findBox_->showFind();
}

void TForm1::showFound(fields::RecordKind kind, int entry, const fields::Field* field) {
    using Kind = fields::RecordKind;
    // The page shown and its picker's entry chosen, as the user chooses it there; the picker
    // is made with the page's controls.
    const auto pickOn = [this, entry](auto* page, auto picker) {
        page->ensureBuilt();
        TabbedNotebook1->setCurrentWidget(page);
        if (entry >= 0) (page->*picker)->choose(entry);
    };
    switch (kind) {
    case Kind::Kontor:
        return pickOn(kontorPage, &TKontorPage::ComboBoxkontor);
    case Kind::Ship:
        return pickOn(shipPage, &TShipPage::ComboBox2);
    case Kind::Yard:
        return pickOn(shipyardPage, &TShipyardPage::ComboBoxshipyard);
    case Kind::Castle:
        return pickOn(castlePage, &TCastlePage::ComboBoxcastle);
    case Kind::Player: // both pages show all four players
        TabbedNotebook1->setCurrentWidget(field && field->key == "allBuildings"
                                              ? static_cast<QWidget*>(buildingsPage)
                                              : moneyPage);
        return;
    }
}
