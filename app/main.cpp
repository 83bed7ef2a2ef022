#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "pages/HelpPage.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>

namespace {

// Set in the environment, the editor starts as usual (its help text, the save named on the
// command line), then prints the text of its HELP page and, on a last line, the towns its
// Kontor picker offers, and ends instead of waiting for the user: the check of an installed
// editor. A message box at start would wait, and so fail it.
constexpr char SmokeTest[] = "HAVENTIDE_EDITOR_SMOKE_TEST";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("haventide-editor");
    QApplication::setApplicationVersion(HAVENTIDE_VERSION);
    const CommandLine command = readCommandLine(QApplication::arguments());
    if (command.exitStatus) {
        std::fputs(qPrintable(command.output), *command.exitStatus == 0 ? stdout : stderr);
        return *command.exitStatus;
    }
    TForm1 window;
    window.show();
    if (!command.saveFile.isEmpty()) window.loadFromCommandLine(command.saveFile);
    if (qEnvironmentVariableIsSet(SmokeTest)) {
        const QString towns = window.index().labels(TSectionIndex::Picker::Kontor).join(", ");
        std::fputs(qPrintable(window.helpPage->Memo2->toPlainText() + "\ntowns: " + towns + '\n'),
                   stdout);
        return 0;
    }
    return app.exec();
}
