/*
 * Looks up the command named by the second argument in a table of names and functions, builds one
 * CommandContext for the run and calls the function with it. The commands here describe
 * themselves, add their arguments and options, parse, open what they work on and then do their
 * work, in that order, stopping with the status of the first step that refuses. What a function
 * returns becomes the exit status only once the context has flushed the output and found it
 * written. Version, usage and unknown names are dealt with after the table has been searched.
 */
#include "cli/Commands.h"

#include "cli/ApplyCommands.h"
#include "cli/Assignments.h"
#include "cli/Changes.h"
#include "cli/ClosedPipe.h"
#include "cli/CommandContext.h"
#include "cli/Completion.h"
#include "cli/Findings.h"
#include "cli/Layouts.h"
#include "cli/RecordsJson.h"
#include "cli/SaveWriter.h"
#include "cli/Values.h"
#include "cli/VersionCommands.h"
#include "save/diff/Differences.h"
#include "save/diff/Entries.h"
#include "save/diff/Printable.h"
#include "save/index/Sections.h"
#include "settings/SettingsText.h"

#include <QCoreApplication>

using fields::RecordKind;

namespace {

using Context = CommandContext;
constexpr int Trouble = CommandContext::Trouble;

// Not built from the Commands table, so a new command needs a line here as well as an entry there.
const char* const Overview = R"(Commands:
  info SAVE                       sections, entries and players of a save
  dump SAVE [--kind K] [--json]   every record with every field, as the pages show them
  set SAVE ASSIGNMENT...          store values as the pages do: KIND[SELECTOR].FIELD=VALUE
  apply SAVE FILE                 store the records of a JSON document (dump --json), - stdin
  edit SAVE [--kind K]            change the dump in $VISUAL or $EDITOR, then apply it
  diff OLD NEW [--json]           what differs between two saves, field by field
  check SAVE [--json] [--strict]  findings a Load or a page's store would show; notes
  versions SAVE [--json]          the versions kept of a save or GAME.DAT, numbered from 1
  restore SAVE N [--dry-run]      writes version N back over the file, as Save does
Run `haventide-cli COMMAND --help` for a command's options.

Options:
  -h, --help     Displays this help.
  -v, --version  Displays the version.)";

// Gathers the markers and counts first and then writes them in one of two forms, so that JSON and
// text rest on the same numbers. The verdict on a file without any section comes after the output
// in both.
int info(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        "Tells the size, the sections and the entries of a save, and the layout of each kind's "
        "list: its records, where it ends, and whether it is the one the save format describes. "
        "A kind whose list is not recognised is shown, never written: set, apply, edit and "
        "restore refuse to change it unless --trust-layout is given.\n\n"
        "Exit status: 0 a save, 1 a file that holds no section of a save at all (told on "
        "standard error after the output, which --json still writes), 2 trouble.");
    int status = 0;
    SaveDocument save;
    if (!c.openOneSave(arguments, save, &status)) return status;
    QJsonObject markers, counts;
    for (const sections::Section& s : sections::All) {
        // A missing marker is kept as null, not as a number, since 0 would read as an offset. The
        // text form below tests for that null to print "missing".
        const std::optional<qint32> at = save.index().FindMarker(s.marker);
        markers.insert(QString::fromLatin1(s.marker), at ? QJsonValue(*at) : QJsonValue());
    }
    for (RecordKind kind :
         {RecordKind::Kontor, RecordKind::Ship, RecordKind::Yard, RecordKind::Castle})
        counts.insert(listName(kind), qint64(entries(save, kind).size()));
    // The towns the kontor picker lists, and those it leaves out for want of a kontor record.
    const int leftOut = save.index().notes(TSectionIndex::Picker::Kontor).leftOut;
    // With 20 kontor entries and 3 towns left out, this gives 23, and the text form adds "(3
    // without a kontor record in the file)".
    const int towns = counts.value(listName(RecordKind::Kontor)).toInt() + leftOut;
    // Players are told as present or missing instead of by a count, which is why the lists of
    // kinds in this function leave them out.
    const bool players = !entries(save, RecordKind::Player).empty();
    // A file that holds no section at all is no save: the window does not load it.
    const auto told = [&] {
        // The Trouble that fail returns is dropped on purpose: a file without sections was read
        // well enough, and its status is 1.
        if (!save.index().foundNoSection()) return 0;
        c.fail(printable::argument(c.parser.positionalArguments()[0]) +
               " holds no section of a save");
        return 1;
    };
    if (c.parser.isSet(c.json)) {
        c.writeJson({{"size", save.image().length()},
                     {"sections", markers},
                     {"entries", counts},
                     {"towns", towns},
                     {"players", players},
                     {"layout", layouts::json(save.layout())}});
        return told();
    }
    // The field width applies to whatever is written next, so it goes back to 0 after the name;
    // otherwise the value and the line's end would be padded too. "size" gets six blanks and its
    // value starts in column 11.
    const auto line = [&](const QString& name) -> QTextStream& {
        return c.out << qSetFieldWidth(10) << Qt::left << name << qSetFieldWidth(0);
    };
    line("size") << save.image().length() << " bytes\n";
    for (const sections::Section& s : sections::All) {
        const QJsonValue at = markers.value(QString::fromLatin1(s.marker));
        line(QString::fromLatin1(s.marker))
            << (at.isNull() ? QString("missing") : "at " + QString::number(at.toInt())) << '\n';
    }
    line("towns") << towns;
    if (leftOut > 0) c.out << " (" << leftOut << " without a kontor record in the file)";
    c.out << '\n';
    for (RecordKind kind :
         {RecordKind::Kontor, RecordKind::Ship, RecordKind::Yard, RecordKind::Castle})
        line(listName(kind)) << counts.value(listName(kind)).toInt() << '\n';
    line("players") << (players ? "all four" : "missing") << '\n';
    for (const QString& kind : layouts::lines(save.layout(), 7))
        line("layout") << kind << '\n';
    return told();
}

