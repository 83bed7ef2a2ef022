/*
 * Lists the kept versions of a file, writes one of them back, and opens or compares them for a
 * diff. openKept() loads the file as it is now and lists its versions; loadVersion() then loads a
 * version and checks it against its hash before its contents are used. Saves are compared by
 * fields and other files by lines, with isSave() choosing between the two. A restore takes the
 * lock before it reads, and reports its changes from the documents in memory after the write.
 */
#include "cli/VersionCommands.h"

#include "save/diff/Differences.h"
#include "save/diff/Printable.h"
#include "save/files/FileStamp.h"
#include "save/files/RealFile.h"
#include "save/files/WriteLock.h"
#include "save/versions/VersionStore.h"
#include "settings/SettingsDiff.h"
#include "settings/SettingsText.h"
#include "text/EditorError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <future>
#include <thread>

using versions::Version;
using versions::VersionStore;

namespace {

// A file of the game as the command loaded it: a save, or a settings file such as GAME.DAT,
// which holds none of a save's sections and is compared by lines.
bool isSave(const SaveDocument& d) {
    return !d.index().foundNoSection();
}
QString textOf(const SaveDocument& d) {
    return settingstext::textFromFile(d.image().bytes());
}

// Loads version `v` for reading; the reason where it cannot be used.
QString loadVersion(SaveDocument& d, const Version& v) {
    // An empty result means that `d` holds the version's bytes. The hash is taken from the bytes
    // just loaded, so a version altered after it was kept is refused even if it still loads as a
    // file.
    if (d.load(v.path, TSaveImage::Access::ReadOnly).status != TSaveImage::LoadStatus::Loaded ||
        FileStamp::hashOf(d.image().bytes()) != v.hash)
        return v.path + QStringLiteral(" is damaged: its bytes are not those it was kept with");
    return {};
}

// The versions of the file that `path` names, with the file itself loaded as it is now.
struct Kept {
    // `real` is the path the loaded document reports, not the one typed, and the versions are
    // looked up under it. `now` keeps the bytes as read, even after a restore has written over the
    // file.
    SaveDocument now;
    QString real;
    versions::Listing listing;
};
bool openKept(CommandContext& c, const QString& path, Kept& k, int* status,
              TSaveImage::Access access = TSaveImage::Access::ReadOnly) {
    // The open comes first because the real path is taken from the opened document. On failure
    // `real` and `listing` stay empty and `status` is the open's.
    if (!c.open(k.now, path, status, access)) return false;
    k.real = k.now.filePath();
    k.listing = VersionStore(k.real).list();
    return true;
}

void tellIgnored(CommandContext& c, const QList<versions::Ignored>& ignored) {
    for (const versions::Ignored& i : ignored)
        c.err << "haventide-cli: ignored " << printable::escaped(i.path) << ": "
              << printable::escaped(i.why) << '\n';
}

// How version `v` differs from the file now: -1 the same bytes, else how many fields (lines of
// a settings file) differ; the reason where the version is not used.
struct Against {
    // An ignored version carries -1 as well, so `ignored` has to be looked at before -1 is taken
    // to mean the same bytes.
    int differences = -1;
    bool otherBytes = false; // a save's bytes differ outside its fields alone
    QString ignored;
};
// `now` is the file now as found for comparing, none for a settings file.
Against against(const Kept& k, const ComparedSave* now, const Version& v,
                const QByteArray& nowHash) {
    // The version is loaded before its hash is compared with the present one, so a damaged version
    // is reported as such even where its recorded hash equals that of the file now.
    SaveDocument d;
    if (QString why = loadVersion(d, v); !why.isEmpty()) return {-1, false, why};
    if (v.hash == nowHash) return {};
    if (!now) return {settingstext::changedLines(textOf(d), textOf(k.now)).count(), false, {}};
    const Differences diff = compareSaves(ComparedSave(d), *now);
    // Where no field differs but the comparison does not find the saves the same, this gives 0
    // differences with otherBytes set, which keeps the case apart from -1.
    return {int(diff.changes.size()), diff.changes.isEmpty() && !diff.same, {}};
}

// Each version against the file now, on as many threads as the machine has cores: each compares
// a version of its own, in a document of its own, with the file now, which all only read. The
// file now is searched for its sections and listed once for all of them.
std::vector<Against> compareAll(const Kept& k, const QByteArray& nowHash) {
    // Filled only for a save; against() gets a null pointer for other files and counts lines. It
    // is built before the threads start, and they only read it.
    std::optional<ComparedSave> now;
    if (isSave(k.now)) now.emplace(k.now);
    const qsizetype count = k.listing.versions.size();
    // Sized in full beforehand, so the threads write into slots of their own, the vector never
    // reallocates under them, and no mutex is needed.
    std::vector<Against> compared(static_cast<size_t>(count));
    const qsizetype threads =
        std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()), 1, count);
    std::vector<std::future<void>> running;
    for (qsizetype t = 0; t < threads; ++t)
        running.push_back(std::async(std::launch::async, [&, t] {
            // The versions are dealt out in turn: with 10 versions and 4 threads, thread 1 takes
            // the indexes 1, 5 and 9. No index falls to two threads.
            for (qsizetype i = t; i < count; i += threads)
                compared[size_t(i)] =
                    against(k, now ? &*now : nullptr, k.listing.versions[i], nowHash);
        }));
    // get() waits for a thread and rethrows what it threw. Even then no thread outlives the data
    // it uses: `running` is destroyed before `compared` and `now`, and a future from std::async
    // waits in its destructor.
    for (std::future<void>& r : running)
        r.get();
    return compared;
}

