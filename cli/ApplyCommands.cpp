#include "cli/ApplyCommands.h"

#include "cli/JsonAssignments.h"
#include "cli/RecordsJson.h"
#include "cli/RemovedOnSignal.h"
#include "cli/SaveWriter.h"
#include "save/diff/Printable.h"
#include "save/files/FileStamp.h"
#include "save/files/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>

namespace {

using Context = CommandContext;

// A document of records is read whole: the dump of the largest save is 2 MB, and several times
// that once a tool has laid it out with indentation.
constexpr qint64 MostInputBytes = qint64(64) << 20;
// The problems of a document told at most, each a line.
constexpr qsizetype MostProblems = 20;

// The bytes of `name`, or of standard input for "-"; none with the failure told.
std::optional<QByteArray> readInput(Context& c, const QString& name, int* status) {
    const bool standardInput = name == u"-";
    const QString shown = standardInput ? QString("standard input") : printable::argument(name);
    QFile file(name);
    // By its descriptor, read as the system reads it: a pipe's end is the input's end.
    const bool opened = standardInput
                            ? file.open(0, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
                            : !QFileInfo(name).isDir() && file.open(QIODevice::ReadOnly);
    if (!opened) {
        *status = c.fail(
            "cannot read " + shown + ": " +
            (QFileInfo(name).isDir() && !standardInput ? "it is a folder" : file.errorString()));
        return std::nullopt;
    }
    CappedRead read = readCapped(file, MostInputBytes);
    switch (read.status) {
    case CappedRead::Status::Read:
        return std::move(read.bytes);
    case CappedRead::Status::TooLong:
        *status =
            c.fail(QStringLiteral("%1 is larger than %2 MiB").arg(shown).arg(MostInputBytes >> 20));
        return std::nullopt;
    case CappedRead::Status::Failed:
        break;
    }
    *status = c.fail("cannot read " + shown + ": " + read.error);
    return std::nullopt;
}

// The records of `json` stored into the writer's save: bad input (exit status 2) and values
// expected that the save does not hold (1) write nothing.
int applyRecords(Context& c, SaveWriter& writer, const jsonassignments::Document& json) {
    const jsonassignments::Made made = json.assignments(writer.document());
    if (!made.problems.isEmpty()) {
        const qsizetype told = std::min(made.problems.size(), MostProblems);
        for (qsizetype i = 0; i + 1 < told; ++i)
            c.fail(made.problems[i]);
        const qsizetype more = made.problems.size() - told;
        return c.fail(made.problems[told - 1] +
                      (more ? QStringLiteral(" (and %1 more)").arg(more) : QString()) +
                      "; nothing written");
    }
    if (!made.mismatches.isEmpty()) {
        if (c.parser.isSet(c.json)) {
            QJsonArray mismatches;
            for (const jsonassignments::Mismatch& m : made.mismatches)
                mismatches.append(m.json());
            c.writeJson({{"mismatches", mismatches}});
        } else {
            for (const jsonassignments::Mismatch& m : made.mismatches)
                c.out << m.text() << '\n';
        }
        c.err << "haventide-cli: " << made.mismatches.size()
              << " value(s) expected are not the save's; nothing written\n";
        return 1;
    }
    return writer.write(batch::plan(writer.document(), made.assignments));
}

const char* const RecordsHelp =
    "A document holds the records as dump --json writes them, in lists under their kind's key "
    "(\"ships\": [...]), or a list of records each with its \"kind\". A record names its entry "
    "by \"entry\" (its number) or \"label\"; where both are given, the label must be the "
    "entry's. Its other keys are fields as dump --json names them, with values as it shows "
    "them: a number, true or false, a name of the field's table or its code, or the object "
    "{\"code\": ..., \"name\": ...}, whose name must be the code's. Only the fields given are "
    "stored, and of them only those whose value the record does not hold already: a save's own "
    "dump applied back changes nothing. \"offset\" is passed over; any other key that is no "
    "field is an error.\n\n"
    "A record's \"expect\": {FIELD: VALUE, ...} names values that the save must hold, compared "
    "as the = filter of set's selectors compares them: where any does not, nothing is written, "
    "each is told, and the exit status is 1.\n\n"
    "Every value is checked before anything is written, as set checks its assignments, and all "
    "of them are one change; a value that the page would store changed is told, and --strict "
    "refuses it. A record of a kind whose list is not the one the save format describes (info "
    "tells the layout) is refused unless --trust-layout. The save is written as set writes it: "
    "SAVE.bak, the versions kept, its lock, "
    "and a save that another program wrote since it was read left alone. Where no byte would "
    "change, nothing is written and \"nothing changes\" is told.";

} // namespace

int applyCommand(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        QString("Stores records given as JSON into a save, as set stores its assignments, and "
                "tells the changes.\n\n") +
        RecordsHelp);
    c.parser.addPositionalArgument("SAVE", "the save file");
    c.parser.addPositionalArgument("FILE", "the JSON document, - for standard input");
    SaveWriter writer(c);
    c.parser.addOptions(
        {writer.dryRun, writer.noBackup, writer.strict, writer.trustLayout, c.json});
    int status = 0;
    if (!c.parse(arguments, 2, false, &status)) return status;
    const QString file = c.parser.positionalArguments()[1];
    // Read before the save is locked: standard input may take its time.
    const std::optional<QByteArray> text = readInput(c, file, &status);
    if (!text) return status;
    jsonassignments::Document json;
    QString why;
    if (!json.parse(*text, &why))
        return c.fail("cannot read " +
                      (file == u"-" ? QString("standard input") : printable::argument(file)) +
                      " as JSON: " + why + "; nothing written");
    if (!writer.open(c.parser.positionalArguments()[0], &status)) return status;
    return applyRecords(c, writer, json);
}

