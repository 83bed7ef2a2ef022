#include "tests/faults/SaveUnderTest.h"

#include "settings/SettingsText.h"
#include "text/EditorError.h"

#include <charconv>
#include <map>
#include <optional>

namespace {

// Both versions of one kind and size of file: their bytes on disk and, for GAME.DAT, the texts
// that the memo holds. Made once and shared by every save made of them.
struct Versions {
    QByteArray files[2];
    QString texts[2];
};

// The save image: version 1 differs from version 0 in one byte of every 4 KiB, so a file
// that mixes the two, or stops short, shows.
constexpr qint64 ImageStep = 4096;

Versions imageVersions(qint64 size) {
    Versions made;
    made.files[0] = QByteArray(size, Qt::Uninitialized);
    char* bytes = made.files[0].data();
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + i / 4099);
    made.files[1] = made.files[0];
    char* changed = made.files[1].data(); // a copy of its own
    for (qint64 i = 0; i < size; i += ImageStep)
        changed[i] = char(~changed[i]);
    return made;
}

// GAME.DAT: lines of settings, at least `size` characters of them; version 1 changes every
// line. Each line is written into room reserved for all of them, without a string of its own.
QByteArray settingsLines(qint64 size, int version) {
    const QByteArrayView value = version == 1 ? "frei" : "gesperrt";
    const QByteArrayView prefix = "Level ", middle = " = ", tail = " ; K\xfcste\n";
    const qint64 longest = prefix.size() + 11 + middle.size() + value.size() + tail.size();
    QByteArray out(size + longest, Qt::Uninitialized);
    char* const begin = out.data();
    char* at = begin;
    const auto put = [&](QByteArrayView part) { at = std::copy(part.begin(), part.end(), at); };
    for (int line = 0; at - begin < size; ++line) {
        put(prefix);
        at = std::to_chars(at, at + 11, line).ptr;
        put(middle);
        put(value);
        put(tail);
    }
    out.truncate(at - begin);
    return out;
}

// The text is Latin-1, so its file in Windows-1252 holds the same bytes, each break a CR LF.
Versions settingsVersions(qint64 size) {
    Versions made;
    for (int version : {0, 1}) {
        const QByteArray text = settingsLines(size, version);
        made.texts[version] = QString::fromLatin1(text);
        made.files[version] = QByteArray(text).replace("\n", "\r\n");
    }
    return made;
}

class ImageSave : public SaveUnderTest {
public:
    ImageSave(std::shared_ptr<const Versions> versions, bool backup)
        : versions_(std::move(versions)),
          backup_(backup ? TSaveImage::Backup::Keep : TSaveImage::Backup::None) {}
    QByteArray content(int version) const override { return versions_->files[version]; }
    bool save(const QString& path, int version) override {
        if (!image_) {
            image_.emplace();
            if (image_->load(path).status != TSaveImage::LoadStatus::Loaded) return false;
        }
        const QByteArray& want = versions_->files[version];
        for (qint32 i = 0; i < image_->length(); i += ImageStep)
            image_->writeByte(i, quint8(want[i]));
        return image_->save(backup_).status == TSaveImage::SaveStatus::Saved;
    }

private:
    std::shared_ptr<const Versions> versions_;
    TSaveImage::Backup backup_;
    std::optional<TSaveImage> image_;
};

class SettingsSave : public SaveUnderTest {
public:
    explicit SettingsSave(std::shared_ptr<const Versions> versions)
        : versions_(std::move(versions)) {}
    QByteArray content(int version) const override { return versions_->files[version]; }
    bool save(const QString& path, int version) override {
        try {
            settingstext::write(path, versions_->texts[version]);
            return true;
        } catch (const EditorError&) {
            return false;
        }
    }

private:
    std::shared_ptr<const Versions> versions_;
};

} // namespace

std::unique_ptr<SaveUnderTest> SaveUnderTest::make(Kind kind, qint64 size, bool backup) {
    static std::map<std::pair<Kind, qint64>, std::shared_ptr<const Versions>> made;
    std::shared_ptr<const Versions>& versions = made[{kind, size}];
    if (!versions)
        versions = std::make_shared<const Versions>(
            kind == Kind::SaveImage ? imageVersions(size) : settingsVersions(size));
    if (kind == Kind::SaveImage) return std::make_unique<ImageSave>(versions, backup);
    return std::make_unique<SettingsSave>(versions);
}