// The start of each field's line in a record's text: the key and the blanks up to the column
// of the values, after the longest key.
const std::vector<std::string>& fieldLineStarts(RecordKind kind) {
    // Built at the first call for a kind and kept for the rest of the run, so the padding is not
    // worked out again for every record. The kind's number is the index, so it has to stay below
    // the number of RecordKinds.
    static std::array<std::vector<std::string>, std::size(fields::RecordKinds)> made;
    std::vector<std::string>& starts = made[int(kind)];
    if (!starts.empty()) return starts;
    qsizetype width = 0;
    for (const fields::Field& f : fields::catalogue(kind))
        width = std::max(width, f.key.size());
    // If the longest key has 6 characters, "Holz" gets 6 + 2 - 4 = 4 blanks: with the indent of 2,
    // its value starts after 10 characters, as does that of the longest key (2 + 6 + 2). The width
    // counts the characters of the QString, not UTF-8 bytes, so a key with an umlaut stays in
    // line.
    for (const fields::Field& f : fields::catalogue(kind))
        starts.push_back("  " + f.key.toStdString() + std::string(width + 2 - f.key.size(), ' '));
    return starts;
}

// A record as text: its title and offset, then a line for each field; appended to UTF-8 text,
// as the dump of the largest save has 70,000 lines.
void printRecord(const Entry& e, std::string& text) {
    const QList<fields::Field>& catalogue = fields::catalogue(e.kind);
    // Has one start for each field in the catalogue's order, so the same index serves both lists
    // below.
    const std::vector<std::string>& starts = fieldLineStarts(e.kind);
    text += e.title().toStdString();
    text += " at ";
    appendNumber(text, e.record.base());
    text += '\n';
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        text += starts[size_t(i)];
        appendShownText(text, catalogue[i], catalogue[i].shown(e.record));
        text += '\n';
    }
}

// Either hands the save to the JSON writer or builds text record by record; both write through the
// context's sink, where a failed write is noted for runCommand to tell.
int dump(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        "Writes every record the pickers offer, and the four players, "
        "with every field as its page shows it.");
    c.parser.addPositionalArgument("SAVE", "the save file");
    c.parser.addOptions({c.json, c.kind});
    int status = 0;
    SaveDocument save;
    QList<RecordKind> kinds;
    // The kinds can be read only after parsing, and an unknown kind is refused before the save is
    // opened.
    if (!c.parse(arguments, 1, false, &status) || !c.kinds(kinds, &status)) return status;
    if (!c.open(save, c.parser.positionalArguments()[0], &status)) return status;
    if (c.parser.isSet(c.json)) {
        writeRecordListsJson(save, kinds, c.sink());
        return 0;
    }
    // One buffer serves all records. It is offered to writePart after each of them, and the
    // closing call with true comes after the loops, even if no record was printed.
    std::string text;
    for (RecordKind kind : kinds)
        for (const Entry& e : entries(save, kind)) {
            printRecord(e, text);
            writePart(text, c.sink());
        }
    writePart(text, c.sink(), true);
    return 0;
}

