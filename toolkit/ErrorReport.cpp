#include "toolkit/ErrorReport.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace errorreport {

void show(QWidget* parent, const QString& message) {
    // A report is one sentence and ends with its full stop, also a system's read error or
    // a message of the Levels page that names the file; a message that has one keeps it.
    const QString sentence = message.endsWith(u'.') ? message : message + u'.';
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), sentence,
                    QMessageBox::Ok, parent);
    // The message may name a file or quote a typed text, which is shown as it is, never
    // taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace errorreport
