#include "toolkit/Picker.h"

#include "toolkit/Widgets.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>

TPicker::TPicker(QWidget* parent) : QComboBox(parent), entries_(new QStringListModel(this)) {
    // The entries are the labels as they are given, shared and not copied into an item each:
    // a ship picker of the largest save lists 4,566 of them.
    setModel(entries_);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // QComboBox itself chooses the entry whose label equals the text when its line edit
    // finishes editing, on Enter and on the loss of the focus; here Enter alone chooses, by
    // entryNamed.
    [[maybe_unused]] const bool taken =
        disconnect(lineEdit(), SIGNAL(editingFinished()), this, SLOT(_q_editingFinished()));
    Q_ASSERT(taken);
    // The combo's own completer, over the same entries: a popup of those that contain the
    // typed text. A choice in it reaches QComboBox::activated with the entry's row among the
    // entries, which QComboBox maps from the popup's filtered row.
    QCompleter* finder = completer();
    finder->setFilterMode(Qt::MatchContains);
    finder->setCaseSensitivity(Qt::CaseInsensitive);
    finder->setCompletionMode(QCompleter::PopupCompletion);
    // Its rows are one line of text each: the popup lays out thousands of them (4,566 ships
    // found by an "s") without asking each one for its size.
    if (auto* found = qobject_cast<QListView*>(finder->popup())) found->setUniformItemSizes(true);
    lineEdit()->installEventFilter(this); // clicks into the prompt
    connect(this, &QComboBox::activated, this, &TPicker::userChose);
}

void TPicker::fill(const QStringList& labels, const QString& text) {
    const QSignalBlocker quiet(this);
    entries_->setStringList(labels);
    setPrompt(text);
}

void TPicker::setPrompt(const QString& text) {
    const QSignalBlocker quiet(this);
    prompt_ = text;
    setCurrentIndex(-1); // clears the edit text, so the text comes after it
    setEditText(text);
}

void TPicker::showEntry(int entry) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(entry);
}

int TPicker::entryNamed(const QString& text) const {
    const QStringList labels = entries_->stringList(); // shared, not copied
    int otherCase = -1;
    for (int i = 0; i < labels.size(); ++i) {
        if (labels[i] == text) return i;
        if (otherCase < 0 && labels[i].compare(text, Qt::CaseInsensitive) == 0) otherCase = i;
    }
    return otherCase;
}

QString TPicker::shownText() const {
    return currentIndex() >= 0 ? itemText(currentIndex()) : prompt_;
}

void TPicker::putBackText() {
    if (const QString shown = shownText(); currentText() != shown) setEditText(shown);
}

bool TPicker::showsFoundEntries() const {
    const QCompleter* finder = completer();
    return finder && finder->popup() && finder->popup()->isVisible();
}

void TPicker::hideFoundEntries() {
    if (showsFoundEntries()) completer()->popup()->hide();
}

void TPicker::choose(int entry) {
    setCurrentIndex(entry);
    putBackText(); // the label as the entry has it, also where that entry was chosen already
    emit userChose(entry);
}

bool TPicker::event(QEvent* event) {
    // The combo hands shortcut keys straight to its line edit, which would take Undo and Redo
    // for its own text: they are the window's. What was typed is dropped.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        isHistoryKey(static_cast<QKeyEvent*>(event))) {
        hideFoundEntries(); // the window's shortcuts do not work while a popup is shown
        putBackText();
        event->ignore(); // on to the window's shortcuts, or its parents
        return true;
    }
    return QComboBox::event(event);
}

bool TPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineEdit()) return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click into the prompt selects it, so that what the user types replaces it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && currentIndex() < 0 &&
            currentText() == prompt_) {
            setFocus(Qt::MouseFocusReason);
            lineEdit()->selectAll();
            pressedOnPrompt_ = true;
            return true;
        }
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (pressedOnPrompt_) { // the rest of that click: no drag moves the selection
            if (event->type() == QEvent::MouseButtonRelease) pressedOnPrompt_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}

void TPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (showsFoundEntries() && completer()->popup()->currentIndex().isValid()) {
            event->ignore(); // the completer chooses the entry highlighted in its popup
            return;
        }
        hideFoundEntries();
        event->accept();
        if (currentText() == shownText()) return; // nothing typed
        if (const int entry = entryNamed(currentText()); entry >= 0)
            choose(entry);
        else
            putBackText();
        return;
    case Qt::Key_Escape:
        if (showsFoundEntries() || currentText() != shownText()) {
            hideFoundEntries();
            putBackText();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void TPicker::focusOutEvent(QFocusEvent* event) {
    // A popup (the combo's list) or another window takes the focus only for a while; any other
    // loss of the focus ends the typing. The text names the shown record again before the
    // click that took the focus acts.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        putBackText();
    QComboBox::focusOutEvent(event);
}
