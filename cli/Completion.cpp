#include "cli/Completion.h"

#include "cli/Commands.h"
#include "cli/VersionCommands.h"
#include "save/records/Fields.h"

#include <QRegularExpression>

namespace {

// The help that `haventide-cli COMMAND --help` prints, or without a command the program's.
QString helpOf(const QString& command = {}) {
    QStringList arguments{"haventide-cli"};
    if (!command.isEmpty()) arguments.append(command);
    arguments.append("--help");
    QString help, ignored;
    QTextStream out(&help), err(&ignored);
    runCommand(arguments, out, err);
    out.flush();
    return help;
}

// The long options of a help text's option lines ("  -h, --help    Displays ...").
QStringList optionsIn(const QString& help) {
    static const QRegularExpression line(QStringLiteral("^  (-\\S.*?)(?:  |$)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression option(QStringLiteral("(?:^|, )(--[\\w-]+)"));
    QStringList options;
    for (const QRegularExpressionMatch& l : line.globalMatch(help))
        for (const QRegularExpressionMatch& o : option.globalMatch(l.captured(1)))
            options.append(o.captured(1));
    return options;
}

// The arguments of the help text's usage line, after its "[options]".
QStringList argumentsIn(const QString& help) {
    static const QRegularExpression usage(QStringLiteral("^Usage: .*?\\[options\\] (.*)$"),
                                          QRegularExpression::MultilineOption);
    return usage.match(help).captured(1).split(' ', Qt::SkipEmptyParts);
}

} // namespace

int printCompletion(const QStringList& what, QTextStream& out, QTextStream& err) {
    const QString asked = what.value(0), of = what.value(1);
    const bool command = commandNames().contains(of);
    const std::optional<fields::RecordKind> kind = fields::kindNamed(of);
    QStringList words;
    if (asked == u"commands" && what.size() == 1)
        words = commandNames();
    else if (asked == u"options" && what.size() == 1)
        words = optionsIn(helpOf());
    else if (asked == u"options" && what.size() == 2 && command)
        words = optionsIn(helpOf(of));
    else if (asked == u"arguments" && what.size() == 2 && command)
        words = argumentsIn(helpOf(of));
    else if (asked == u"kinds" && what.size() == 1)
        words = fields::kindNames();
    else if (asked == u"keys" && what.size() == 2 && kind)
        words = fields::keys(*kind);
    else if (asked == u"versions" && what.size() == 2)
        words = versionNumbers(of);
    else {
        err << "haventide-cli: " << CompleteOption << " takes commands, options [COMMAND], "
            << "arguments COMMAND, kinds, keys KIND or versions SAVE\n";
        return 2;
    }
    for (const QString& w : words)
        out << w << '\n';
    return 0;
}
