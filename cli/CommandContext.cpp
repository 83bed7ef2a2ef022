/*
 * Holds the steps that commands share, from wrapping help and parsing to opening a save and
 * writing output. A step that refuses prints its reason through fail, sets the caller's status to
 * Trouble and returns false, and the caller returns that status; --help also ends in false, but
 * with status 0. Output goes through the text stream or as bytes straight to its device. The first
 * failure is kept in outputError, and outputWritten belongs at the end, since it flushes what is
 * still buffered.
 */
#include "cli/CommandContext.h"

#include "save/diff/Printable.h"

#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QRegularExpression>

QString helpParagraphs(const QString& description) {
    constexpr qsizetype Width = 79;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList shown;
    for (const QString& paragraph : description.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        if (paragraph.startsWith(u' ')) {
            shown.append(paragraph);
            continue;
        }
        QStringList lines{QString()};
        for (const QString& word : paragraph.split(blanks, Qt::SkipEmptyParts)) {
            // Taken anew for each word, because appending to the list can move its strings and
            // changes which line is the last. The list starts with one empty line, so last() is
            // valid for the first word.
            QString& line = lines.last();
            // A line of 70 characters still takes a word of 8 (70 + 1 + 8 = 79), while a word of 9
            // starts a new line. A word longer than the width stands uncut on its own line.
            if (line.isEmpty())
                line = word;
            else if (line.size() + 1 + word.size() <= Width)
                line += u' ' + word;
            else
                lines.append(word);
        }
        shown.append(lines.join(u'\n'));
    }
    return shown.join(QStringLiteral("\n\n"));
}

int CommandContext::fail(const QString& message) {
    err << "haventide-cli: " << message << '\n';
    return Trouble;
}

void CommandContext::writeUtf8(QByteArrayView utf8) {
    if (QIODevice* device = out.device()) {
        if (!outputError.isEmpty()) return; // no part after one that failed: no hole in it
        // Text still buffered in the stream must reach the device before these bytes, or the
        // output would change its order.
        out.flush();
        // A short write counts as a failure just as an error does, as either leaves part of the
        // output out.
        if (device->write(utf8.data(), utf8.size()) != utf8.size())
            outputError = device->errorString().isEmpty() ? QStringLiteral("write failed")
                                                          : device->errorString();
    } else {
        out << QString::fromUtf8(utf8);
    }
}

void CommandContext::writeJson(const QJsonObject& object) {
    writeUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

bool CommandContext::outputWritten() {
    out.flush();
    auto* file = qobject_cast<QFileDevice*>(out.device());
    // Flushing the stream only hands its text to the device; the file has a buffer of its own, and
    // a full disk may show only when that is flushed. Devices that are not files skip this step.
    if (file && !file->flush() && outputError.isEmpty()) outputError = file->errorString();
    if (out.status() != QTextStream::Ok && outputError.isEmpty())
        outputError = out.device() ? out.device()->errorString() : QString("write failed");
    return outputError.isEmpty();
}

bool CommandContext::parse(const QStringList& arguments, int positionals, bool atLeast,
                           int* status) {
    // The command must have added its options and arguments by now, since parsing refuses options
    // it does not know and the help lists what was added.
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        *status = fail(printable::escaped(parser.errorText()));
        return false;
    }
    // Asked before the arguments are counted, so that --help works without a SAVE.
    if (parser.isSet(help)) {
        parser.setApplicationDescription(helpParagraphs(parser.applicationDescription()));
        // The parser names the program alone; the usage line names the command too.
        static const QRegularExpression program(QStringLiteral("^Usage: \\S+"));
        out << parser.helpText().replace(program, "Usage: haventide-cli " + command);
        *status = 0;
        return false;
    }
    const qsizetype given = parser.positionalArguments().size();
    if (atLeast ? given < positionals : given != positionals) {
        *status = fail(QStringLiteral("%1 takes %2%3 argument(s); see --help")
                           .arg(command)
                           .arg(atLeast ? "at least " : "")
                           .arg(positionals));
        return false;
    }
    return true;
}

bool CommandContext::open(SaveDocument& save, const QString& path, int* status,
                          TSaveImage::Access access) {
    const TSaveImage::LoadResult result = save.load(path, access);
    switch (result.status) {
    case TSaveImage::LoadStatus::Loaded:
        if (access == TSaveImage::Access::ReadOnly ||
            QFileInfo(QFileInfo(path).absolutePath()).isWritable())
            return true;
        *status = fail(QStringLiteral("cannot change %1: its folder is not writable, and a save "
                                      "is written beside the old file and renamed")
                           .arg(printable::argument(path)));
        return false;
    case TSaveImage::LoadStatus::CannotOpen:
        *status = fail(QStringLiteral("cannot open %1: %2")
                           .arg(printable::argument(path), TSaveImage::whyNot(result.problem)));
        return false;
    case TSaveImage::LoadStatus::ReadFailed:
        *status = fail(
            QStringLiteral("cannot read %1: %2").arg(printable::argument(path), result.readError));
        return false;
    }
    return false;
}

bool CommandContext::kinds(QList<fields::RecordKind>& kinds, int* status) {
    // The full list is set first and stands where --kind is absent; a kind that was named replaces
    // it.
    kinds =
        QList<fields::RecordKind>(std::begin(fields::RecordKinds), std::end(fields::RecordKinds));
    if (!parser.isSet(kind)) return true;
    const std::optional<fields::RecordKind> named = fields::kindNamed(parser.value(kind));
    if (!named) {
        *status = fail("unknown kind " + printable::argument(parser.value(kind)) +
                       "; the kinds are: " + fields::kindNames().join(", "));
        return false;
    }
    kinds = {*named};
    return true;
}

// The save is opened only if parsing succeeded, so after --help no file is touched and status
// stays 0.
bool CommandContext::openOneSave(const QStringList& arguments, SaveDocument& save, int* status) {
    parser.addPositionalArgument("SAVE", "the save file");
    parser.addOption(json);
    return parse(arguments, 1, false, status) &&
           open(save, parser.positionalArguments()[0], status);
}
