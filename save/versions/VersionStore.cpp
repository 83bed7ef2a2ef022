/*
 * Keeps copies of a save's bytes as files in a folder of that save, with all that is known of a
 * version but its size written in its file name, so that no index is needed. list() reads the
 * names back and numbers the versions from the oldest. keep() uses that listing to find a copy
 * already there and the next number for a name, writes the new file, and only then removes what is
 * beyond the limits. read() checks a file against the hash in its name before giving its bytes.
 */
#include "save/versions/VersionStore.h"

#include "save/files/AtomicWrite.h"
#include "save/files/EditorSettings.h"
#include "save/files/FileStamp.h"
#include "save/files/RegularFile.h"
#include "save/files/UserData.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace versions {

namespace {

constexpr char TimeFormat[] = "yyyyMMdd'T'HHmmsszzz'Z'";
constexpr char TemporaryMark[] = ".tmp-"; // the one writer's files while it writes

// The names of the writers in the versions' names.
constexpr std::pair<By, const char*> ByNames[] = {
    {By::Editor, "editor"}, {By::CommandLine, "cli"}, {By::Restore, "restore"}};

const QRegularExpression& versionName() {
    // At most nine digits keep the number within an int, and 64 hexadecimal digits make a hash of
    // 32 bytes. A name built in keep() has to match this, or list() would put the file among the
    // ignored.
    static const QRegularExpression name(QStringLiteral(
        "^(\\d{6,9})-(\\d{8}T\\d{9}Z)-(editor|cli|restore)(-read)?-([0-9a-f]{64})(\\.\\w+)?$"));
    return name;
}

// The time in a version's name, yyyyMMddTHHmmsszzzZ as the name's pattern matched it: read by
// hand, as QDateTime::fromString with a format took most of the time of a listing.
QDateTime keptAt(QStringView t) {
    // In 20240102T030405678Z the date fills places 0 to 7, the T is at 8, the time begins at 9 and
    // its milliseconds at 15.
    const auto n = [&](qsizetype from, qsizetype length) { return t.mid(from, length).toInt(); };
    return QDateTime(QDate(n(0, 4), n(4, 2), n(6, 2)), QTime(n(9, 2), n(11, 2), n(13, 2), n(15, 3)),
                     Qt::UTC);
}

// The version a name in the folder stands for, if it is one; its size is the file's.
std::optional<Version> parsed(const QFileInfo& entry) {
    const QRegularExpressionMatch m = versionName().match(entry.fileName());
    if (!m.hasMatch()) return std::nullopt;
    Version v;
    v.number = m.captured(1).toInt(); // the place in the folder until numbered
    v.path = entry.filePath();
    v.kept = keptAt(m.capturedView(2));
    // The pattern asks only for digits, so a month 13 gets as far as here; such a name is no
    // version.
    if (!v.kept.isValid()) return std::nullopt;
    for (const auto& [by, name] : ByNames)
        if (m.captured(3) == QLatin1String(name)) v.by = by;
    v.asRead = m.hasCaptured(4) && !m.captured(4).isEmpty();
    v.hash = QByteArray::fromHex(m.captured(5).toLatin1());
    v.size = entry.size();
    return v;
}

QString kindOfName(const QString& path) {
    switch (nameKind(path)) {
    case NameKind::Link:
        return QStringLiteral("is a link");
    case NameKind::Regular:
        return QStringLiteral("is no version kept by this editor");
    default:
        return QStringLiteral("is no regular file");
    }
}

// The newest are kept, and the oldest; the older ones go first while the folder is too large.
QList<Version> beyondLimits(const QList<Version>& all, const Limits& limits) {
    // `all` comes oldest first. With ten versions and `newest` 3, places 0, 7, 8 and 9 stay and 1
    // to 6 go.
    QList<Version> gone, staying;
    const qsizetype newest = std::max(1, limits.newest);
    for (qsizetype i = 0; i < all.size(); ++i)
        (i == 0 || i >= all.size() - newest ? staying : gone).append(all[i]);
    qint64 bytes = 0;
    for (const Version& v : staying)
        bytes += v.size;
    // Place 1 is the oldest but for the very first. The last two, the first version and the
    // newest, stay even when they alone exceed the limit.
    while (bytes >= limits.mostBytes && staying.size() > 2) {
        bytes -= staying[1].size;
        gone.append(staying.takeAt(1));
    }
    return gone;
}

// The bytes of a version's file, a link refused: no more than its size and one byte.
struct RawRead {
    std::optional<QByteArray> bytes;
    QString refused;
};
RawRead readRaw(const Version& version) {
    QFile file;
    if (openRegularFile(file, version.path, QIODevice::ReadOnly, Links::Refuse) !=
        OpenProblem::None)
        return {std::nullopt, version.path + u' ' + kindOfName(version.path)};
    CappedRead r = readCapped(file, version.size);
    if (r.status == CappedRead::Status::Failed)
        return {std::nullopt, QStringLiteral("%1 cannot be read: %2").arg(version.path, r.error)};
    // A file that is no longer of the listed size gives neither bytes nor a refusal: keep() takes
    // that as no match, read() as damage.
    if (r.status != CappedRead::Status::Read || r.bytes.size() != version.size) return {};
    return {std::move(r.bytes), {}};
}

} // namespace

