#include "save/files/SettingsFiles.h"

#include "save/files/AtomicWrite.h"
#include "save/files/FileStamp.h"
#include "save/files/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace settingsfiles {

namespace {

// The files' names in the settings folder, as QSettings makes them: the editor's INI file
// (organization/application.ini) and Qt's file dialog's (QtProject.conf, native format).
QStringList fileNames() {
#ifdef Q_OS_WIN
    return {"haventide/haventide-editor.ini"};
#else
    return {"haventide/haventide-editor.ini", "QtProject.conf"};
#endif
}

struct StagedFile {
    QString real;     // the user's file
    QString copy;     // what QSettings reads and writes
    QByteArray known; // what the user's file holds as of the stage or the last write; null: none
    bool mayWrite = false;
};

struct Stage {
    QTemporaryDir folder{QDir::tempPath() + "/haventide-settings-XXXXXX"};
    std::vector<StagedFile> files;
};

std::unique_ptr<Stage>& stage() {
    static std::unique_ptr<Stage> current;
    return current;
}

// Each file is said once a run, however often it is staged.
void tell(const QString& path, const char* why) {
    static QSet<QString> told;
    if (told.contains(path)) return;
    told.insert(path);
    qWarning("%s %s: the editor leaves it alone and keeps no settings in it",
             qUtf8Printable(QDir::toNativeSeparators(path)), why);
}

// Why a name that is no regular file is left alone.
const char* whyLeftAlone(NameKind kind) {
    return kind == NameKind::Link ? "is a symbolic link" : "is no regular file";
}

// The bytes of the regular file `path` itself, not of a link's target; nothing where it is
// none, cannot be read or is larger than MostBytes, with the reason in `why`.
std::optional<QByteArray> readSettings(const QString& path, const char*& why) {
    QFile file;
    switch (openRegularFile(file, path, QIODevice::ReadOnly, Links::Refuse)) {
    case OpenProblem::None:
        break;
    case OpenProblem::NotRegular:
        why = whyLeftAlone(nameKind(path));
        return std::nullopt;
    default:
        why = "cannot be read";
        return std::nullopt;
    }
    CappedRead read = readCapped(file, MostBytes);
    if (read.status == CappedRead::Status::Read) return std::move(read.bytes);
    why = read.status == CappedRead::Status::TooLong ? "is larger than 64 KiB" : "cannot be read";
    return std::nullopt;
}

bool writeCopy(const QString& copy, const QByteArray& bytes) {
    QFile file(copy);
    return QDir().mkpath(QFileInfo(copy).absolutePath()) &&
           file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
           file.write(bytes) == bytes.size() && file.flush();
}

StagedFile stageOne(const QString& folder, const QString& stageFolder, const QString& name) {
    StagedFile f{QDir(folder).filePath(name), QDir(stageFolder).filePath(name), {}, false};
    const NameKind kind = nameKind(f.real);
    if (kind == NameKind::Absent) {
        f.mayWrite = true;
        return f;
    }
    const char* why = whyLeftAlone(kind);
    const std::optional<QByteArray> bytes =
        kind == NameKind::Regular ? readSettings(f.real, why) : std::nullopt;
    if (!bytes) {
        tell(f.real, why);
    } else if (writeCopy(f.copy, *bytes)) {
        f.known = *bytes;
        f.mayWrite = true;
    }
    return f;
}

// The copy's bytes where QSettings changed them since they were staged or written back.
std::optional<QByteArray> changedCopy(const StagedFile& f) {
    if (nameKind(f.copy) != NameKind::Regular) return std::nullopt;
    const char* why = "";
    std::optional<QByteArray> bytes = readSettings(f.copy, why);
    if (!bytes) {
        tell(f.real, "would become larger than 64 KiB or could not be copied");
        return std::nullopt;
    }
    if (!f.known.isNull() && *bytes == f.known) return std::nullopt;
    return bytes;
}

void writeBackOne(StagedFile& f) {
    if (!f.mayWrite) return;
    const std::optional<QByteArray> bytes = changedCopy(f);
    if (!bytes) return;
    const NameKind kind = nameKind(f.real);
    if (kind != NameKind::Regular && kind != NameKind::Absent) {
        tell(f.real, whyLeftAlone(kind));
        f.mayWrite = false;
        return;
    }
    if (!QDir().mkpath(QFileInfo(f.real).absolutePath())) return;
    const std::optional<FileTraits> traits =
        kind == NameKind::Regular ? traitsOf(f.real) : std::nullopt;
    if (AtomicWrite{f.real, *bytes, traits, false, {}}.run() == AtomicWrite::Outcome::Written)
        f.known = *bytes;
}

} // namespace

QString defaultFolder() {
#ifdef Q_OS_WIN
    const QString appData = qEnvironmentVariable("APPDATA");
    return appData.isEmpty() ? QDir::homePath() + "/AppData/Roaming"
                             : QDir::fromNativeSeparators(appData);
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

void ensureStaged() {
    if (!stage()) stageFrom(defaultFolder());
}

void stageFrom(const QString& folder) {
    auto fresh = std::make_unique<Stage>();
    // Without a private folder QSettings is pointed at a name in the temporary folder that
    // could not be written, and nothing is staged or written back.
    const QString stageFolder =
        fresh->folder.isValid() ? fresh->folder.path() : QDir::tempPath() + "/haventide-none";
    if (fresh->folder.isValid())
        for (const QString& name : fileNames())
            fresh->files.push_back(stageOne(folder, stageFolder, name));
    for (QSettings::Format format : {QSettings::IniFormat, QSettings::NativeFormat})
        QSettings::setPath(format, QSettings::UserScope, stageFolder);
    stage() = std::move(fresh);
}

void writeBack() {
    if (stage())
        for (StagedFile& f : stage()->files)
            writeBackOne(f);
}

} // namespace settingsfiles
