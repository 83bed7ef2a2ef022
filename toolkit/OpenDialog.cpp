#include "toolkit/OpenDialog.h"

#include "save/files/SettingsFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

TOpenDialog::TOpenDialog(QWidget* owner, const QString& objectName, const QString& filter,
                         const QString& defaultExtension, const QString& fileName)
    : owner_(owner), objectName_(objectName), defaultSuffix_(defaultExtension),
      fileName_(fileName) {
    const QStringList parts = filter.split('|');
    nameFilter_ = parts.value(0) + " (" + parts.value(1) + ")";
}

namespace {

// Whether a place the dialog kept from an earlier run stays in its side bar: the dialog's own
// places and the user's that still exist, but of the editor's places (the drive_c folders of
// Wine prefixes) only those of this run, so that the prefixes of earlier runs do not pile up.
bool keepsPlace(const QUrl& url, const QStringList& places) {
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return true;
    const QFileInfo folder(QDir::cleanPath(url.toLocalFile()));
    const bool wineDrive = folder.fileName() == QLatin1String("drive_c");
    return folder.isDir() && (!wineDrive || places.contains(folder.filePath()));
}

// The dialog's side bar: its own places and the user's, as Qt's dialog keeps them from run to
// run, with the places of the editor added once.
QList<QUrl> withPlaces(const QList<QUrl>& kept, const QStringList& places) {
    QStringList current;
    for (const QString& folder : places)
        current.append(QDir::cleanPath(folder));
    QList<QUrl> urls;
    for (const QUrl& url : kept)
        if (keepsPlace(url, current)) urls.append(url);
    for (const QString& folder : places)
        if (const QUrl url = QUrl::fromLocalFile(folder); !urls.contains(url)) urls.append(url);
    return urls;
}

} // namespace

// The file dialog is a child of the owner, so that it stays over the owner's window; it goes
// with this open dialog, or with the owner if that goes first.
TOpenDialog::~TOpenDialog() {
    delete dialog_;
}

QFileDialog& TOpenDialog::dialog() {
    // Made at the first execute() and kept: building Qt's file dialog costs more than the whole
    // load of a save, and it remembers its size and history from one execute() to the next.
    if (!dialog_) {
        settingsfiles::ensureStaged(); // Qt's dialog reads its state as it is made
        dialog_ = new QFileDialog(owner_);
        dialog_->setObjectName(objectName_);
        dialog_->setAcceptMode(QFileDialog::AcceptOpen);
        dialog_->setFileMode(QFileDialog::AnyFile); // a typed name need not exist
        // The file-type box names the filter ("Savegames") without its pattern; the pattern
        // still chooses the files listed.
        dialog_->setOption(QFileDialog::HideNameFilterDetails);
        dialog_->setNameFilter(nameFilter_);
        dialog_->setDefaultSuffix(defaultSuffix_);
        if (places_) {
            const Places places = places_();
            dialog_->setSidebarUrls(withPlaces(dialog_->sidebarUrls(), places.sideBar));
            if (!places.start.isEmpty()) dialog_->setDirectory(places.start);
        }
    }
    return *dialog_;
}

bool TOpenDialog::execute() {
    QFileDialog& d = dialog();
    if (!fileName_.isEmpty()) {
        const QFileInfo last(fileName_);
        d.setDirectory(last.absolutePath());
        d.selectFile(last.fileName());
    } else {
        d.selectFile(QString()); // nothing confirmed yet: a name typed and cancelled is gone
    }
    const bool accepted = d.exec() == QDialog::Accepted;
    // The hidden dialog would stay the active window where no window manager hands the
    // activation back, and the window's keyboard shortcuts would not reach it.
    owner_->window()->activateWindow();
    if (!accepted || d.selectedFiles().isEmpty()) return false;
    fileName_ = d.selectedFiles().constFirst();
    return true;
}
