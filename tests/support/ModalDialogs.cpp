#include "tests/support/ModalDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

DialogScript::DialogScript() {
    connect(&timer_, &QTimer::timeout, this, &DialogScript::poll);
    timer_.start(10);
}

DialogScript::~DialogScript() { timer_.stop(); }

void DialogScript::chooseFile(const QString& path) { answers_.append(path); }
void DialogScript::cancelFile() { answers_.append(QString()); }

QStringList DialogScript::texts() const {
    QStringList t;
    for (const Box& b : boxes)
        t.append(b.text);
    return t;
}

void DialogScript::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.append({box->windowTitle(), box->text(), box->icon()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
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
        if (answer.isNull()) {
            dialog->reject();
            return;
        }
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
            edit->setText(answer);
        QMetaObject::invokeMethod(dialog, "accept");
        return;
    }
    unexpected.append(modal->metaObject()->className());
    modal->close();
}

QList<qint64> changedOffsets(const QByteArray& before, const QByteArray& after) {
    QList<qint64> changed;
    const qint64 n = std::max(before.size(), after.size());
    for (qint64 i = 0; i < n; ++i)
        if (i >= before.size() || i >= after.size() || before[i] != after[i])
            changed.append(i);
    return changed;
}
