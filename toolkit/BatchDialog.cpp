/*
 * Keeps a preview of typed assignments in step with the text and the save, and stores them on
 * Apply. A change of either marks the plan stale and restarts a short timer; when it fires on a
 * visible dialog, the text is planned again and the table, summary, notes and Apply button are
 * refilled from that one plan. A hidden dialog stays stale until it is shown. Apply first replans
 * a stale text and stores it only if the changes are still those on show.
 */
#include "toolkit/BatchDialog.h"

#include "save/diff/ChangedField.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int Pause = 150; // ms after the last keystroke before the text is planned

// Shown by a rich text label, so the filter's & and < are written as entities; the reader sees
// owner=Pirat&cannons<10.
const char* const Help =
    "One assignment a line, as <tt>haventide-cli set</tt> takes them: "
    "<tt>KIND[SELECTOR].FIELD=VALUE</tt>, or <tt>+=</tt> and <tt>-=</tt> for a number. KIND is "
    "kontor, ship, yard, castle or player; SELECTOR a number, a name, <tt>*</tt> for every one, "
    "<tt>3-9</tt> or a filter such as <tt>owner=Pirat&amp;cannons&lt;10</tt>. For example "
    "<tt>ship[owner=Pirat].cannons=0</tt> or <tt>kontor[*].Holz+=50</tt>. Lines that start with "
    "# are passed over.";

// The notes under the preview: each line that cannot be stored, then each value stored changed.
QString notesOf(const batch::Plan& plan) {
    QStringList lines;
    // The line number is filled in first, then both texts in a single arg call: a "%3" typed in an
    // assignment stays as typed instead of being replaced by the reason.
    for (const batch::Problem& p : plan.problems)
        lines.append(QStringLiteral("line %1, %2: %3").arg(p.line).arg(p.assignment, p.why));
    for (const batch::Adjusted& a : plan.adjusted)
        lines.append(a.text());
    return lines.join('\n');
}

QString summaryOf(const batch::Plan& plan) {
    const qsizetype n = plan.problems.size();
    if (n == 0) return plan.summary();
    return plan.summary() + (n == 1 ? QStringLiteral("; 1 line to correct before Apply")
                                    : QString("; %1 lines to correct before Apply").arg(n));
}

QPlainTextEdit* textBox() {
    auto* box = new QPlainTextEdit;
    box->setObjectName("batchText");
    box->setAccessibleName("Assignments, one a line");
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setPlaceholderText("ship[owner=Pirat].cannons=0\nkontor[*].Holz+=50");
    // Tab leaves the box for the next control instead of typing a tab character, so the keyboard
    // alone reaches Apply.
    box->setTabChangesFocus(true);
    return box;
}

