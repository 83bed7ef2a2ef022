#pragma once

#include "toolkit/LazyPage.h"

class TSaveImage;
class TSectionIndex;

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

    TSaveImage& image_;
    TSectionIndex& index_;

private:
    bool saveShown_ = false, resetDone_ = false;
};