// Opens both sides, each as a save or as a text, and compares them in the form they turn out to
// have. The status tells the result whichever form of output was asked for.
int diff(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        "Tells what differs between two saves.\n\n"
        "Either may be a version kept of a save, SAVE@N (N as versions numbers them); two "
        "versions of GAME.DAT are compared by lines.\n\n"
        "Exit status: 0 the same, 1 different, 2 trouble.");
    c.parser.addPositionalArgument("OLD", "the save before, or SAVE@N");
    c.parser.addPositionalArgument("NEW", "the save after, or SAVE@N");
    c.parser.addOption(c.json);
    int status = 0;
    SaveDocument before, after;
    std::optional<QString> beforeText, afterText;
    // The steps run from left to right and stop at the first that fails, so status holds that
    // step's result, and NEW is not opened when OLD was refused.
    if (!c.parse(arguments, 2, false, &status) ||
        !openSide(c, c.parser.positionalArguments()[0], before, beforeText, &status) ||
        !openSide(c, c.parser.positionalArguments()[1], after, afterText, &status))
        return status;
    // One text is enough to choose the comparison by lines; a side that gave none has its image's
    // bytes turned into text, so that a text is always compared with a text.
    if (beforeText || afterText) // a version of GAME.DAT
        return diffTexts(c, beforeText.value_or(settingstext::textFromFile(before.image().bytes())),
                         afterText.value_or(settingstext::textFromFile(after.image().bytes())));
    const Differences d = compareSaves(before, after);
    if (c.parser.isSet(c.json))
        c.writeJson(d.json());
    else
        d.print(c.out);
    // The answer is the status, as with the diff tools of a shell: a difference gives 1 and is no
    // failure.
    return d.same ? 0 : 1;
}

// Leaves the file to SaveWriter and the reading of the assignments to planAssignments; what
// happens here is the order of the two. The plan is made against the document the writer has
// opened, so the opening must come first.
int set(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        "Stores values into a save as the pages store them, and tells the changes.\n\n"
        "An assignment is KIND[SELECTOR].FIELD=VALUE, or FIELD+=N and FIELD-=N for a number. "
        "KIND is kontor, ship, yard, castle or player; FIELD a field key as dump shows it; VALUE "
        "a number (decimal or $hex), max or min where the page has such a button, a name of the "
        "field's table, or true or false, and nothing after it.\n\n"
        "SELECTOR names the records: an entry's number or its label (in double quotes where it "
        "reads as a number or a filter: ship[\"7\"]); * for every record of the kind; numbers "
        "3-9 or 1,4,7; or filters FIELD OP VALUE joined by & (all must hold), OP one of = != < > "
        "<= >=, FIELD a key, label or entry, with * and ? as wildcards in = and != on labels and "
        "a table's names, whose case is ignored: 'ship[owner=Pirat&cannons<10].cannons=0', "
        "'kontor[label=Nord*].Holz+=50'. A selector that matches no record is an error unless "
        "--allow-none.\n\n"
        "Every assignment is checked before anything is written, each against the records as the "
        "ones before it leave them, and all of them are one change. A value that the page would "
        "store changed (Holz=999 is stored as 255) is told as it is stored; --strict refuses it. "
        "A natives' castle's garrison is not edited, and neither is a kind whose list is not "
        "the one the save format describes (info tells the layout) unless --trust-layout.\n\n"
        "The file as it was is kept as SAVE.bak, and as a version (see versions). One writer at "
        "a time: set holds the save's lock SAVE.lock from its read to its write, and waits a few "
        "seconds for another writer's. A save that another program wrote since it was read is "
        "left as that program wrote it. The changes are told once they are written; the save "
        "and its folder must be writable. Where no byte would change, nothing is written and "
        "\"nothing changes\" is told.");
    c.parser.addPositionalArgument("SAVE", "the save file");
    c.parser.addPositionalArgument("ASSIGNMENT", "what to store", "ASSIGNMENT...");
    // Made before the options are added, because several of them are the writer's own members. It
    // is given the context, and its open comes only after parsing.
    SaveWriter writer(c);
    const QCommandLineOption allowNone("allow-none",
                                       "A selector that matches no record is no error.");
    c.parser.addOptions(
        {writer.dryRun, writer.noBackup, allowNone, writer.strict, writer.trustLayout, c.json});
    int status = 0;
    if (!c.parse(arguments, 2, true, &status)) return status;
    // Parsing has made sure of at least two arguments. From `set a.gam X Y`, takeFirst below
    // removes a.gam for the writer and leaves X and Y as the assignments, so the list is never
    // empty.
    QStringList assignments = c.parser.positionalArguments();
    if (!writer.open(assignments.takeFirst(), &status)) return status;
    return writer.write(
        planAssignments(writer.document(), assignments, {c.parser.isSet(allowNone)}));
}

