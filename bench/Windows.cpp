#include "bench/Windows.h"

#include "tests/support/ModalDialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class PaintSeen : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

std::unique_ptr<QWidget> bareWindow() {
    auto window = std::make_unique<QMainWindow>();
    auto* tabs = new QTabWidget;
    for (int i = 0; i < 8; ++i)
        tabs->addTab(new QWidget, QString("Page %1").arg(i + 1));
    window->setCentralWidget(tabs);
    window->resize(612, 492);
    return window;
}

void showUntilPainted(QWidget& window) {
    PaintSeen seen;
    window.installEventFilter(&seen);
    window.show();
    for (int round = 0; !seen.painted; ++round) {
        if (round == 100000) {
            std::fprintf(stderr, "the window was never painted\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    window.removeEventFilter(&seen);
}

void setUpLikeTheLoadDialog(QFileDialog& dialog) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Savegames (*.gam)");
    dialog.setDefaultSuffix("gam");
}

bool runAnswered(QFileDialog& dialog, DialogScript& dialogs, const QString& path) {
    const QFileInfo file(path);
    dialogs.chooseFile(path);
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
    return dialog.exec() == QDialog::Accepted;
}
