// Renders each of the eight pages of the editor to a PNG file, offscreen, so that anyone can
// look at the layout: page-shots [--dark] OUTDIR [SAVE]. With a save, it is loaded through the
// Load dialog and the first entry of each picker is chosen. With --dark the window has the
// colours of a dark desktop theme, light text on dark grounds, as a user's theme gives them.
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

// A dark theme's colours: grounds, text, the buttons' shades and the selection.
QPalette darkPalette() {
    QPalette dark;
    const QColor ground(45, 45, 45), text(235, 235, 235);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, ground);
    dark.setColor(QPalette::AlternateBase, ground.lighter(120));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, text);
    dark.setColor(QPalette::Light, ground.lighter(200));
    dark.setColor(QPalette::Midlight, ground.lighter(150));
    dark.setColor(QPalette::Mid, ground.darker(130));
    dark.setColor(QPalette::Dark, ground.darker(200));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return dark;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName("haventide-editor");
    QStringList args = app.arguments();
    const bool dark = args.removeAll("--dark") > 0;
    if (args.size() < 2) {
        qWarning("usage: page-shots [--dark] OUTDIR [SAVE]");
        return 2;
    }
    const QString out = QFileInfo(args[1]).absoluteFilePath();
    QDir().mkpath(out);
    TForm1 form;
    if (dark) QApplication::setPalette(darkPalette()); // after the window has set its style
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
