// An editor that is killed with its edits unsaved, for the tests of the unsaved work kept:
// edit-and-die SAVE N loads SAVE, makes N steps through the document with its unsaved work
// kept (each an Enter of one good of the first town, in turn 101 and 102), prints "edited N" and
// waits to be killed, its keeper writing the steps within half a second as the window's does.
#include "save/Actions.h"
#include "save/SaveDocument.h"
#include "save/records/Goods.h"
#include "save/unsaved/UnsavedKeeper.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    const int steps = arguments.value(2).toInt(&isNumber);
    if (arguments.size() != 3 || !isNumber || steps < 0) {
        std::fputs("usage: edit-and-die SAVE N\n", stderr);
        return 2;
    }
    SaveDocument document;
    UnsavedKeeper keeper(document);
    if (document.load(arguments[1]).status != TSaveImage::LoadStatus::Loaded) {
        std::fputs("cannot load the save\n", stderr);
        return 1;
    }
    for (int step = 0; step < steps; ++step) {
        const kontor::EnteredGoods one{{{goods::Holz, 101 + step % 2}}, std::nullopt};
        if (!document.apply(actions::kontorEnter(document, 0, one)) ||
            document.position() != step + 1)
            return 1;
    }
    std::printf("edited %d\n", steps);
    std::fflush(stdout);
    return app.exec(); // until killed
}
