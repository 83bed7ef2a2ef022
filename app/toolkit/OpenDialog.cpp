/*
 * Asks the user for a file to open and remembers the answer, building a fresh QFileDialog on each
 * call from the strings kept at construction. An accepted choice replaces fileName_, where the
 * next call starts; a cancelled one leaves it.
 */
#include "app/toolkit/OpenDialog.h"

#include <QFileDialog>
#include <QFileInfo>

TOpenDialog::TOpenDialog(QWidget* owner, const QString& objectName, const QString& filter,
                         const QString& defaultExtension, const QString& fileName)
    : owner_(owner), objectName_(objectName), defaultSuffix_(defaultExtension), fileName_(fileName) {
    const QStringList parts = filter.split('|');
    // "Saves|*.gam" becomes "Saves (*.gam)"; later parts are dropped, and value() gives an empty
    // string for a missing one.
    nameFilter_ = parts.value(0) + " (" + parts.value(1) + ")";
}

bool TOpenDialog::Execute() {
    QFileDialog dialog(owner_);
    dialog.setObjectName(objectName_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name need not exist
    dialog.setNameFilter(nameFilter_);
    dialog.setDefaultSuffix(defaultSuffix_);
    if (!fileName_.isEmpty()) {
        const QFileInfo last(fileName_);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().constFirst();
    return true;
}
