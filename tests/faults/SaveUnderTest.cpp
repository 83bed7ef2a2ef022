#include "tests/faults/SaveUnderTest.h"

#include "settings/SettingsText.h"
#include "text/EditorError.h"

#include <optional>

namespace {

// The save image: version 1 differs from version 0 in one byte of every 4 KiB, so a file
// that mixes the two, or stops short, shows.
class ImageSave : public SaveUnderTest {
public:
    ImageSave(qint64 size, bool backup)
        : base_(size, Qt::Uninitialized),
          backup_(backup ? TSaveImage::Backup::Keep : TSaveImage::Backup::None) {
        for (qint64 i = 0; i < size; ++i)
            base_[i] = char(i * 31 + i / 4099);
    }
    QByteArray content(int version) const override {
        QByteArray b = base_;
        if (version == 1)
            for (qint64 i = 0; i < b.size(); i += Step)
                b[i] = char(~b[i]);
        return b;
    }
    bool save(const QString& path, int version) override {
        if (!image_) {
            image_.emplace();
            if (image_->load(path).status != TSaveImage::LoadStatus::Loaded) return false;
        }
        const QByteArray want = content(version);
        for (qint32 i = 0; i < image_->length(); i += Step)
            image_->writeByte(i, quint8(want[i]));
        return image_->save(backup_).status == TSaveImage::SaveStatus::Saved;
    }

private:
    static constexpr qint32 Step = 4096;
    QByteArray base_;
    TSaveImage::Backup backup_;
    std::optional<TSaveImage> image_;
};

// GAME.DAT: lines of settings; version 1 changes every line.
class SettingsSave : public SaveUnderTest {
public:
    explicit SettingsSave(qint64 size) : texts_{text(size, 0), text(size, 1)} {}
    QByteArray content(int version) const override {
        return settingstext::fileFromText(texts_[version]);
    }
    bool save(const QString& path, int version) override {
        try {
            settingstext::write(path, texts_[version]);
            return true;
        } catch (const EditorError&) {
            return false;
        }
    }

private:
    static QString text(qint64 size, int version) {
        QString t;
        for (int line = 0; t.size() < size; ++line)
            t += QString("Level %1 = %2 ; K\u00fcste\n")
                     .arg(line)
                     .arg(version == 1 ? "frei" : "gesperrt");
        return t;
    }
    QString texts_[2];
};

} // namespace

std::unique_ptr<SaveUnderTest> SaveUnderTest::make(Kind kind, qint64 size, bool backup) {
    if (kind == Kind::SaveImage) return std::make_unique<ImageSave>(size, backup);
    return std::make_unique<SettingsSave>(size);
}
