#pragma once

// The controls of the pages, adapted from Qt's so that they keep the promises the editors rely
// on: showing a value from code never runs a handler that writes; only the user's own action
// does, through the user signals declared here.

#include "toolkit/Picker.h" // the pages' record pickers, TPicker

#include <QCheckBox>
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
    // Shows `text` as the program's own, and takes the box's mark away.
    void setTextFromCode(const QString& text);
    // The text is the user's: it is not the one last set from code.
    bool isTyped() const { return text() != textFromCode_; }
    // Marks a text the user typed and the program has not taken yet: italic, in a frame of the
    // palette's highlight colour, with `description` as the accessible description while the
    // mark shows. An empty description takes the mark away.
    void setMark(const QString& description);
    bool isMarked() const { return !markDescription_.isEmpty(); }
signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString textFromCode_;
    QString markDescription_;
    QString plainDescription_; // the accessible description without the mark
};

// A gauge: a progress bar whose progress is clamped to [0, maximum] and starts at 0.
class TGauge : public QProgressBar {
    Q_OBJECT
public:
    explicit TGauge(int maximum, QWidget* parent = nullptr);
    void setProgress(qint64 value);
};

// A horizontal scroll bar whose Left and Page Up keys decrease and which takes the focus. userMoved
// fires for each new position the user gives it (arrow, page click, drag, keys) and never for a
// position set from code or an action that leaves the position as it was.
class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    TScrollBar(int maximum, int step, QWidget* parent = nullptr);
    void setPositionFromCode(qint64 position); // clamped to the range
signals:
    void userMoved(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool fromCode_ = false;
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
};

// Check boxes need no adaptation: QCheckBox::clicked fires only for the user.
using TCheckBox = QCheckBox;
