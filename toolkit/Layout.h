#pragma once

// Table-driven construction of the pages: every control is made by one of these helpers from
// its name, its parent and its place in the window layout. Places and font sizes are the
// layout's pixels, taken one to one as Qt's device-independent pixels.

#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class TValueLabel;

namespace layout {

struct Place {
    int left = 0, top = 0, width = -1, height = -1; // width -1: sized to the text
};

// The layout's fonts. "MS Sans Serif" and "System" are mapped to an installed sans serif of
// about their width (see installFontSubstitutes).
QFont font(int pixelHeight, bool bold = false, const QString& family = "MS Sans Serif");
void installFontSubstitutes();
// The look the layout was designed for: classic controls, group box captions on the frame line.
void installClassicStyle();
// The style the user chose for Qt (its -style option, QT_STYLE_OVERRIDE) wins over the classic
// one: from this call on, installClassicStyle leaves the application's style as it is.
void keepTheUsersStyle();

// Names the widget (its objectName is the control's name), parents it and places it.
template <typename W> W* place(W* widget, QWidget* parent, const char* name, Place p) {
    widget->setParent(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->move(p.left, p.top);
    if (p.width >= 0 && p.height >= 0)
        widget->resize(p.width, p.height);
    else
        widget->adjustSize();
    return widget;
}

// Gives the widget's palette `color` in `role` (a label's text, a gauge's bar, a white ground).
void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A caption label takes the size of its text, at least its place's size: the layout's widths
// are those of the designed font, and a wider font must not cut the caption.
void fitCaption(QWidget* label, Place p);

// A caption label (see fitCaption) in `font`, or in the parent's font if none is given. The
// font is set before the size is taken: measuring a text costs more than making its label.
QLabel* caption(QWidget* parent, const char* name, const QString& text, Place p,
                const QFont* font = nullptr);

// A label; with `white` a fixed-size value label (TValueLabel) with a white background and
// black text, in any theme, that shows its text as plain text, else a caption in the theme's
// colours.
QLabel* label(QWidget* parent, const char* name, const QString& text, Place p, bool white = false);
// The value label of label(…, true).
TValueLabel* valueLabel(QWidget* parent, const char* name, const QString& text, Place p);

} // namespace layout
