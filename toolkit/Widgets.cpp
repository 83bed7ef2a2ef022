#include "toolkit/Widgets.h"

#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QValidator>

namespace {

// Accepts what the user types up to `most` characters, and the text last set from code.
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int most, QObject* parent) : QValidator(parent), most_(most) {}
    QString fromCode;
    State validate(QString& input, int&) const override {
        return input.size() <= most_ || input == fromCode ? Acceptable : Invalid;
    }

private:
    int most_;
};

// Leaves Undo and Redo to the window's commands: a line edit would take the keys for its own
// text undo, even with nothing to undo.
class HistoryKeysToWindow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key =
            event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (key && isHistoryKey(static_cast<QKeyEvent*>(event))) {
            event->ignore(); // on to the window's shortcuts, or its parents
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool isHistoryKey(const QKeyEvent* event) {
    const QKeyCombination key = event->keyCombination();
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
           key == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

void leaveHistoryKeysToWindow(QWidget* edit) {
    edit->installEventFilter(new HistoryKeysToWindow(edit));
}

TEdit::TEdit(int typedLength, QWidget* parent) : QLineEdit(parent) {
    auto* validator = new TypedLengthValidator(typedLength, this);
    setValidator(validator);
    connect(this, &QLineEdit::textEdited, this, [validator] { validator->fromCode.clear(); });
    leaveHistoryKeysToWindow(this);
}

void TEdit::setTextFromCode(const QString& text) {
    static_cast<TypedLengthValidator*>(const_cast<QValidator*>(validator()))->fromCode = text;
    textFromCode_ = text;
    setText(text);
    setMark({});
    setHeldNote({});
}

void TEdit::setMark(const QString& description) {
    if (description == markDescription_) return;
    held_.keepPlainDescription(this);
    markDescription_ = description;
    showMarks();
}

void TEdit::setHeldNote(const QString& note) {
    if (held_.set(this, note)) showMarks();
}

void TEdit::showMarks() {
    // A typed text's mark shows in the place of the held one: Enter stores the typed text.
    if (isMarked()) {
        setAccessibleDescription(markDescription_);
        setToolTip({});
    } else {
        held_.showTexts(this);
    }
    QFont italic = font();
    italic.setItalic(isMarked());
    setFont(italic);
    update();
}

void TEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!isMarked()) {
        held_.paint(this, palette().color(QPalette::Text));
        return;
    }
    // The palette's own colour for what stands out, readable on the box in light and dark
    // themes alike.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect(); // the text is not selected on entry
}

void TToldBar::tell(QWidget* w, qint64 value) {
    const bool changed = value != held_;
    held_ = value;
    mark_.setTold(w, toldText());
    // The bar's own notice of a new position tells the position; a value beyond the range moves
    // none.
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(w, value);
        QAccessible::updateAccessibility(&event);
    }
}

TGauge::TGauge(int maximum, QWidget* parent) : QProgressBar(parent) {
    accessible::installBars();
    setRange(0, maximum);
    setValue(0);
    setTextVisible(false);
    layout::setColor(this, QPalette::Highlight, QColor(0, 0, 255));
    tell(this, 0);
}

void TGauge::setProgress(qint64 value) {
    setValue(int(std::clamp<qint64>(value, 0, maximum())));
    tell(this, value);
}

void TGauge::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    mark_.paint(this, palette().color(QPalette::WindowText));
}

TScrollBar::TScrollBar(int maximum, int step, QWidget* parent, int unit)
    : QScrollBar(Qt::Horizontal, parent), unit_(unit) {
    accessible::installBars();
    setRange(0, maximum);
    setSingleStep(step);
    setPageStep(step);
    setInvertedControls(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this](int v) {
        if (!fromCode_) emit userMoved(v);
    });
    tell(this, 0);
}

void TScrollBar::setPositionFromCode(qint64 position) {
    fromCode_ = true;
    setValue(int(std::clamp<qint64>(position, minimum(), maximum())));
    fromCode_ = false;
    tell(this, position * unit_);
}

void TScrollBar::showHeld(qint64 value) {
    setPositionFromCode(value / unit_); // C++ division rounds toward zero
    tell(this, value);
}

void TScrollBar::moveFromAssistiveTechnology(qint64 value) {
    setValue(int(std::clamp<qint64>(value / unit_, minimum(), maximum()))); // as the user moves it
}

void TScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    mark_.paint(this, palette().color(QPalette::WindowText));
}

void TScrollBar::keyPressEvent(QKeyEvent* event) {
    // With Left decreasing, Qt's page keys would run the other way: Page Up moves left.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        triggerAction(event->key() == Qt::Key_PageUp ? SliderPageStepSub : SliderPageStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

TValueLabel::TValueLabel(QWidget* parent) : QLabel(parent) {
    accessible::installValueLabels();
}

void TValueLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    held_.paint(this, palette().color(QPalette::WindowText)); // black on its white ground
}

void TChoiceBox::paintEvent(QPaintEvent* event) {
    QGroupBox::paintEvent(event);
    // Inside the box's frame and below its caption, which the mark leaves as it is.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QRect inside =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    const QRect caption =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    inside.setTop(std::max(inside.top(), caption.bottom()));
    held_.paint(this, palette().color(QPalette::WindowText), inside.adjusted(2, 0, -2, -2));
}

void TRadioButton::setCheckedFromCode(bool checked) {
    const QSignalBlocker quiet(this);
    if (checked) {
        setChecked(true);
        return;
    }
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
}

void TRadioButton::nextCheckState() {
    const bool was = isChecked();
    QRadioButton::nextCheckState();
    if (!was && isChecked()) emit userChecked();
}