// Has checkSave build one report and writes it as JSON or text; the status is worked out from the
// report, not from the output.
int check(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        "Tells what a Load would tell, lists that are not the ones the save format describes "
        "(cut short, ending elsewhere than their marked end, towns left out), codes outside "
        "their tables, section markers in a name that hide a section, and values the pages "
        "would change when they store them with their group: findings.\n\n"
        "Values that no page sets but the pages keep, or that only their own control would "
        "change, are told as notes. A natives' castle's garrison is not looked at. Then the "
        "layout of each kind's list, as info tells it.\n\n"
        "Exit status: 0 no findings, 1 findings (with --strict also notes alone), 2 trouble.");
    // Added before openOneSave, which does the parsing; an option added later would be refused as
    // unknown.
    const QCommandLineOption strict("strict", "Exit with 1 also where there are only notes.");
    c.parser.addOption(strict);
    int status = 0;
    SaveDocument save;
    if (!c.openOneSave(arguments, save, &status)) return status;
    const CheckReport report = checkSave(save);
    if (c.parser.isSet(c.json))
        writeReportJson(report, c.sink());
    else
        printReport(report, c.sink());
    // Findings give 1 with or without --strict. A report of two notes and no finding gives 0, and
    // 1 with --strict; the option changes the status only, not what is written.
    const bool counted =
        !report.findings.isEmpty() || (c.parser.isSet(strict) && !report.notes.isEmpty());
    return counted ? 1 : 0;
}

using Command = int (*)(const QStringList&, Context&);
// The commands, in the order of the overview.
const std::pair<const char*, Command> Commands[] = {{"info", info},
                                                    {"dump", dump},
                                                    {"set", set},
                                                    {"apply", applyCommand},
                                                    {"edit", editCommand},
                                                    {"diff", diff},
                                                    {"check", check},
                                                    {"versions", versionsCommand},
                                                    {"restore", restoreCommand}};

} // namespace

// Taken from the table that runCommand searches, so the names offered in its error message are the
// ones it accepts.
QStringList commandNames() {
    QStringList names;
    for (auto [name, run] : Commands)
        names.append(QString::fromLatin1(name));
    return names;
}

// Expects the program's name first and the command second. The streams and beforeWriting are held
// by reference in the context, which lives only as long as this call.
int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
               const std::function<void()>& beforeWriting) {
    // value() gives an empty string where there is no second argument, which then matches no
    // command and falls through to the usage below.
    const QString command = arguments.value(1);
    Context c{command, out, err, beforeWriting, {}};
    // The parser takes the first argument for the program's name and skips it, so that name is
    // kept and only the command is cut out: `haventide-cli dump a.gam --json` becomes
    // `haventide-cli a.gam --json`.
    const QStringList rest = arguments.mid(0, 1) + arguments.mid(2);
    // Stands in until the command sets a description of its own.
    c.parser.setApplicationDescription(command);
    for (auto [name, run] : Commands) {
        if (command != QLatin1StringView(name)) continue;
        const int status = run(rest, c);
        // The command's status counts only if its output arrived: a diff that found a difference
        // returns 1, but ends with 2 if the disk was full. The flush in here can be the first
        // write to meet a closed pipe, so readerHasGone is asked after it.
        if (c.outputWritten()) return status;
        // A reader that has gone wants no more: nothing to tell.
        if (closedpipe::readerHasGone()) return closedpipe::Status;
        // Says so when the save was already written, because a status of 2 alone would suggest
        // that nothing was changed.
        return c.fail("cannot write the output: " + c.outputError +
                      (c.saved ? "; the save was written" : ""));
    }
    if (command == CompleteOption) return printCompletion(arguments.mid(2), out, err);
    if (command == u"--version" || command == u"-v") {
        out << "haventide-cli " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (command == u"--help" || command == u"-h" || arguments.size() < 2) {
        // Asked for, the usage is the output; for no command at all, it is the complaint.
        QTextStream& to = arguments.size() < 2 ? err : out;
        to << "Usage: haventide-cli COMMAND [OPTIONS] ...\n"
           << "Reads and changes HAVENTIDE saves (*.gam) by the editor's own rules.\n\n"
           << Overview << '\n';
        // No command at all is bad input and gives 2, while usage that was asked for gives 0.
        return arguments.size() < 2 ? Trouble : 0;
    }
    // The name is passed through printable::argument, as it is whatever was typed.
    return c.fail("unknown command " + printable::argument(command) + "; the commands are " +
                  commandNames().join(", "));
}
