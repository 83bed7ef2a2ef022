#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("haventide-editor");
    TForm1 window;
    window.show();
    return app.exec();
}
