#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// Wrong arguments end the program with this status, as the usual command-line tools do.
constexpr int WrongArguments = 2;

CommandLine wrong(const QString& what) {
    const QString name = QCoreApplication::applicationName();
    return {{},
            WrongArguments,
            QString("%1: %2\nTry '%1 --help' for more information.\n").arg(name, what)};
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Edits a HAVENTIDE save file (*.gam).");
    const QCommandLineOption help({"h", "help"}, "Displays this help.");
    const QCommandLineOption version({"v", "version"}, "Displays the version.");
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument("SAVE.gam", "The save file to load at start, as Load does.",
                                 "[SAVE.gam]");
    if (!parser.parse(arguments)) return wrong(parser.errorText());
    if (parser.isSet(help)) return {{}, 0, parser.helpText()};
    const QString name = QCoreApplication::applicationName();
    if (parser.isSet(version))
        return {{}, 0, QString("%1 %2\n").arg(name, QCoreApplication::applicationVersion())};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return wrong(QString("only one save file can be opened, %1 were given: %2")
                         .arg(files.size())
                         .arg(files.join(' ')));
    return {files.value(0), std::nullopt, {}};
}
