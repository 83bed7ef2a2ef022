#pragma once

#include "save/SaveRecord.h"
#include "save/SectionIndex.h"
#include "toolkit/LazyPage.h"

#include <optional>

// One page of the main window. The editor pages show and store through the one save image and
// section index that the window owns. A page that is not built yet remembers what the window
// told it and shows it when it is built, as if it had been there all along.
class TEditorPage : public TLazyPage {
    Q_OBJECT
public:
    TEditorPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr)
        : TLazyPage(parent), image_(image), index_(index) {}

    // Shows what the scans of a newly loaded save found; writes nothing.
    void showLoadedSave();
    // The reset after the Load command (also one whose dialog gave no name); writes nothing.
    void reset();

protected:
    // This page's part of showLoadedSave() and reset(), on built controls.
    virtual void showScan() {}
    virtual void resetControls() {}
    void catchUp() override;
    // The record of the picker's current entry, if one is chosen and lies in the file.
    std::optional<TSaveRecord> current(TSectionIndex::Picker picker) const;

    TSaveImage& image_;
    TSectionIndex& index_;

private:
    bool saveShown_ = false, resetDone_ = false;
};