// Meant for a version that was not ignored. otherBytes is tested before the count, since it comes
// with 0 differences and would otherwise read as "0 fields differ".
QString howItDiffers(const Against& a) {
    if (a.differences < 0) return QStringLiteral("same as now");
    if (a.otherBytes) return QStringLiteral("bytes outside the fields differ");
    return a.differences == 1 ? QStringLiteral("1 field differs")
                              : QStringLiteral("%1 fields differ").arg(a.differences);
}

QString whoKept(const Version& v) {
    return versions::byName(v.by) + (v.asRead ? QStringLiteral(", as read") : QString());
}

// The internal -1 does not get out: it becomes sameAsNow true with 0 differences. A reader who
// finds 0 with sameAsNow false has a version whose bytes differ although no difference was
// counted.
QJsonObject versionJson(const Version& v, const Against& a) {
    return {{"number", v.number},
            {"kept", v.kept.toString(Qt::ISODateWithMs)},
            {"size", v.size},
            {"by", versions::byName(v.by)},
            {"asRead", v.asRead},
            {"hash", QString::fromLatin1(v.hash.toHex())},
            {"path", v.path},
            {"sameAsNow", a.differences < 0},
            {"differences", std::max(a.differences, 0)}};
}

// The changes a restore makes, as set tells them: the fields of a save, the lines of a text.
QJsonObject lineChangesJson(const settingstext::LineChanges& l) {
    return {{"from", l.from},
            {"before", QJsonArray::fromStringList(l.before)},
            {"after", QJsonArray::fromStringList(l.after)}};
}
void printLineChanges(const settingstext::LineChanges& l, QTextStream& out) {
    for (qsizetype i = 0; i < l.before.size(); ++i)
        out << "line " << l.from + i << ": - " << printable::escaped(l.before[i]) << '\n';
    for (qsizetype i = 0; i < l.after.size(); ++i)
        out << "line " << l.from + i << ": + " << printable::escaped(l.after[i]) << '\n';
}

