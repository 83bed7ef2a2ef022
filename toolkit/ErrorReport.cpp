#include "toolkit/ErrorReport.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace errorreport {

void show(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QCoreApplication::applicationName(), message);
}

} // namespace errorreport
