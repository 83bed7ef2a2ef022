#include "pages/EditorPage.h"

#include "save/Actions.h"
#include "toolkit/LayoutBar.h"

TEditorPage::TEditorPage(SaveDocument& document, QWidget* parent)
    : TLazyPage(parent), document_(document) {
    connect(&document_, &SaveDocument::changed, this,
            [this](RecordKind kind, int entry, const QStringList& keys) {
                if (!isBuilt()) return;
                showChange(kind, entry, keys, storing_);
                applyLock();
            });
    connect(&document_, &SaveDocument::layoutLockChanged, this, &TEditorPage::followLock);
}

void TEditorPage::showLoadedSave() {
    saveShown_ = true;
    if (!isBuilt()) return;
    showScan();
    applyLock();
}

void TEditorPage::reset() {
    resetDone_ = true;
    if (!isBuilt()) return;
    resetControls();
    applyLock();
}

void TEditorPage::showReloaded() {
    saveShown_ = resetDone_ = true;
    if (!isBuilt()) return;
    showScan();
    resetControls(); // writes nothing and leaves the document's choices as they are
    showChosen();
    applyLock();
}

void TEditorPage::applyLock() {
    // After the page's own showing, which enables the controls of the records it has.
    if (const std::optional<RecordKind> kind = storedKind(); kind && document_.isLocked(*kind))
        for (QWidget* w : storingControls())
            w->setEnabled(false);
}

void TEditorPage::followLock() {
    const std::optional<RecordKind> kind = storedKind();
    if (!kind || !isBuilt()) return;
    // The bar is made when the kind is first locked: a save whose lists are all recognised
    // gets a page as before.
    if (!layoutBar_ && document_.isLocked(*kind)) {
        layoutBar_ = new TLayoutBar(document_, *kind, this);
        connect(layoutBar_, &TLayoutBar::lockChanged, this, [this](bool locked) {
            if (locked) return applyLock();
            for (QWidget* w : storingControls())
                w->setEnabled(true);
        });
    }
    applyLock();
}

void TEditorPage::catchUp() {
    // The Load command always shows the scans before it resets, and both depend only on the
    // save as it is now, so the last of each, in that order, gives the same controls.
    if (saveShown_) showScan();
    if (resetDone_) resetControls();
    followLock();
}

bool TEditorPage::store(const EditGroup& group) {
    const int fitted = actions::changedToFit(document_, group); // counted on the values before
    storing_ = true;
    const bool stored = document_.apply(group);
    storing_ = false;
    if (stored && fitted > 0) emit told(actions::toldAfterFitting(document_, group, fitted));
    return stored;
}

QString TEditorPage::heldNote(RecordKind kind, const QString& key, const TSaveRecord& record) {
    const fields::Field* field = fields::findField(kind, key);
    const std::optional<Unshown> unshown = field ? fields::unshownOf(*field, record) : std::nullopt;
    return unshown ? unshown->text() : QString();
}

std::optional<const TSaveRecord> TEditorPage::current(Picker picker) const {
    return document_.current(picker);
}

std::optional<int> TEditorPage::currentEntry(Picker picker) const {
    return document_.currentEntry(picker);
}
