#include "toolkit/Widgets.h"

#include "toolkit/Accessible.h"
#include "toolkit/Layout.h"

#include <QKeyEvent>
#include <QPainter>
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
}

void TEdit::setMark(const QString& description) {
    if (description == markDescription_) return;
    if (!isMarked()) plainDescription_ = accessibleDescription();
    markDescription_ = description;
    setAccessibleDescription(isMarked() ? description : plainDescription_);
    QFont italic = font();
    italic.setItalic(isMarked());
    setFont(italic);
    update();
}

void TEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!isMarked()) return;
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

TGauge::TGauge(int maximum, QWidget* parent) : QProgressBar(parent) {
    setRange(0, maximum);
    setValue(0);
    setTextVisible(false);
    layout::setColor(this, QPalette::Highlight, QColor(0, 0, 255));
}

void TGauge::setProgress(qint64 value) {
    setValue(int(std::clamp<qint64>(value, 0, maximum())));
}

TScrollBar::TScrollBar(int maximum, int step, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent) {
    setRange(0, maximum);
    setSingleStep(step);
    setPageStep(step);
    setInvertedControls(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this](int v) {
        if (!fromCode_) emit userMoved(v);
    });
}

void TScrollBar::setPositionFromCode(qint64 position) {
    fromCode_ = true;
    setValue(int(std::clamp<qint64>(position, minimum(), maximum())));
    fromCode_ = false;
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
