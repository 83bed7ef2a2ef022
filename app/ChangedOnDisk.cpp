// The save written by another program while it is open: the game saves by itself, and players
// edit with the game running. Nothing unsaved: the save is loaded again at once. Unsaved
// edits: a bar above the pages offers to reload and keep them, reload and drop them, or go on;
// it blocks nothing.

#include "app/MainWindow.h"
#include "pages/EditorPage.h"
#include "save/SaveWatch.h"
#include "save/history/Replay.h"
#include "save/unsaved/UnsavedKeeper.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace {

QPushButton* barButton(QBoxLayout* row, const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::TabFocus);
    row->addWidget(button);
    return button;
}

} // namespace

void TForm1::buildChangedOnDiskBar() {
    saveWatch_ = new SaveWatch(document_, this);
    unsavedKeeper_ = std::make_unique<UnsavedKeeper>(document_);
    connect(saveWatch_, &SaveWatch::changedOnDisk, this, &TForm1::saveChangedOnDisk);
    changedOnDisk = new QToolBar(this);
    changedOnDisk->setObjectName("changedOnDisk");
    changedOnDisk->setAccessibleName("The save was changed on disk");
    changedOnDisk->setMovable(false);
    changedOnDisk->setFloatable(false);
    changedOnDisk->toggleViewAction()->setVisible(false);
    // The text above the buttons: in one row they are wider than the window.
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* text = new QLabel("Another program saved this file.");
    text->setObjectName("changedOnDiskText");
    rows->addWidget(text);
    auto* buttons = new QHBoxLayout;
    rows->addLayout(buttons);
    keepMyChanges = barButton(buttons, "keepMyChanges", "Reload and keep my changes");
    dropMyChanges = barButton(buttons, "dropMyChanges", "Reload and drop my changes");
    ignoreChange = barButton(buttons, "ignoreChange", "Ignore");
    buttons->addStretch();
    changedOnDisk->addWidget(content);
    // Put in the window's layout when it is first shown: a bar there, even hidden, takes part
    // in every layout of the window, the many the Load command makes among them.
    changedOnDisk->hide();
    connect(keepMyChanges, &QPushButton::clicked, this, &TForm1::keepMyChangesClick);
    connect(dropMyChanges, &QPushButton::clicked, this, &TForm1::dropMyChangesClick);
    connect(ignoreChange, &QPushButton::clicked, this, &TForm1::ignoreChangeClick);
}

void TForm1::showChangedOnDiskBar(bool shown) {
    if (changedOnDisk->isVisible() == shown) return;
    // The window grows by the bar and shrinks back: the pages keep their size and places.
    if (shown && toolBarArea(changedOnDisk) == Qt::NoToolBarArea)
        addToolBar(Qt::TopToolBarArea, changedOnDisk);
    const int height = changedOnDisk->sizeHint().height();
    changedOnDisk->setVisible(shown);
    resize(width(), this->height() + (shown ? height : -height));
}

void TForm1::saveChangedOnDisk() {
    if (!document_.isModified()) {
        if (reloadAsWritten()) tellInStatus("Reloaded: another program saved the file");
        return;
    }
    showChangedOnDiskBar(true);
}

bool TForm1::reloadAsWritten() {
    if (document_.reload({}).load.status != TSaveImage::LoadStatus::Loaded) return false;
    for (TEditorPage* page : editorPages())
        page->showReloaded();
    saveWatch_->follow();
    showChangedOnDiskBar(false);
    return true;
}

bool TForm1::reloadKeepingMyChanges() {
    const SaveDocument::Reloaded reloaded =
        document_.reload(history::stepStoresUpToPosition(document_));
    if (reloaded.load.status != TSaveImage::LoadStatus::Loaded) return false;
    for (TEditorPage* page : editorPages())
        page->showReloaded();
    saveWatch_->follow();
    showChangedOnDiskBar(false);
    tellReplay(reloaded.report);
    return true;
}

void TForm1::keepMyChangesClick() {
    reloadKeepingMyChanges();
}

void TForm1::dropMyChangesClick() {
    if (reloadAsWritten()) tellInStatus("Reloaded: your changes dropped");
}

void TForm1::ignoreChangeClick() {
    showChangedOnDiskBar(false); // Save asks before it overwrites the other program's save
}
