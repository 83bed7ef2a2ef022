#include "toolkit/Layout.h"

#include "toolkit/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>

namespace layout {

void installFontSubstitutes() {
    // The layout was designed with Windows' "MS Sans Serif"; Liberation Sans has its metrics
    // closely enough that no caption is cut (DejaVu Sans, Qt's fallback, is about 10% wider).
    for (const char* family : {"MS Sans Serif", "System"})
        QFont::insertSubstitutions(family, {"Liberation Sans", "Arial", "Helvetica"});
}

namespace {
bool usersStyle = false;
} // namespace

void keepTheUsersStyle() {
    usersStyle = true;
}

void installClassicStyle() {
    if (usersStyle) return;
    if (QApplication::style()->name() == QStringLiteral("windows"))
        return; // a second window keeps the style the first one set
    if (QStyle* classic = QStyleFactory::create("Windows")) QApplication::setStyle(classic);
}

QFont font(int pixelHeight, bool bold, const QString& family) {
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(role, color);
    widget->setPalette(p);
}

void fitCaption(QWidget* label, Place p) {
    const QSize text = label->sizeHint();
    label->resize(std::max(p.width, text.width()), std::max(p.height, text.height()));
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, Place p,
                const QFont* font) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (font) l->setFont(*font);
    l->move(p.left, p.top);
    fitCaption(l, p);
    return l;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, Place p, bool white) {
    if (!white) return caption(parent, name, text, p);
    return valueLabel(parent, name, text, p);
}

TValueLabel* valueLabel(QWidget* parent, const char* name, const QString& text, Place p) {
    TValueLabel* l = place(new TValueLabel, parent, name, p);
    l->setText(text);
    // A value label shows what the save holds, a player's name among it: plain text, so that
    // a name such as "<b>Hans</b>" reads as it is written.
    l->setTextFormat(Qt::PlainText);
    // Its ground is white in any theme, so its text is black in any theme: the theme's own
    // text colour is white in a dark one.
    l->setAutoFillBackground(true);
    setColor(l, QPalette::Window, Qt::white);
    setColor(l, QPalette::WindowText, Qt::black);
    return l;
}

} // namespace layout
