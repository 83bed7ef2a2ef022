/*
 * Finds the path of the file that a name leads to, so that a writer replaces the file and not a
 * link to it. realFile first refuses names that are empty or not exact, then resolves links: on
 * Windows through canonicalFilePath, elsewhere one link at a time on the raw bytes of the path.
 * The file itself may be missing if the caller allows it, its folder may not.
 */
#include "save/files/RealFile.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN

bool isExactName(const QString& name) {
    if (!name.isValidUtf16()) return false;
    // The parts after a drive or a \\?\ prefix may hold none of the characters Windows refuses.
    const QStringList parts = QDir::fromNativeSeparators(name).split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (i == 0 && (part.endsWith(u':') || part == u"?")) continue;
        for (QChar c : part)
            if (c.unicode() < 0x20 || QStringView(u"<>:\"|?*").contains(c)) return false;
    }
    return true;
}

RealFile realFile(const QString& name, IfMissing ifMissing) {
    if (name.isEmpty()) return {{}, OpenProblem::Missing};
    if (!isExactName(name)) return {{}, OpenProblem::NotExactName};
    const QFileInfo info(name);
    // The canonical path is empty for a file that does not exist, so the lines below deal with
    // devices and missing files.
    if (const QString real = info.canonicalFilePath(); !real.isEmpty()) return {real};
    // A device (NUL, CON) has no path of its own: the open tells what it is.
    if (nameKind(name) == NameKind::Other) return {name};
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (ifMissing == IfMissing::Refuse || folder.isEmpty()) return {{}, OpenProblem::Missing};
    return {QDir(folder).filePath(info.fileName())};
}

#else

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr long ProcSuperMagic = 0x9fa0; // the file system of /proc
constexpr int MostLinks = 40;           // as the system follows at most

// Whether an entry of `folder` other than `part` itself reads as `part`.
bool hasTwin(const QString& folder, const QString& part) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    const QByteArray exact = QFile::encodeName(part);
    bool twin = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView raw(entry->d_name);
        // Bytes that are not valid UTF-8 decode to U+FFFD, so a name with such a byte reads the
        // same as one that truly holds this character.
        if (raw != exact && QFile::decodeName(raw.toByteArray()) == part) {
            twin = true;
            break;
        }
    }
    ::closedir(dir);
    return twin;
}

// `a` gives `.`, `/a` gives `/` and `/d/a` gives `/d`.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

bool onProcFs(const QByteArray& folder) {
    struct statfs info {};
    return ::statfs(folder.constData(), &info) == 0 && long(info.f_type) == ProcSuperMagic;
}

bool readsBack(const QByteArray& bytes) {
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

} // namespace

bool isExactName(const QString& name) {
    if (!name.contains(QChar::ReplacementCharacter)) return true;
    // Each part of the path that holds U+FFFD is compared with the entries of its folder.
    QString folder = name.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part.contains(QChar::ReplacementCharacter) && hasTwin(folder, part)) return false;
        folder = QDir(folder).filePath(part);
    }
    return true;
}

RealFile realFile(const QString& name, IfMissing ifMissing) {
    if (name.isEmpty()) return {{}, OpenProblem::Missing};
    if (!isExactName(name)) return {{}, OpenProblem::NotExactName};
    QByteArray path = QFile::encodeName(name);
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            // This also holds for the target of a dangling link: the path reached so far is where
            // the file would be made.
            if (errno == ENOENT && ifMissing == IfMissing::Allow) break;
            return {{}, errno == EACCES ? OpenProblem::NotReadable : OpenProblem::Missing};
        }
        if (!S_ISLNK(info.st_mode)) break;
        // By now 40 links have been followed; one more, as in a loop, ends the search.
        if (links == MostLinks) return {{}, OpenProblem::Missing};
        // A link in /proc may stand for an open pipe or a deleted file, and its text is then no
        // path to follow.
        if (onProcFs(folderOf(path))) return {{}, OpenProblem::NotRegular};
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
        // readlink does not tell when it cuts a target short, so a full buffer counts as cut.
        if (size <= 0 || size == target.size()) return {{}, OpenProblem::Missing};
        target.truncate(size);
        // A relative target counts from the link's folder: `../b` read from /d/a gives /d/../b.
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    // Only the folder is resolved, since the file may be missing and its own name is no link any
    // more.
    char* folder = ::realpath(folderOf(path).constData(), nullptr);
    if (!folder) return {{}, OpenProblem::Missing};
    QByteArray real(folder);
    std::free(folder);
    const QByteArray file = path.mid(path.lastIndexOf('/') + 1);
    real = (real.endsWith('/') ? real : real + '/') + file;
    // The path goes back as a QString, so one that does not encode to the same bytes would name
    // another file.
    if (!readsBack(real)) return {{}, OpenProblem::NotExactName};
    return {QFile::decodeName(real)};
}

#endif
