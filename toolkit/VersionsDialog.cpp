/*
 * Lists the kept versions of one file, shows how the chosen one differs from the present state and
 * has it restored. What the file is, how it compares and how it is written back comes from the
 * Subject. refresh() fills the list, a change of row leads to showChosen() and the button to
 * restoreChosen(). A row holds just its version's number, so both read the bytes from the store
 * again through chosenBytes().
 */
#include "toolkit/VersionsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order is that of the header labels and of the texts refresh() gives a row; all three have to
// change together.
enum Column { Number, Kept, Size, By, Differs };

} // namespace

TVersionsDialog::TVersionsDialog(Subject subject, QWidget* parent)
    : QDialog(parent), subject_(std::move(subject)) {
    setObjectName("versionsDialog");
    setWindowTitle("Versions");
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    versionsList = new QTreeWidget;
    versionsList->setObjectName("versionsList");
    versionsList->setAccessibleName("Versions kept");
    versionsList->setRootIsDecorated(false);
    versionsList->setHeaderLabels({"No.", "Kept", "Size", "By", "Differs from now"});
    versionsList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(versionsList, 3);
    versionChanges = new QPlainTextEdit;
    versionChanges->setObjectName("versionChanges");
    versionChanges->setAccessibleName("What differs from now");
    versionChanges->setReadOnly(true);
    versionChanges->setLineWrapMode(QPlainTextEdit::NoWrap);
    versionChanges->setPlaceholderText("No version is kept yet: one is kept before each write "
                                       "over the file.");
    layout->addWidget(versionChanges, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The action role leaves the dialog open after a click; Close is what rejects it.
    restoreVersion = buttons->addButton("&Restore", QDialogButtonBox::ActionRole);
    restoreVersion->setObjectName("restoreVersion");
    restoreVersion->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restoreVersion, &QPushButton::clicked, this, &TVersionsDialog::restoreChosen);
    connect(versionsList, &QTreeWidget::currentItemChanged, this, &TVersionsDialog::showChosen);
}

void TVersionsDialog::showEvent(QShowEvent* event) {
    // Read anew at each showing, so versions kept while the dialog was hidden appear.
    refresh();
    QDialog::showEvent(event);
}

void TVersionsDialog::refresh() {
    versionsList->clear();
    versionChanges->clear();
    const QString path = subject_.realPath();
    if (path.isEmpty()) return;
    const versions::VersionStore store(path);
    const versions::Listing listing = store.list();
    for (const versions::Version& v : listing.versions) {
        // Every version is read whole to compare it. One that is refused still gets its row, with
        // the reason in the last column.
        const versions::VersionStore::Read read = store.read(v);
        const QString differs =
            read.bytes ? subject_.compare(*read.bytes).count : "cannot be used: " + read.refused;
        auto* row = new QTreeWidgetItem(
            versionsList, {QString::number(v.number),
                           QLocale().toString(v.kept.toLocalTime(), QLocale::ShortFormat),
                           QLocale().formattedDataSize(v.size), versions::byName(v.by), differs});
        row->setData(Number, Qt::UserRole, v.number);
    }
    // These lines stand in the lower pane until a chosen row's differences replace them.
    for (const versions::Ignored& i : listing.ignored)
        versionChanges->appendPlainText(QString("Not used: %1 (%2)").arg(i.path, i.why));
}

// Empty without a chosen row, and then `refused` is left untouched; also empty where the store
// refuses the version.
std::optional<QByteArray> TVersionsDialog::chosenBytes(QString* refused) const {
    const QTreeWidgetItem* row = versionsList->currentItem();
    if (!row) return std::nullopt;
    versions::VersionStore::Read read =
        versions::VersionStore(subject_.realPath()).read(row->data(Number, Qt::UserRole).toInt());
    if (refused) *refused = read.refused;
    return std::move(read.bytes);
}

void TVersionsDialog::showChosen() {
    const QTreeWidgetItem* row = versionsList->currentItem();
    restoreVersion->setEnabled(row && subject_.mayRestore());
    // With no row the pane keeps its text, such as the unused files refresh() lists.
    if (!row) return;
    QString refused;
    const std::optional<QByteArray> bytes = chosenBytes(&refused);
    versionChanges->setPlainText(bytes ? subject_.compare(*bytes).lines
                                       : "This version cannot be used: " + refused);
}

void TVersionsDialog::restoreChosen() {
    const QTreeWidgetItem* row = versionsList->currentItem();
    if (!row) return;
    QString refused;
    const std::optional<QByteArray> bytes = chosenBytes(&refused);
    if (!bytes) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), "This version cannot be restored.",
                        QMessageBox::Ok, this);
        box.setInformativeText(refused);
        box.exec();
        return;
    }
    // A restore changes what "now" is, so all the differences are worked out again. refresh()
    // deletes the rows: `row` must not be used after it.
    if (subject_.restore(*bytes, row->text(Kept))) refresh();
}
