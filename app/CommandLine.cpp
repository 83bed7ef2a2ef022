#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <functional>

namespace {

// Wrong arguments end the program with this status, as the usual command-line tools do.
constexpr int WrongArguments = 2;

CommandLine wrong(const QString& what) {
    const QString name = QCoreApplication::applicationName();
    return {{},
            WrongArguments,
            QString("%1: %2\nTry '%1 --help' for more information.\n").arg(name, what)};
}

// What one of Qt's options takes after it.
enum class Takes {
    Nothing,    // -reverse, and -style=NAME, whose value is in it
    NextOrNone, // -platform NAME: the next argument; when there is none, the option alone
    NextNeeded, // -style NAME: the next argument; when there is none, the option is not Qt's
};

// What of an option (with one `-`) a pass takes, if it is one of the pass's.
using Known = std::function<std::optional<Takes>(QStringView option)>;
// Told of an option taken, with its value if it had one.
using Taken = std::function<void(QStringView option, const std::optional<QString>& value)>;

// One pass of Qt over the arguments (the program's name first), as each of its application
// objects and the xcb plugin make it: an argument that begins with `-` is compared with one
// `-` less when it begins with `--`; what `known` knows of it is taken out with its value, and
// `taken` is told of it; all else is kept in order.
QStringList qtPass(const QStringList& arguments, const Known& known, const Taken& taken = {}) {
    QStringList kept = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QStringView option = arguments[i];
        if (option.startsWith(u"--")) option = option.sliced(1);
        const std::optional<Takes> what =
            option.startsWith(u'-') ? known(option) : std::optional<Takes>();
        const bool last = i + 1 == arguments.size();
        if (!what || (*what == Takes::NextNeeded && last)) {
            kept.append(arguments[i]);
            continue;
        }
        std::optional<QString> value;
        if (*what != Takes::Nothing && !last) value = arguments[++i];
        if (taken) taken(option, value);
    }
    return kept;
}

// The plugins that Qt may try for a platform name: `a;b` tries a, then b; `xcb:OPTIONS` is xcb.
bool mayLoadXcb(const QString& platform) {
    for (const QString& name : platform.split(';'))
        if (name.section(':', 0, 0).compare("xcb", Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Qt's passes over the arguments (see withoutQtOptions); `style`, if given, is set to each
// style that -style names, so that it ends with the one Qt uses.
QStringList qtPasses(const QStringList& arguments, const QString& platform, QString* style);

} // namespace

QString qtStartingPlatform() {
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!named.isEmpty()) return named;
#ifdef Q_OS_WIN
    return "windows";
#else
    return qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb";
#endif
}

QStringList withoutQtOptions(const QStringList& arguments, const QString& platform) {
    return qtPasses(arguments, platform, nullptr);
}

QString chosenQtStyle(const QStringList& arguments, const QString& platform) {
    QString style;
    qtPasses(arguments, platform, &style);
    return style.isEmpty() ? qEnvironmentVariable("QT_STYLE_OVERRIDE") : style;
}

namespace {

QStringList qtPasses(const QStringList& arguments, const QString& platform, QString* style) {
    // QGuiApplication first, while it chooses its platform plugin.
    QString name = platform;
    QStringList left = qtPass(
        arguments,
        [&name](QStringView o) -> std::optional<Takes> {
            if (o == u"-platform" || o == u"-platformpluginpath" || o == u"-platformtheme" ||
                o == u"-qwindowgeometry" || o == u"-qwindowtitle" || o == u"-qwindowicon")
                return Takes::NextOrNone;
            if (name.startsWith("xcb") && (o == u"-geometry" || o == u"-title" || o == u"-icon"))
                return Takes::NextOrNone;
            return std::nullopt;
        },
        [&name](QStringView o, const std::optional<QString>& value) {
            if (o == u"-platform" && value) name = *value;
        });
    // Then the xcb plugin, if it may be the one loaded.
    if (mayLoadXcb(name))
        left = qtPass(left, [](QStringView o) -> std::optional<Takes> {
            if (o == u"-display" || o == u"-name" || o == u"-visual") return Takes::NextNeeded;
            if (o == u"-nograb" || o == u"-dograb") return Takes::Nothing;
            return std::nullopt;
        });
    // QCoreApplication.
    left = qtPass(left, [](QStringView o) -> std::optional<Takes> {
        if (o.startsWith(u"-qmljsdebugger=")) return Takes::Nothing;
        if (o == u"-qmljsdebugger") return Takes::NextNeeded;
        return std::nullopt;
    });
    // The rest of QGuiApplication.
    left = qtPass(
        left,
        [](QStringView o) -> std::optional<Takes> {
            if (o == u"-plugin") return Takes::NextOrNone;
            if (o == u"-reverse" || o == u"-testability" || o.startsWith(u"-style="))
                return Takes::Nothing;
            if (o == u"-style" || o == u"-session") return Takes::NextNeeded;
            return std::nullopt;
        },
        [style](QStringView o, const std::optional<QString>& value) {
            if (!style) return;
            if (o.startsWith(u"-style=")) *style = o.sliced(7).toString();
            if (o == u"-style" && value) *style = *value;
        });
    // QApplication.
    return qtPass(left, [](QStringView o) -> std::optional<Takes> {
        if (o == u"-qdevel" || o == u"-qdebug" || o == u"-widgetcount" ||
            o.startsWith(u"-stylesheet="))
            return Takes::Nothing;
        if (o == u"-stylesheet") return Takes::NextNeeded;
        return std::nullopt;
    });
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