// Compares from the file now to the version, the direction of the restore; against() goes the
// other way, from the version to now. If either of the two is not a save, both are compared as
// text.
void tellRestore(CommandContext& c, const SaveDocument& now, const SaveDocument& version) {
    const bool json = c.parser.isSet(c.json);
    if (!isSave(now) || !isSave(version)) {
        const settingstext::LineChanges l =
            settingstext::changedLines(textOf(now), textOf(version));
        if (json)
            c.writeJson({{"lines", lineChangesJson(l)}});
        else
            printLineChanges(l, c.out);
        return;
    }
    const Differences d = compareSaves(now, version);
    // Filled for JSON only, which is written as one object at the end; the text form prints each
    // field as it is reached.
    QJsonArray changes;
    for (const ChangedField& f : d.changes) {
        if (json)
            changes.append(f.json());
        else
            c.out << f.text() << '\n';
    }
    if (json) c.writeJson({{"changes", changes}});
}

// Writes the version's bytes over the save, as Save writes, the file as it is now kept first.
QString writeSave(const Kept& k, const QByteArray& bytes, const WriteLock& lock) {
    // Describes the file as it was read, by its stamp and the hash of its bytes, so that
    // writeOver() can tell a file changed since then and report ChangedOnDisk.
    FileStamp expected = k.now.stamp();
    expected.hash = FileStamp::hashOf(k.now.image().bytes());
    const VersionStore store(k.real);
    // No SAVE.bak is made here; the callback keeps the bytes on disk as a version instead. It
    // gives an empty string unless keeping failed, and then the store's reason, so that the old
    // contents are not overwritten without a copy.
    const TSaveImage::SaveOutcome o =
        TSaveImage::writeOver(k.real, bytes, TSaveImage::Backup::None, &expected, &lock,
                              [&](const QByteArray& onDisk, const QByteArray& hash) {
                                  return store.keep(onDisk, versions::By::Restore, false, hash) ==
                                                 VersionStore::Kept::Failed
                                             ? store.whyNotKept()
                                             : QString();
                              });
    switch (o.status) {
    case TSaveImage::SaveStatus::Saved:
        return {};
    case TSaveImage::SaveStatus::ChangedOnDisk:
        return QStringLiteral("it changed while it was being restored");
    // A failure that brings no reason gets a general one, because the caller takes an empty string
    // for success.
    default:
        return o.why.isEmpty() ? QStringLiteral("it cannot be written") : o.why;
    }
}

} // namespace

int versionsCommand(const QStringList& arguments, CommandContext& c) {
    c.parser.setApplicationDescription(
        "Lists the versions kept of a save or of GAME.DAT, oldest first, numbered from 1: when "
        "each was kept, its size, before whose write, and how many fields (lines of GAME.DAT) "
        "differ from the file as it is now.\n\nThey are kept in " +
        versions::root() +
        ", one folder per file, as plain copies of it. A damaged or foreign file there is told "
        "and not used.");
    int status = 0;
    Kept k;
    c.parser.addPositionalArgument("SAVE", "the save file or GAME.DAT");
    c.parser.addOption(c.json);
    if (!c.parse(arguments, 1, false, &status) ||
        !openKept(c, c.parser.positionalArguments()[0], k, &status))
        return status;
    const QByteArray nowHash = FileStamp::hashOf(k.now.image().bytes());
    // A copy, because versions that the listing accepted but that fail to load are added to it
    // below.
    QList<versions::Ignored> ignored = k.listing.ignored;
    QJsonArray list;
    const std::vector<Against> compared = compareAll(k, nowHash);
    for (const Version& v : k.listing.versions) {
        // Relies on the listing being numbered from 1 without gaps and in order: version 3 has its
        // result in compared[2].
        const Against& a = compared[size_t(v.number - 1)];
        if (!a.ignored.isEmpty()) {
            ignored.append({v.path, a.ignored});
            continue;
        }
        if (c.parser.isSet(c.json)) {
            list.append(versionJson(v, a));
            continue;
        }
        // A field width set on a QTextStream applies to what follows until it is changed, so it
        // goes back to 0 right after the number. Version 7 is printed as two spaces and a 7.
        c.out << qSetFieldWidth(3) << Qt::right << v.number << qSetFieldWidth(0) << "  "
              << v.kept.toLocalTime().toString("yyyy-MM-dd HH:mm:ss") << "  "
              << QStringLiteral("%L1 bytes").arg(v.size) << "  " << whoKept(v) << "  "
              << howItDiffers(a) << '\n';
    }
    if (c.parser.isSet(c.json)) {
        QJsonArray told;
        for (const versions::Ignored& i : ignored)
            told.append(QJsonObject{{"path", i.path}, {"why", i.why}});
        c.writeJson({{"file", k.real},
                     {"folder", VersionStore(k.real).folder()},
                     {"versions", list},
                     {"ignored", told}});
    } else if (k.listing.versions.isEmpty()) {
        // Told only if the listing itself is empty. Where versions were listed but none could be
        // loaded, the ignored ones on the error stream are the only account of them.
        c.out << "no version of " << printable::argument(k.real) << " is kept\n";
    }
    tellIgnored(c, ignored);
    return 0;
}

