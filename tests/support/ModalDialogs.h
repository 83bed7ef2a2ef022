#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers the modal dialogs that a command opens while a test drives the window. While it
// lives, a timer polls for the active modal widget: file dialogs get the answers queued with
// chooseFile / cancelFile in order, message boxes are recorded and answered with the button
// queued by answerBox (or with Enter, pressEnterInBox), or else closed with OK. A dialog
// nobody expected is recorded in `unexpected` and closed, so a test never hangs in it.
class DialogScript : public QObject {
    Q_OBJECT
public:
    struct Box {
        QString title, text;
        QMessageBox::Icon icon;
        QString informative; // the box's informative text: the reason of a failure
    };

    // Polls every `pollMilliseconds`; 0 answers a dialog as soon as it is shown.
    explicit DialogScript(int pollMilliseconds = 10);
    ~DialogScript() override;

    void chooseFile(const QString& path); // the next file dialog: type this name and accept
    void cancelFile();                    // the next file dialog: cancel
    // The next message box with this button: click it (a question's Yes or No).
    void answerBox(QMessageBox::StandardButton button) {
        buttons_.append(std::pair(button, QString()));
    }
    // The next message box: click its button of this objectName (one of the box's own).
    void answerBoxWith(const QString& buttonName) {
        buttons_.append(std::pair(QMessageBox::NoButton, buttonName));
    }
    // The next message box: press Enter in it, as a user who takes its default button does.
    // A box in which Enter presses no button is recorded in `unexpected` and closed.
    void pressEnterInBox() { buttons_.append(std::pair(PressEnter, QString())); }

    QList<Box> boxes;        // message boxes seen, in order
    QStringList unexpected;  // dialogs that had no queued answer
    QStringList fileDialogs; // objectNames of the file dialogs answered

    QStringList texts() const;

    // Called with each modal dialog before it is answered (to look at the window behind it).
    std::function<void(QWidget*)> onDialog;

private:
    static constexpr QMessageBox::StandardButton PressEnter = QMessageBox::NoButton;
    void poll();
    QTimer timer_;
    QList<QString> answers_; // a null QString cancels
    QList<std::pair<QMessageBox::StandardButton, QString>> buttons_;
};

// Types text into a widget key by key, as a user does; also characters beyond ASCII such as
// the ü of "Gewürze", which QTest::keyClicks cannot send.
void typeText(QWidget* widget, const QString& text);
