#pragma once

#include <QWidget>

class TSaveImage;
class TSectionIndex;

// One page of the main window. The editor pages show and store through the one save image and
// section index that the window owns.
class TEditorPage : public QWidget {
    Q_OBJECT
public:
    TEditorPage(TSaveImage& image, TSectionIndex& index, QWidget* parent = nullptr)
        : QWidget(parent), image_(image), index_(index) {}

    // This page's part of the reset after a successful load; writes nothing.
    virtual void reset() {}

protected:
    TSaveImage& image_;
    TSectionIndex& index_;
};
