#pragma once

#include "cli/Values.h"
#include "save/SaveDocument.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QTextStream>
#include <functional>

// A command's description as its --help shows it: the paragraphs that the description parts
// with a blank line ("\n\n"), each wrapped at blanks into lines of at most 79 characters, as
// the parser wraps the options' descriptions. A paragraph that starts with a blank (an
// example) is shown as it is written.
QString helpParagraphs(const QString& description);

// What one run of a command works with: its name, its output and error streams, its options,
// and the routines every command shares: parsing, opening a save with its refusals, writing
// output and telling whether all of it was written.
struct CommandContext {
    static constexpr int Trouble = 2; // bad input, or a file that cannot be read or written

    QString command;
    QTextStream& out;
    QTextStream& err;
    const std::function<void()>& beforeWriting;
    QCommandLineParser parser;
    QCommandLineOption json{"json", "Write one JSON document (UTF-8) instead of text."};
    QCommandLineOption kind{"kind", "Only records of KIND: kontor, ship, yard, castle or player.",
                            "KIND"};
    // Not the parser's own help option: its --help-all would offer Qt's options, which the
    // commands do not take.
    QCommandLineOption help{{"h", "help"}, "Displays this help."};
    bool saved = false;       // set has written the save
    QString outputError = {}; // what the system said when the output could not be written

    // One line on the error stream; gives Trouble.
    int fail(const QString& message);

    // Output in UTF-8: into a file as the bytes are, into a text as its characters.
    void writeUtf8(QByteArrayView utf8);
    void writeJson(const QJsonObject& object);
    TextSink sink() {
        return [this](QByteArrayView utf8) { writeUtf8(utf8); };
    }
    // Whether all output reached its file, a full disk or a closed pipe told as a failure.
    bool outputWritten();

    // Parses the command's own options; false (with `status` set) when the command ends here.
    // Asked for --help, prints it: the description's paragraphs (helpParagraphs), then the
    // options and arguments.
    bool parse(const QStringList& arguments, int positionals, bool atLeast, int* status);
    // Loads `path` with the refusals of the window's Load; a save that is only read needs no
    // write access, one that set writes needs the file and its folder writable.
    bool open(SaveDocument& save, const QString& path, int* status,
              TSaveImage::Access access = TSaveImage::Access::ReadOnly);
    // The kinds that --kind names: every kind where it is not given. False (with `status` set)
    // for a kind that is none.
    bool kinds(QList<fields::RecordKind>& kinds, int* status);
    // A command of one save and --json: its options parsed and the save opened.
    bool openOneSave(const QStringList& arguments, SaveDocument& save, int* status);
};