int restoreCommand(const QStringList& arguments, CommandContext& c) {
    c.parser.setApplicationDescription(
        "Writes version N of a save or of GAME.DAT (as versions numbers them) over the file, "
        "as Save writes it: the file as it is now is kept as a version first, and the new file "
        "keeps the old one's owner and permissions. A version that differs from the save in the "
        "records of a kind whose list is not the one the save format describes, in the save or "
        "in the version (info tells the layout), is not restored unless --trust-layout."
        "\n\nTells the changes as set tells them.");
    c.parser.addPositionalArgument("SAVE", "the save file or GAME.DAT");
    c.parser.addPositionalArgument("N", "the number of the version");
    const QCommandLineOption dryRun("dry-run", "Tell the changes and write nothing.");
    const QCommandLineOption trustLayout(
        "trust-layout", "Restore also a version that changes a kind whose list is not the one "
                        "the save format describes, for this run.");
    c.parser.addOptions({dryRun, trustLayout, c.json});
    int status = 0;
    if (!c.parse(arguments, 2, false, &status)) return status;
    const QString path = c.parser.positionalArguments()[0];
    bool numbered = false;
    // Only the form of the number is checked here; whether such a version exists is for
    // VersionStore::read() to answer, through r.refused.
    const int number = c.parser.positionalArguments()[1].toInt(&numbered);
    if (!numbered)
        return c.fail("no version number: " +
                      printable::argument(c.parser.positionalArguments()[1]));
    // A save is held locked from its read to its write, as set holds it.
    const RealFile real = realFile(path);
    std::optional<WriteLock> lock;
    if (real.problem == OpenProblem::None && !c.parser.isSet(dryRun)) lock.emplace(real.path);
    // The result is kept until the file has been opened, so that a file that cannot be opened is
    // told by the open's own message and not as a failed lock.
    const bool locked = lock && lock->acquire();
    Kept k;
    if (!openKept(c, path, k, &status, TSaveImage::Access::ReadWrite)) return status;
    if (lock && !locked)
        return c.fail("cannot change " + printable::argument(path) + ": " +
                      printable::escaped(lock->why()) + "; nothing written");
    tellIgnored(c, k.listing.ignored);
    const VersionStore::Read r = VersionStore(k.real).read(number);
    SaveDocument version;
    QString why = r.refused;
    // The index is used only where read() gave bytes for this number. The version is loaded as a
    // document as well, for the layout check and for telling the changes.
    if (r.bytes) why = loadVersion(version, k.listing.versions[number - 1]);
    // The bytes from read() and those just loaded come from two separate reads, so a version
    // replaced in between shows here. read() must give a reason whenever it gives no bytes,
    // because *r.bytes is used as soon as `why` is empty.
    if (!why.isEmpty() || version.image().bytes() != *r.bytes)
        return c.fail("cannot restore " + printable::argument(path) + ": " +
                      printable::escaped(why.isEmpty() ? QStringLiteral("the version changed while "
                                                                        "it was read")
                                                       : why) +
                      "; nothing written");
    // Ends with success before the layout check and the write, so restoring what is already there
    // keeps no further version and leaves c.saved alone.
    if (*r.bytes == k.now.image().bytes()) {
        c.err << "haventide-cli: version " << number << " is the file as it is; nothing written\n";
        return 0;
    }
    // Applies between two saves only, as a settings file has no record lists. It runs in a dry run
    // too, which therefore refuses what the real run would refuse.
    if (isSave(k.now) && isSave(version) && !c.parser.isSet(trustLayout))
        if (const std::optional<QString> refused = k.now.replacementRefusal(version)) {
            c.fail("cannot restore " + printable::argument(path) + ": " +
                   printable::escaped(*refused) + "; nothing written");
            c.err << "haventide-cli: --trust-layout restores it all the same\n";
            return CommandContext::Trouble;
        }
    if (!c.parser.isSet(dryRun)) {
        QString failed;
        if (isSave(k.now)) {
            failed = writeSave(k, *r.bytes, *lock);
        } else {
            lock.reset(); // the settings file's writer takes the lock itself
            // writeBytes() reports failure by throwing; the exception is turned into a message
            // here, so that both kinds of file fail through the same lines below.
            try {
                settingstext::writeBytes(k.real, *r.bytes, versions::By::Restore);
            } catch (const EditorError&) {
                failed = QStringLiteral("it cannot be written, or the file as it is cannot be "
                                        "kept as a version");
            }
        }
        if (!failed.isEmpty())
            return c.fail("cannot restore " + printable::argument(path) + ": " +
                          printable::escaped(failed) + "; nothing written");
        c.saved = true;
    }
    // k.now still holds the bytes read before the write, so the changes can be told afterwards. A
    // dry run gets here as well and tells the same changes.
    tellRestore(c, k.now, version);
    return 0;
}