QString byName(By by) {
    switch (by) {
    case By::Editor:
        return QStringLiteral("editor");
    case By::CommandLine:
        return QStringLiteral("command line");
    case By::Restore:
        return QStringLiteral("restore");
    }
    return {};
}

Limits Limits::fromSettings() {
    QSettings settings = editorsettings::open();
    Limits l;
    bool ok = false;
    // A value that is unset, no number or below 1 leaves the default of Limits in place.
    if (const int n = settings.value("versions/newest").toInt(&ok); ok && n >= 1) l.newest = n;
    if (const qint64 mib = settings.value("versions/mostMiB").toLongLong(&ok); ok && mib >= 1)
        l.mostBytes = mib * 1024 * 1024;
    return l;
}

QString root() {
    return userdata::folder(QStringLiteral("versions"));
}

VersionStore::VersionStore(const QString& realPath)
    : folder_(root() + u'/' + userdata::nameFor(realPath)) {
    // Only a suffix that the end of the versionName() pattern accepts is taken over; with any
    // other, the versions are named without one.
    static const QRegularExpression word(QStringLiteral("^\\w+$"));
    const QString suffix = QFileInfo(realPath).suffix();
    if (word.match(suffix).hasMatch()) suffix_ = u'.' + suffix;
}

Listing VersionStore::list() const {
    Listing l;
    // Hidden and special entries are asked for too, so that whatever is no version shows up in
    // `ignored`.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder_).entryInfoList(all, QDir::Name)) {
        if (entry.fileName().contains(QLatin1String(TemporaryMark))) continue;
        // The kind is checked before the name: a link is never a version, however well its name
        // fits.
        const std::optional<Version> v =
            nameKind(entry.filePath()) == NameKind::Regular ? parsed(entry) : std::nullopt;
        if (v)
            l.versions.append(*v);
        else
            l.ignored.append({entry.filePath(), kindOfName(entry.filePath())});
    }
    // Sorted as numbers, since as text 1000000 would come before 999999. Equal numbers stay in the
    // order of their names.
    std::stable_sort(l.versions.begin(), l.versions.end(),
                     [](const Version& a, const Version& b) { return a.number < b.number; });
    // From here on a number is a place in the listing: files 000001, 000007 and 000008 become
    // versions 1, 2 and 3. Removing a version therefore renumbers those after it.
    for (qsizetype i = 0; i < l.versions.size(); ++i)
        l.versions[i].number = int(i + 1);
    return l;
}

