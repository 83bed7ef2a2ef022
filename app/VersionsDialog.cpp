/*
 * Lists the kept versions of the loaded save, each compared with the document as it stands, and
 * puts a chosen one back into it. Showing the dialog fills the list; choosing a row prints its
 * differences in the lower box, and Restore replaces the document's image and fills the list
 * again. A row carries only its version's number, so choosing and restoring each go back to the
 * version store with that number. The document is held by reference and must outlive the dialog.
 */
#include "app/VersionsDialog.h"

#include "save/SaveDocument.h"
#include "save/diff/Differences.h"
#include "save/versions/VersionStore.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// In the order of the header labels and of the texts each row is made with; restoreChosen reads
// the Kept text back by it.
enum Column { Number, Kept, Size, By, Differs };

QString keptText(const versions::Version& v) {
    return QLocale().toString(v.kept.toLocalTime(), QLocale::ShortFormat);
}

// What differs between the version and the editor's save now, or why it cannot be told.
struct Compared {
    // Empty exactly when `why` holds the reason.
    std::optional<Differences> differences;
    QString why;
};

// Loads the version into a document of its own, read-only, so the editor's document is left as it
// is.
Compared compared(const versions::Version& v, const SaveDocument& now) {
    SaveDocument version;
    if (version.load(v.path, TSaveImage::Access::ReadOnly).status != TSaveImage::LoadStatus::Loaded)
        return {std::nullopt, QStringLiteral("it cannot be read")};
    // A file can load and still not have the size the store lists for it; it is then not compared.
    if (version.image().bytes().size() != v.size)
        return {std::nullopt, QStringLiteral("it is damaged")};
    return {compareSaves(version, now), {}};
}

} // namespace

TVersionsDialog::TVersionsDialog(SaveDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setObjectName("versionsDialog");
    setWindowTitle("Versions");
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    versionsList = new QTreeWidget;
    versionsList->setObjectName("versionsList");
    versionsList->setAccessibleName("Versions of the save");
    versionsList->setRootIsDecorated(false);
    versionsList->setHeaderLabels({"No.", "Kept", "Size", "By", "Fields that differ"});
    versionsList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(versionsList, 3);
    versionChanges = new QPlainTextEdit;
    versionChanges->setObjectName("versionChanges");
    versionChanges->setAccessibleName("What differs from the save now");
    versionChanges->setReadOnly(true);
    versionChanges->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(versionChanges, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The action role leaves the dialog open after a restore; only Close rejects it.
    restoreVersion = buttons->addButton("&Restore", QDialogButtonBox::ActionRole);
    restoreVersion->setObjectName("restoreVersion");
    restoreVersion->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restoreVersion, &QPushButton::clicked, this, &TVersionsDialog::restoreChosen);
    connect(versionsList, &QTreeWidget::currentItemChanged, this, &TVersionsDialog::showChosen);
}

// Filled at each show, since the document may have been edited while the dialog was hidden.
void TVersionsDialog::showEvent(QShowEvent* event) {
    refresh();
    QDialog::showEvent(event);
}

void TVersionsDialog::refresh() {
    versionsList->clear();
    versionChanges->clear();
    if (!document_.isLoaded()) return;
    const versions::Listing listing = versions::VersionStore(document_.filePath()).list();
    for (const versions::Version& v : listing.versions) {
        const Compared c = compared(v, document_);
        // Stands only where there was no comparison. Otherwise equal saves, saves that differ
        // outside the known fields, and a count are told apart: three changed fields give "3".
        QString differs = "cannot be used: " + c.why;
        if (c.differences && c.differences->same)
            differs = "same as now";
        else if (c.differences && c.differences->changes.isEmpty())
            differs = "none (other bytes differ)";
        else if (c.differences)
            differs = QString::number(c.differences->changes.size());
        auto* row = new QTreeWidgetItem(versionsList, {QString::number(v.number), keptText(v),
                                                       QLocale().formattedDataSize(v.size),
                                                       versions::byName(v.by), differs});
        // The number is kept as data, so finding the version again does not depend on the shown
        // text.
        row->setData(Number, Qt::UserRole, v.number);
    }
    // These lines stay until a row is chosen, whose differences then replace them.
    for (const versions::Ignored& i : listing.ignored)
        versionChanges->appendPlainText(QString("Not used: %1 (%2)").arg(i.path, i.why));
    // A placeholder shows only while the box is empty, so lines about ignored files take its
    // place.
    if (listing.versions.isEmpty())
        versionChanges->setPlaceholderText("No version of this save is kept yet: one is kept "
                                           "before each write over it.");
}

void TVersionsDialog::showChosen() {
    const QTreeWidgetItem* row = versionsList->currentItem();
    // Versions of a read-only save can be compared but not restored.
    restoreVersion->setEnabled(row && !document_.isReadOnly());
    if (!row) return;
    // Listed afresh: if the version has gone since the list was filled, nothing matches and the
    // box keeps its earlier text.
    const versions::Listing listing = versions::VersionStore(document_.filePath()).list();
    const int number = row->data(Number, Qt::UserRole).toInt();
    for (const versions::Version& v : listing.versions) {
        if (v.number != number) continue;
        const Compared c = compared(v, document_);
        QString lines;
        QTextStream out(&lines);
        if (c.differences)
            c.differences->print(out);
        else
            out << "This version cannot be used: " << c.why << '\n';
        versionChanges->setPlainText(lines.trimmed());
    }
}

void TVersionsDialog::restoreChosen() {
    const QTreeWidgetItem* row = versionsList->currentItem();
    if (!row) return;
    const versions::VersionStore store(document_.filePath());
    const versions::VersionStore::Read read = store.read(row->data(Number, Qt::UserRole).toInt());
    if (!read.bytes) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), "This version cannot be restored.",
                        QMessageBox::Ok, this);
        box.setInformativeText(read.refused);
        box.exec();
        return;
    }
    const QString when = row->text(Kept);
    // The text passed along names the step by the time the version was kept. If the document
    // refuses the bytes, the list stays as it was.
    if (!document_.replaceImage(*read.bytes, "Restore the version of " + when)) return;
    // Every row was compared with the save before the restore, so all are compared again.
    refresh();
}
