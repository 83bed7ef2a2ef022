#include "toolkit/EditorPage.h"

#include "save/Records.h"

void TEditorPage::showLoadedSave() {
    saveShown_ = true;
    if (isBuilt()) showScan();
}

void TEditorPage::reset() {
    resetDone_ = true;
    if (isBuilt()) resetControls();
}

void TEditorPage::catchUp() {
    // The Load command always shows the scans before it resets, and both depend only on the
    // save as it is now, so the last of each, in that order, gives the same controls.
    if (saveShown_) showScan();
    if (resetDone_) resetControls();
}

std::optional<TSaveRecord> TEditorPage::current(TSectionIndex::Picker picker) const {
    return currentRecord(image_, index_, picker);
}