VersionStore::Kept VersionStore::keep(QByteArrayView bytes, By by, bool asRead, QByteArray hash,
                                      const Limits& limits) const {
    if (!userdata::ensurePrivateFolder(root()) || !userdata::ensurePrivateFolder(folder_))
        return Kept::Failed;
    // A hash given by the caller must be that of `bytes`: it goes into the name, and read()
    // measures the file against it.
    if (hash.isEmpty()) hash = FileStamp::hashOf(bytes);
    const Listing before = list();
    int last = 0;
    for (const Version& v : before.versions) {
        // Taken from the name, as `number` is only the place by now: after 000001 and 000009 the
        // next is 000010, not 3. It comes before the `continue` so that each version counts.
        last = std::max(last, QFileInfo(v.path).fileName().section(u'-', 0, 0).toInt());
        if (v.hash != hash || v.size != bytes.size()) continue;
        // Compared byte for byte, not hashed again: a damaged copy is no version of these bytes.
        const RawRead r = readRaw(v);
        // The same bytes are not kept twice, even for another writer or another `asRead`. If the
        // copy cannot be read or differs, the search goes on and a new one may be written.
        if (r.bytes && *r.bytes == bytes) return Kept::AlreadyKept;
    }
    // Six digits are the least, not the most, so larger numbers are not cut. A new value of By
    // needs its row in ByNames and its word in the versionName() pattern.
    const QString name = QStringLiteral("%1-%2-%3%4-%5%6")
                             .arg(last + 1, 6, 10, QChar(u'0'))
                             .arg(QDateTime::currentDateTimeUtc().toString(TimeFormat))
                             .arg(QLatin1String(std::find_if(std::begin(ByNames), std::end(ByNames),
                                                             [&](auto n) { return n.first == by; })
                                                    ->second))
                             .arg(asRead ? QStringLiteral("-read") : QString())
                             .arg(QString::fromLatin1(hash.toHex()), suffix_);
    // Made for the user alone (0600) by the one writer: no traits of the file are given.
    const QString path = folder_ + u'/' + name;
    // Nothing has been removed yet, so a failed write leaves the older versions as they were.
    if (AtomicWrite{path, bytes, std::nullopt, false, {}}.run() != AtomicWrite::Outcome::Written)
        return Kept::Failed;
    // The listing with the new version last: the folder is not read again.
    QList<Version> after = before.versions;
    // The number and the time stay empty because beyondLimits() goes by order and size alone;
    // being last makes this version the newest, which is never dropped.
    after.append({0, path, {}, bytes.size(), hash, by, asRead});
    // A file that could not be removed is listed again, and so weighed again when the next version
    // is written.
    for (const Version& v : beyondLimits(after, limits))
        QFile::remove(v.path);
    return Kept::Written;
}

VersionStore::Read VersionStore::read(const Version& version) const {
    RawRead r = readRaw(version);
    if (!r.refused.isEmpty()) return {std::nullopt, r.refused};
    // Missing bytes mean a changed size here, as refusals and failed reads have already returned
    // with their own reason.
    if (!r.bytes || FileStamp::hashOf(*r.bytes) != version.hash)
        return {std::nullopt,
                version.path + QStringLiteral(" is damaged: its bytes are not those it was kept "
                                              "with")};
    return {std::move(r.bytes), {}};
}

VersionStore::Read VersionStore::read(int number) const {
    // The folder is listed anew, so `number` counts among the versions there now, which may differ
    // from those of an earlier listing.
    const Listing l = list();
    if (number < 1 || number > l.versions.size())
        return {std::nullopt, l.versions.isEmpty()
                                  ? QStringLiteral("no version of it is kept")
                                  : QStringLiteral("there is no version %1; the versions are 1 "
                                                   "to %2")
                                        .arg(number)
                                        .arg(l.versions.size())};
    return read(l.versions[number - 1]);
}

QString VersionStore::whyNotKept() const {
    return QStringLiteral("no version of the file as it was could be kept in %1").arg(folder_);
}

} // namespace versions
