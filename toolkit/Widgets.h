#pragma once

// The controls of the pages, adapted from Qt's so that they keep the promises the editors rely
// on: showing a value from code never runs a handler that writes; only the user's own action
// does, through the user signals declared here.

#include "toolkit/HeldMark.h"
#include "toolkit/Picker.h" // the pages' record pickers, TPicker

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <optional>

// Undo and Redo (Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z) are the window's: the edit boxes and the
// pickers (TPicker::event) leave these keys to it.
bool isHistoryKey(const QKeyEvent* event);
void leaveHistoryKeysToWindow(QWidget* edit);

// An edit box: the user types at most `typedLength` characters, while a text set from code is
// shown whole. Return and keypad Enter emit enterPressed.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(int typedLength, QWidget* parent = nullptr);
    // Shows `text` as the program's own, and takes the box's marks away: the typed one and the
    // held one, which the page gives the value it shows again.
    void setTextFromCode(const QString& text);
    // The text is the user's: it is not the one last set from code.
    bool isTyped() const { return text() != textFromCode_; }
    // Marks a text the user typed and the program has not taken yet: italic, in a frame of the
    // palette's highlight colour, with `description` as the accessible description while the
    // mark shows. An empty description takes the mark away.
    void setMark(const QString& description);
    bool isMarked() const { return !markDescription_.isEmpty(); }
    // Marks the text set from code as a value the save holds otherwise (THeldMark), with this
    // note; an empty note takes the mark away. While a typed text is marked, its mark shows in
    // its place: Enter stores the typed text.
    void setHeldNote(const QString& note);
    bool isHeld() const { return held_.isShown(); }
signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showMarks();
    QString textFromCode_;
    QString markDescription_;
    THeldMark held_; // and the accessible description without either mark
};

// A bar that tells its number: the value as the save holds it and the bar's range, in the
// save's units (money, not thousands), also where the value lies outside the range and the bar
// stands at its end. It tells them in its tooltip ("47 of 100") and to assistive technology as
// its accessible value (accessible::installBars).
class TToldBar {
public:
    virtual ~TToldBar() = default;
    qint64 heldValue() const { return held_; }
    virtual qint64 lowestHeld() const = 0;
    virtual qint64 highestHeld() const = 0;
    virtual qint64 heldStep() const = 0; // 0: assistive technology cannot change it
    // Assistive technology moves the bar to `value`, as the user would: nothing for a gauge.
    virtual void moveFromAssistiveTechnology(qint64 value) = 0;
    QString toldText() const { return valueOfRange(held_, lowestHeld(), highestHeld()); }

protected:
    // Tells `value` as the save holds it, in the tooltip of `w` and to assistive technology.
    void tell(QWidget* w, qint64 value);
    qint64 held_ = 0;
    THeldMark mark_;
};

// A gauge: a progress bar whose progress is clamped to [0, maximum] and starts at 0. It tells
// the value given, unclamped.
class TGauge : public QProgressBar, public TToldBar {
    Q_OBJECT
public:
    explicit TGauge(int maximum, QWidget* parent = nullptr);
    void setProgress(qint64 value);
    // Tells `value` without setting the progress: the save's value where the gauge shows the
    // user's own (a training bar's position that the save keeps as the next lower step).
    void setHeldValue(qint64 value) { tell(this, value); }
    // Marks the gauge as showing a value the save holds otherwise (THeldMark).
    void setHeldNote(const QString& note) { mark_.set(this, note); }
    bool isHeld() const { return mark_.isShown(); }

    qint64 lowestHeld() const override { return minimum(); }
    qint64 highestHeld() const override { return maximum(); }
    qint64 heldStep() const override { return 0; }
    void moveFromAssistiveTechnology(qint64) override {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A horizontal scroll bar whose Left and Page Up keys decrease and which takes the focus. userMoved
// fires for each new position the user gives it (arrow, page click, drag, keys) and never for a
// position set from code or an action that leaves the position as it was.
//
// Each position stands for `unit` of the value the save holds (a money bar's 1000): the bar
// tells that value (TToldBar), and its range in the same units.
class TScrollBar : public QScrollBar, public TToldBar {
    Q_OBJECT
public:
    TScrollBar(int maximum, int step, QWidget* parent = nullptr, int unit = 1);
    void setPositionFromCode(qint64 position); // clamped to the range; tells position × unit
    // Shows `value` as the save holds it: the position value / unit (rounded toward zero,
    // clamped to the range), and the value itself told.
    void showHeld(qint64 value);
    // Tells `value` without moving the bar: the save's value after the user's own move.
    void setHeldValue(qint64 value) { tell(this, value); }
    // Marks the bar as showing a value the save holds otherwise (THeldMark).
    void setHeldNote(const QString& note) { mark_.set(this, note); }
    bool isHeld() const { return mark_.isShown(); }

    qint64 lowestHeld() const override { return qint64(minimum()) * unit_; }
    qint64 highestHeld() const override { return qint64(maximum()) * unit_; }
    qint64 heldStep() const override { return qint64(singleStep()) * unit_; }
    void moveFromAssistiveTechnology(qint64 value) override;
signals:
    void userMoved(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fromCode_ = false;
    int unit_;
};

// A radio button whose userChecked fires when the user checks it while it was not checked.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
    // Checks this button from code (unchecking the others of its group) or, with false,
    // unchecks it even though it is auto-exclusive, so that a group can show no choice.
    void setCheckedFromCode(bool checked);
signals:
    void userChecked();

protected:
    void nextCheckState() override;
};

// Checks the button of `row` among `buttons` (unchecking the others of their group), or with no
// row none of them: a page shows a code outside its table with no button checked.
template <typename Buttons> void checkOneOrNone(const Buttons& buttons, std::optional<int> row) {
    if (row) {
        buttons[*row]->setCheckedFromCode(true);
        return;
    }
    for (TRadioButton* b : buttons)
        b->setCheckedFromCode(false);
}

// A label that shows a value of the save (a cargo, a unit, a player's name or money). Its
// accessible name says what it is; assistive technology reads what it shows as its value and
// text (see accessible::installValueLabels).
class TValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit TValueLabel(QWidget* parent = nullptr);
    // Marks the label as showing a value the save holds otherwise (THeldMark).
    void setHeldNote(const QString& note) { held_.set(this, note); }
    bool isHeld() const { return held_.isShown(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    THeldMark held_;
};

// A group box of radio buttons that show a code: marked where the save holds a code that none
// of its buttons stands for (THeldMark).
class TChoiceBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
    void setHeldNote(const QString& note) { held_.set(this, note); }
    bool isHeld() const { return held_.isShown(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    THeldMark held_;
};

// Check boxes need no adaptation: QCheckBox::clicked fires only for the user.
using TCheckBox = QCheckBox;
