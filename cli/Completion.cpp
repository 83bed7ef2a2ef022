#include "cli/Completion.h"

#include "cli/Commands.h"
#include "cli/VersionCommands.h"
#include "save/batch/Selector.h"
#include "save/diff/Entries.h"
#include "save/records/Fields.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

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

// How an assignment names the record `e` of `list` by its label, as set's selector reads it:
// the label as it is, or in double quotes where it would read as numbers, every record or a
// filter; nothing where neither names that record alone.
std::optional<QString> byLabel(const Entry& e, const batch::KindRecords& list) {
    for (const QString& text : {e.label, u'"' + e.label + u'"'}) {
        QString why;
        const std::optional<batch::Selector> selector = batch::Selector::parse(e.kind, text, &why);
        if (!selector) continue;
        const std::optional<std::vector<const Entry*>> chosen = selector->select(list, &why);
        if (chosen && chosen->size() == 1 && chosen->front() == &e) return text;
    }
    return std::nullopt;
}

// The entries of `kind` in the save at `path` as an assignment names them by label, for each
// label that one record alone has. A label without a character or with a control character (a
// line break) cannot be typed and is left out; an unreadable file gives none.
QStringList labelsIn(const QString& path, fields::RecordKind kind) {
    SaveDocument save;
    if (save.load(path, TSaveImage::Access::ReadOnly).status != TSaveImage::LoadStatus::Loaded)
        return {};
    const batch::KindRecords kindRecords(entries(save, kind));
    const std::vector<Entry>& list = kindRecords.all();
    QHash<QString, int> records;
    for (const Entry& e : list)
        ++records[e.label];
    QStringList labels;
    for (const Entry& e : list) {
        if (e.label.isEmpty() || records.value(e.label) != 1 ||
            std::any_of(e.label.begin(), e.label.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }))
            continue;
        if (const std::optional<QString> text = byLabel(e, kindRecords)) labels.append(*text);
    }
    return labels;
}

// The values an assignment to the field `key` takes by name: the names of its code table, true
// and false, or max and min where its page has such a button. Nothing for a key the kind does
// not have.
std::optional<QStringList> valuesOf(fields::RecordKind kind, const QString& key) {
    const fields::Field* field = fields::findField(kind, key);
    if (!field) return std::nullopt;
    switch (field->kind) {
    case fields::Kind::Code:
        return field->codes->names();
    case fields::Kind::Flag:
        return QStringList{"true", "false"};
    case fields::Kind::Number:
        break;
    }
    QStringList values;
    if (field->maxButton) values.append("max");
    if (field->minButton) values.append("min");
    return values;
}

} // namespace

int printCompletion(const QStringList& what, QTextStream& out, QTextStream& err) {
    const QString asked = what.value(0), of = what.value(1);
    const bool command = commandNames().contains(of);
    const std::optional<fields::RecordKind> kind = fields::kindNamed(of);
    const std::optional<QStringList> values =
        asked == u"values" && what.size() == 3 && kind ? valuesOf(*kind, what[2]) : std::nullopt;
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
    else if (asked == u"labels" && what.size() == 3 && kind)
        words = labelsIn(what[2], *kind);
    else if (values)
        words = *values;
    else if (asked == u"versions" && what.size() == 2)
        words = versionNumbers(of);
    else {
        err << "haventide-cli: " << CompleteOption << " takes commands, options [COMMAND], "
            << "arguments COMMAND, kinds, keys KIND, labels KIND SAVE, values KIND KEY or "
            << "versions SAVE\n";
        return 2;
    }
    for (const QString& w : words)
        out << w << '\n';
    return 0;
}