namespace {

// The user's text editor: $VISUAL, else $EDITOR, else the system's own. A command that may
// hold arguments and quotes.
QString editorCommand() {
    for (const char* variable : {"VISUAL", "EDITOR"})
        if (const QString command = qEnvironmentVariable(variable).trimmed(); !command.isEmpty())
            return command;
#ifdef Q_OS_WIN
    return "notepad";
#else
    return "vi";
#endif
}

// Runs the editor on `path` in this console and waits for it; false with `why` set where it
// cannot be started or ends with a failure.
bool runEditor(const QString& path, QString* why) {
    const QString command = editorCommand();
    const QString named = printable::argument(command);
    QProcess editor;
#ifdef Q_OS_WIN
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty()) {
        *why = "the editor's command " + named + " names no program";
        return false;
    }
    editor.setProgram(words.takeFirst());
    editor.setArguments(words << path);
#else
    // Read by the shell, as the shell reads it where the user sets it: quotes, ~ and $HOME.
    editor.setProgram("/bin/sh");
    editor.setArguments({"-c", command + " \"$1\"", "sh", path});
#endif
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.setInputChannelMode(QProcess::ForwardedInputChannel);
    editor.start();
    if (!editor.waitForStarted(-1)) {
        *why = "cannot start the editor " + named + ": " + editor.errorString();
        return false;
    }
    editor.waitForFinished(-1);
    if (editor.exitStatus() != QProcess::NormalExit)
        *why = "the editor " + named + " crashed";
    else if (editor.exitCode() == 127) // the shell's status for a command not found
        *why = "cannot start the editor " + named;
    else if (editor.exitCode() != 0)
        *why = QStringLiteral("the editor %1 ended with exit status %2")
                   .arg(named)
                   .arg(editor.exitCode());
    return why->isEmpty();
}

// The dump as the editor left it, read as a save is read: the editor may have put anything at
// its name, and a fifo would hold the read for ever, a link lead to another file.
std::optional<QByteArray> readEdited(const QString& path, QString* why) {
    const auto failed = [&](const QString& reason) {
        *why = QCoreApplication::translate("ApplyCommands",
                                           "cannot read the edited dump: %1; nothing written")
                   .arg(reason);
        return std::nullopt;
    };
    QFile file;
    const OpenProblem problem = openRegularFile(file, path, QIODevice::ReadOnly, Links::Refuse);
    if (problem != OpenProblem::None) return failed(TSaveImage::whyNot(problem));
    CappedRead read = readCapped(file, MostInputBytes);
    switch (read.status) {
    case CappedRead::Status::Read:
        return std::move(read.bytes);
    case CappedRead::Status::TooLong:
        return failed(QCoreApplication::translate("ApplyCommands", "it is larger than %1 MiB")
                          .arg(MostInputBytes >> 20));
    case CappedRead::Status::Failed:
        break;
    }
    return failed(read.error);
}

} // namespace

int editCommand(const QStringList& arguments, Context& c) {
    c.parser.setApplicationDescription(
        QString("Opens the dump of a save (dump --json, of one kind with --kind) in a text "
                "editor and, once the editor ends, applies the values changed in it as apply "
                "does. The editor is $VISUAL, else $EDITOR, else vi (notepad on Windows), a "
                "command that may hold arguments. An editor that ends with a failure, or a "
                "document left as it was, writes nothing. The save is read once, before the "
                "editor starts: where another program writes it while the editor is open, "
                "nothing is written. A document that cannot be applied is kept, and its name "
                "told.\n\n") +
        RecordsHelp);
    c.parser.addPositionalArgument("SAVE", "the save file");
    SaveWriter writer(c);
    c.parser.addOptions(
        {c.kind, writer.dryRun, writer.noBackup, writer.strict, writer.trustLayout, c.json});
    int status = 0;
    QList<fields::RecordKind> kinds;
    if (!c.parse(arguments, 1, false, &status) || !c.kinds(kinds, &status)) return status;
    const QString path = c.parser.positionalArguments()[0];
    // The editor may stay open for long: the lock is taken once it has ended, and the write
    // then refuses a save that changed since this read.
    if (!writer.openUnlocked(path, &status)) return status;
    QByteArray dumped;
    writeRecordListsJson(writer.document(), kinds, [&](QByteArrayView utf8) { dumped += utf8; });
    // Made before the file, so that it still removes the file on a signal while the file goes.
    RemovedOnSignal removedOnSignal;
    QTemporaryFile file(QDir::temp().filePath(QFileInfo(path).completeBaseName() + "-XXXXXX.json"));
    const bool made = file.open();
    if (made) removedOnSignal.arm(file.fileName());
    if (!made || file.write(dumped) != dumped.size() || !file.flush())
        return c.fail("cannot write the dump to a temporary file: " + file.errorString());
    file.close();
    QString why;
    if (!runEditor(file.fileName(), &why)) return c.fail(why + "; nothing written");
    const std::optional<QByteArray> edited = readEdited(file.fileName(), &why);
    if (!edited) return c.fail(why);
    if (*edited == dumped) {
        if (c.parser.isSet(c.json)) return writer.write({}); // no change, as apply tells it
        c.out << "nothing changed\n";
        return 0;
    }
    jsonassignments::Document json;
    if (!json.parse(*edited, &why))
        status = c.fail("the edited dump is no JSON: " + why + "; nothing written");
    else if (writer.lock(&status))
        status = applyRecords(c, writer, json);
    if (status != 0 && !c.saved) {
        file.setAutoRemove(false);
        removedOnSignal.release();
        c.err << "haventide-cli: the edited dump is kept as "
              << printable::argument(file.fileName()) << '\n';
    }
    return status;
}
