/*
 * Answers modal dialogs from a timer that keeps firing inside the event loop of the dialog that
 * blocks the caller. Each tick takes the active modal widget, shows it to the hook, then handles
 * it as a message box, a file dialog or something else. Queued answers are used up in order, so a
 * test queues them before the click that opens the dialog. Typing into a widget is simulated here
 * as well.
 */
#include "tests/support/ModalDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

DialogScript::DialogScript(int pollMilliseconds) {
    connect(&timer_, &QTimer::timeout, this, &DialogScript::poll);
    timer_.start(pollMilliseconds);
}

DialogScript::~DialogScript() {
    timer_.stop();
}

void DialogScript::chooseFile(const QString& path) {
    answers_.append(path);
}
void DialogScript::cancelFile() {
    answers_.append(QString());
}

QStringList DialogScript::texts() const {
    QStringList t;
    for (const Box& b : boxes)
        t.append(b.text);
    return t;
}

void DialogScript::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (onDialog) onDialog(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.append({box->windowTitle(), box->text(), box->icon(), box->informativeText()});
        const auto [wanted, name] =
            buttons_.isEmpty() ? std::pair(QMessageBox::Ok, QString()) : buttons_.takeFirst();
        // answerBoxWith stores this button value too, since PressEnter equals NoButton; only the
        // empty name tells an Enter entry apart.
        if (wanted == PressEnter && name.isEmpty()) {
            // The key goes where the user's would: to the box's focus, its default button.
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, Qt::Key_Return);
            if (box->isVisible()) {
                unexpected.append("Enter pressed no button of \"" + box->text() + "\"");
                box->reject();
            }
            return;
        }
        // A box that lacks the wanted button, such as a Yes/No question with nothing queued, is
        // rejected so that it does not stay open.
        if (QAbstractButton* ok =
                name.isEmpty() ? box->button(wanted) : box->findChild<QAbstractButton*>(name))
            ok->click();
        else
            box->reject();
        return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        fileDialogs.append(dialog->objectName());
        if (answers_.isEmpty()) {
            unexpected.append("file dialog " + dialog->objectName());
            dialog->reject();
            return;
        }
        const QString answer = answers_.takeFirst();
        // Only a null string cancels; an empty but non-null one would be typed and accepted.
        if (answer.isNull()) {
            dialog->reject();
            return;
        }
        // selectFile drops a selection left in the file list from the name chosen before;
        // the typed name then stands in the name field as a user leaves it.
        dialog->selectFile(answer);
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(answer);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        return;
    }
    unexpected.append(modal->metaObject()->className());
    modal->close();
}

void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // 'e' (0x65) goes as a char; 'ü' (0xFC) needs an event that carries its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
