#include "toolkit/Accessible.h"

#include "toolkit/Widgets.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>

namespace {

// A value label as assistive technology reads it: its name says what it is ("Ship cannons"),
// its value and its text are what it shows ("7"). A plain label with a name would hide what it
// shows, as Qt reads a label's text only as its name.
class ValueLabelInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ValueLabelInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shown();
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? shown() : widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text, read only: no selection, no cursor of its own.
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString shown() const { return static_cast<const QLabel*>(widget())->text(); }
};

// A bar (TToldBar) as assistive technology reads it: its name says what it is ("Ship energy"),
// its value is the save's with the bar's range ("47 of 100"), and the value interface gives the
// same numbers; a screen reader reads "Ship energy 47 of 100". Its description is the held
// mark's note alone: Qt's own would repeat the tooltip, which tells the value.
class BarInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    BarInterface(QWidget* w, TToldBar* bar, QAccessible::Role role)
        : QAccessibleWidget(w, role), bar_(bar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return bar_->toldText();
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (bar_->heldStep() == 0) s.readOnly = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return bar_->heldValue(); }
    void setCurrentValue(const QVariant& value) override {
        bar_->moveFromAssistiveTechnology(value.toLongLong());
    }
    QVariant maximumValue() const override { return bar_->highestHeld(); }
    QVariant minimumValue() const override { return bar_->lowestHeld(); }
    QVariant minimumStepSize() const override { return bar_->heldStep(); }

private:
    TToldBar* bar_;
};

QAccessibleInterface* barFactory(const QString& className, QObject* object) {
    if (className == QLatin1StringView(TGauge::staticMetaObject.className())) {
        auto* gauge = static_cast<TGauge*>(object);
        return new BarInterface(gauge, gauge, QAccessible::ProgressBar);
    }
    if (className == QLatin1StringView(TScrollBar::staticMetaObject.className())) {
        auto* bar = static_cast<TScrollBar*>(object);
        return new BarInterface(bar, bar, QAccessible::ScrollBar);
    }
    return nullptr;
}

QAccessibleInterface* valueLabelFactory(const QString& className, QObject* object) {
    if (className != QLatin1StringView(TValueLabel::staticMetaObject.className())) return nullptr;
    return new ValueLabelInterface(static_cast<TValueLabel*>(object));
}

// A control that can take the focus. Of the radio buttons of a box Qt leaves only the one that
// had the focus last to Tab (arrow keys move among them): every one has its place in the order.
bool takesFocus(const QWidget* w) {
    return w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
}

// The widgets line by line from the top, left to right within a line.
QList<QWidget*> inReadingOrder(QList<QWidget*> widgets) {
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (auto line = widgets.begin(); line != widgets.end();) {
        const int middle = (*line)->y() + (*line)->height() / 2;
        const auto end = std::find_if(line, widgets.end(),
                                      [middle](const QWidget* w) { return w->y() >= middle; });
        std::stable_sort(line, end,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        line = end;
    }
    return widgets;
}

// The controls of `container` in reading order; those of a box that takes no focus itself
// where the box stands.
void collectControls(QWidget* container, QList<QWidget*>& order) {
    QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    children.removeIf([](const QWidget* w) { return w->isWindow(); });
    for (QWidget* w : inReadingOrder(children)) {
        if (takesFocus(w))
            order.append(w);
        else
            collectControls(w, order);
    }
}

} // namespace

namespace accessible {

QString nameFromCaption(const QString& caption) {
    QString name = caption.trimmed();
    if (name.endsWith(u':')) name.chop(1);
    return name.trimmed();
}

void describe(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    if (!description.isEmpty()) widget->setAccessibleDescription(description);
}

void orderTabsByPlace(QWidget* page) {
    QList<QWidget*> order;
    collectControls(page, order);
    if (order.isEmpty()) return;
    // A control made later would come last in the window. The page's controls follow the
    // control that holds the page instead, a notebook's tabs (after those of its pages made
    // before), and the window's controls after it keep their order.
    QWidget* holder = page->parentWidget();
    while (holder && holder->focusPolicy() == Qt::NoFocus)
        holder = holder->parentWidget();
    if (holder) QWidget::setTabOrder(holder, order.first());
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void installValueLabels() {
    static const bool installed = [] {
        QAccessible::installFactory(valueLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void installBars() {
    static const bool installed = [] {
        QAccessible::installFactory(barFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace accessible