bool openSide(CommandContext& c, const QString& side, SaveDocument& save,
              std::optional<QString>& text, int* status) {
    // The first group is greedy, so only the last @ followed by digits to the end counts: "a@b@3"
    // means version 3 of "a@b".
    static const QRegularExpression versionOf(QStringLiteral("^(.+)@(\\d+)$"));
    const QRegularExpressionMatch m = versionOf.match(side);
    // A side opened directly leaves `text` unset, even if it is no save.
    if (!m.hasMatch() || nameKind(side) != NameKind::Absent) return c.open(save, side, status);
    // The present file is loaded too, because openKept() finds the versions through its real path.
    // A version therefore cannot be opened this way when the file itself cannot be.
    Kept k;
    if (!openKept(c, m.captured(1), k, status)) return false;
    const int number = m.captured(2).toInt();
    const VersionStore::Read r = VersionStore(k.real).read(number);
    QString why = r.refused;
    if (r.bytes) why = loadVersion(save, k.listing.versions[number - 1]);
    if (!why.isEmpty()) {
        *status =
            c.fail("cannot open " + printable::argument(side) + ": " + printable::escaped(why));
        return false;
    }
    if (!isSave(save)) text = textOf(save);
    return true;
}

// Gives 0 for equal texts and 1 for different ones, so 1 is a result here and not a failure.
int diffTexts(CommandContext& c, const QString& before, const QString& after) {
    const settingstext::LineChanges l = settingstext::changedLines(before, after);
    if (c.parser.isSet(c.json))
        c.writeJson({{"lines", lineChangesJson(l)}});
    else
        printLineChanges(l, c.out);
    return l.same() ? 0 : 1;
}

QStringList versionNumbers(const QString& path) {
    // A path that does not resolve gives an empty list and no message. The file's contents are not
    // loaded, and the versions are not checked against their hashes, so a damaged one may be among
    // the numbers.
    const RealFile real = realFile(path);
    QStringList numbers;
    if (real.problem != OpenProblem::None) return numbers;
    for (const Version& v : VersionStore(real.path).list().versions)
        numbers.append(QString::number(v.number));
    return numbers;
}
