/*
 * Works out where the editor's own data lies and what a save's entry there is called, and makes
 * such folders private. Only ensurePrivateFolder changes the disk; the other two just build
 * strings.
 */
#include "save/files/UserData.h"

#include "save/files/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace userdata {

QString folder(const QString& leaf) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/haventide/") + leaf;
}

bool ensurePrivateFolder(const QString& path) {
    if (const NameKind kind = nameKind(path); kind == NameKind::Link || kind == NameKind::Regular)
        QFile::remove(path);
    // mkpath also succeeds for a folder already there, so the name is looked at again, without
    // following a link, before its permissions are set.
    return QDir().mkpath(path) && nameKind(path) == NameKind::Other && QFileInfo(path).isDir() &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString nameFor(const QString& realPath) {
#ifdef Q_OS_WIN
    // Windows finds a file by its name in any case: one folder for every spelling of it.
    const QString key = QDir::fromNativeSeparators(realPath).toCaseFolded();
#else
    const QString& key = realPath;
#endif
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    QString name = QFileInfo(key).fileName();
    static const QRegularExpression unreadable(QStringLiteral("[^A-Za-z0-9._-]"));
    name.replace(unreadable, QStringLiteral("_"));
    // "/a/My save.sav" gives 16 hash digits, then "-My_save.sav"; the longest name has 16 + 1 + 64
    // = 81 characters.
    return QString::fromLatin1(hash.left(16)) + u'-' + name.left(64);
}

} // namespace userdata