// One height for every row, and widths that stay as the text is typed: the largest save
// previews thousands of rows, none of them measured.
QTableView* previewTable(QAbstractItemModel* rows) {
    auto* table = new QTableView;
    table->setObjectName("batchPreview");
    table->setAccessibleName("The fields Apply changes");
    table->setModel(rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    const char* const widest[] = {"kontor 12 \"Kaltenbruck\"  ", "area3.training  ",
                                  "Big Warship (28)  "}; // of each column but the last
    // Each width is that of a sample text in the table's own font, its two trailing blanks serving
    // as margin. There is one sample fewer than columns, as the last column stretches over the
    // rest.
    for (int column = 0; column < int(std::size(widest)); ++column)
        table->setColumnWidth(column, table->fontMetrics().horizontalAdvance(widest[column]));
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QPlainTextEdit* notesBox() {
    auto* box = new QPlainTextEdit;
    box->setObjectName("batchNotes");
    box->setAccessibleName("Lines to correct and values stored changed");
    box->setReadOnly(true);
    box->setPlaceholderText("Every line can be stored as written.");
    // Six lines, then a scroll bar: a kontor[*] of a value too large tells every kontor.
    box->setMaximumHeight(6 * box->fontMetrics().lineSpacing() + 2 * box->frameWidth() + 8);
    return box;
}

} // namespace

// The fields a plan changes, one a row: the record, the field and its value now and after
// Apply, as the pages show them. The rows are made when they are shown: the largest save's
// every ship is thousands.
class TBatchDialog::Preview : public QAbstractTableModel {
public:
    // Columns comes last and so counts the others. The titles in headerData and the sample widths
    // in previewTable follow this order and must change with it.
    enum Column { Record, Field, Now, After, Columns };

    Preview(const SaveDocument& document, QObject* parent)
        : QAbstractTableModel(parent), document_(document) {}

    void show(const Journal::Step& step) {
        // The whole list is replaced, so a reset tells the view to forget its old rows and ask
        // again for those in sight.
        beginResetModel();
        changes_ = step.changes;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent is a cell of the table, and cells have no rows beneath them.
        return parent.isValid() ? 0 : int(changes_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : Columns;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const ChangedField c = changed(changes_[index.row()]);
        switch (index.column()) {
        case Record:
            return c.record.title();
        case Field:
            return c.field->key;
        case Now:
            return c.values().first;
        case After:
            return c.values().second;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const titles[] = {"Record", "Field", "Now", "After Apply"};
        return QString::fromLatin1(titles[section]);
    }

private:
    ChangedField changed(const Journal::Change& c) const {
        // The record's number is one more than its entry (entry 11 is number 12), while label()
        // takes the entry itself.
        return {{c.kind, c.entry + 1, document_.label(c.kind, c.entry)},
                c.field,
                c.shownBefore,
                c.shownAfter,
                c.before,
                c.after};
    }

    const SaveDocument& document_;
    QList<Journal::Change> changes_;
};

// Makes no plan itself: stale_ starts true, so the first showEvent does. The controls are made
// without a parent; the layout hands them to the dialog, which then deletes them.
TBatchDialog::TBatchDialog(SaveDocument& document, QWidget* parent)
    : QDialog(parent), document_(document), preview_(new Preview(document, this)),
      pause_(new QTimer(this)) {
    setObjectName("batchDialog");
    setWindowTitle("Batch edit");
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    auto* help = new QLabel(Help);
    help->setObjectName("batchHelp");
    help->setWordWrap(true);
    help->setTextFormat(Qt::RichText);
    layout->addWidget(help);
    layout->addWidget(batchText = textBox(), 2);
    batchSummary = new QLabel;
    batchSummary->setObjectName("batchSummary");
    batchSummary->setAccessibleName("What Apply changes");
    layout->addWidget(batchSummary);
    layout->addWidget(batchPreview = previewTable(preview_), 4);
    layout->addWidget(batchNotes = notesBox(), 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A button of this role neither accepts nor rejects the dialog, so a click closes nothing by
    // itself; applyPlan does so once the plan is stored.
    batchApply = buttons->addButton("&Apply", QDialogButtonBox::ApplyRole);
    batchApply->setObjectName("batchApply");
    batchApply->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(batchApply, &QPushButton::clicked, this, &TBatchDialog::applyPlan);

    pause_->setSingleShot(true);
    pause_->setInterval(Pause);
    connect(pause_, &QTimer::timeout, this, [this] {
        if (isVisible()) planNow(); // else when it is shown again
    });
    connect(batchText, &QPlainTextEdit::textChanged, this, &TBatchDialog::planSoon);
    // A batch of the largest save tells thousands of records changed: each only restarts the
    // pause.
    for (auto notice : {&SaveDocument::loaded, &SaveDocument::imageReplaced,
                        &SaveDocument::reloaded, &SaveDocument::historyChanged})
        connect(&document_, notice, this, &TBatchDialog::planSoon);
    connect(&document_, &SaveDocument::changed, this, &TBatchDialog::planSoon);
}

void TBatchDialog::showEvent(QShowEvent* event) {
    // Planned before the dialog appears, so it never opens on an outdated preview. If nothing
    // changed while it was hidden, the old plan is kept.
    if (stale_) planNow();
    QDialog::showEvent(event);
    batchText->setFocus();
}

void TBatchDialog::planSoon() {
    stale_ = true;
    // Starting a running timer begins its pause again: keystrokes at 0, 100 and 200 ms give one
    // plan, at about 350 ms.
    pause_->start();
}

void TBatchDialog::planNow() {
    // A direct call makes a pending timeout needless; left running, it would plan the same text
    // twice.
    pause_->stop();
    plan_ = batch::planText(document_, batchText->toPlainText());
    stale_ = false;
    showPlan();
}

// Expects plan_ to be set already, as every part is filled from it. A notice goes above the notes,
// where it is seen without scrolling.
void TBatchDialog::showPlan(const QString& notice) {
    preview_->show(plan_.preview);
    batchSummary->setText(summaryOf(plan_));
    const QString notes = notesOf(plan_);
    batchNotes->setPlainText(notice.isEmpty() ? notes : notice + '\n' + notes);
    batchApply->setEnabled(mayApply());
}

// Asks the document afresh at each call, so applyPlan also notices a save that became read-only
// after the button was enabled.
bool TBatchDialog::mayApply() const {
    return plan_.ok() && !plan_.preview.changes.isEmpty() && document_.isLoaded() &&
           !document_.isReadOnly();
}

void TBatchDialog::applyPlan() {
    if (stale_) {
        // Stored only as the preview shows it: a text typed on or a save changed since gives
        // another plan, shown to be applied again.
        const bool couldApply = mayApply();
        // Copied before planNow replaces plan_, to compare what was on show with what the new plan
        // would store.
        const QList<Journal::Change> shown = plan_.preview.changes;
        planNow();
        // If only a line starting with # was added, the changes are the same and Apply goes on at
        // once. Otherwise it stops here; the notice appears only if the new plan can be applied,
        // since otherwise planNow has already disabled the button and listed the problems.
        if (!couldApply || plan_.preview.changes != shown) {
            if (mayApply())
                showPlan("The save or the text changed since the preview: this is what Apply "
                         "stores now.");
            return;
        }
    }
    // If storing fails, the dialog stays open with its text and preview.
    if (mayApply() && batch::store(document_, plan_)) accept();
}
