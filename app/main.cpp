#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ParentConsole.h"
#include "pages/HelpPage.h"
#include "save/files/SettingsFiles.h"
#include "toolkit/Layout.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <vector>

namespace {

// Set in the environment, the editor starts as usual (its help text, the save named on the
// command line), then prints on a first line the style it is drawn in ("style: windows"; no
// name under a style sheet, which Qt draws with a style of its own around that one), the
// text of its HELP page and, on a last line, the towns its Kontor picker offers, and ends
// instead of waiting for the user: the check of an installed editor. A message box at start
// would wait, and so fail it.
constexpr char SmokeTest[] = "HAVENTIDE_EDITOR_SMOKE_TEST";

void nameTheProgram() {
    QCoreApplication::setApplicationName("haventide-editor");
    QCoreApplication::setApplicationVersion(HAVENTIDE_VERSION);
}

// Prints the help, the version or what was wrong, and gives the status to end with.
int end(const CommandLine& command) {
    parentconsole::attach();
    std::fputs(command.output.toUtf8().constData(), *command.exitStatus == 0 ? stdout : stderr);
    return *command.exitStatus;
}

// The command line as read before the window's application object, and the style it names
// for Qt, which that object then takes out of it.
struct BeforeTheWindow {
    CommandLine command;
    QString qtStyle; // see chosenQtStyle
};

// The command line without Qt's options, read before the window's application object, which
// needs a display: help, version and wrong arguments end here without one. A QCoreApplication
// of its own, on a copy of argv (it takes its own options out of what it is given), names the
// program in the help; on Windows it reads the arguments as the system gives them, in UTF-16.
BeforeTheWindow readBeforeTheWindow(int argc, char** argv) {
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    int count = argc;
    QCoreApplication core(count, copy.data());
    nameTheProgram();
    const QStringList arguments = QCoreApplication::arguments();
    const QString platform = qtStartingPlatform();
    return {readCommandLine(withoutQtOptions(arguments, platform)),
            chosenQtStyle(arguments, platform)};
}

// A style the user chose for Qt, and that Qt could make, stays the window's style; one that Qt
// does not know it has ignored with a warning, and the window has its own.
void keepAStyleTheUserChose(const QString& chosen) {
    if (!chosen.isEmpty() && QStyleFactory::keys().contains(chosen, Qt::CaseInsensitive))
        layout::keepTheUsersStyle();
}

// The window from its start to its end, which takes its file dialogs with it: they write their
// state then.
int runTheWindow(QApplication& app, const CommandLine& command) {
    TForm1 window;
    window.show();
    if (!command.saveFile.isEmpty()) window.loadAsChosen(command.saveFile);
    if (qEnvironmentVariableIsSet(SmokeTest)) {
        const QString towns = window.index().labels(TSectionIndex::Picker::Kontor).join(", ");
        parentconsole::attach();
        const QString shown = "style: " + QApplication::style()->name() + '\n' +
                              window.helpPage->Memo2->toPlainText() + "\ntowns: " + towns + '\n';
        std::fputs(shown.toUtf8().constData(), stdout);
        return 0;
    }
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    const BeforeTheWindow early = readBeforeTheWindow(argc, argv);
    if (early.command.exitStatus) return end(early.command);
    QApplication app(argc, argv);
    nameTheProgram();
    keepAStyleTheUserChose(early.qtStyle);
    // Read again from what the application object left: the same, unless its platform plugin
    // was not the one whose options were taken out above (-display, and xcb not loaded), and
    // then that option is wrong, as it always was.
    const CommandLine command = readCommandLine(QApplication::arguments());
    if (command.exitStatus) return end(command);
    settingsfiles::ensureStaged(); // before the first QSettings and the first file dialog
    const int status = runTheWindow(app, command);
    settingsfiles::writeBack();
    return status;
}
