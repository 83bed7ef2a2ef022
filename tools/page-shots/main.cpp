// Renders each of the eight pages of the editor to a PNG file, offscreen, so that anyone can
// look at the layout: page-shots OUTDIR [SAVE]. With a save, it is loaded through the Load
// dialog and the first entry of each picker is chosen.
#include "app/MainWindow.h"
#include "toolkit/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Answers the Load dialog with `path` as soon as it is shown, as a user who types the name.
void answerLoadDialog(const QString& path) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName("haventide-editor");
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        qWarning("usage: page-shots OUTDIR [SAVE]");
        return 2;
    }
    const QString out = QFileInfo(args[1]).absoluteFilePath();
    QDir().mkpath(out);
    TForm1 form;
    form.show();
    const bool loaded = args.size() > 2;
    if (loaded) {
        answerLoadDialog(QFileInfo(args[2]).absoluteFilePath());
        form.ButtonLoad->click();
    }
    for (int i = 0; i < form.TabbedNotebook1->count(); ++i) {
        form.TabbedNotebook1->setCurrentIndex(i); // a page makes its controls when first opened
        if (loaded)
            for (const char* name :
                 {"ComboBoxkontor", "ComboBox2", "ComboBoxshipyard", "ComboBoxcastle"})
                if (auto* picker = form.TabbedNotebook1->currentWidget()->findChild<TPicker*>(name);
                    picker && picker->count() > 0) {
                    picker->setCurrentIndex(0);
                    emit picker->activated(0);
                }
        QApplication::processEvents();
        const QString file =
            QString("%1/%2-%3.png").arg(out).arg(i).arg(form.TabbedNotebook1->tabText(i));
        if (!form.grab().save(file)) return 1;
    }
    return 0;
}
