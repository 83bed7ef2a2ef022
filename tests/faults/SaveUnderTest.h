#pragma once

#include "save/SaveImage.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The two writers whose files must never be left half written: Save of the save image, and
// Save Game.Dat of the settings text. Each knows two versions of its file, 0 and 1, and the
// bytes that a complete save of either leaves on disk.
class SaveUnderTest {
public:
    enum class Kind { SaveImage, SettingsText };
    // With `backup`, a save of the image first keeps the file as it was as SAVE.bak. The two
    // versions of a kind and size are made by the first make of them and shared by every later
    // one, so a test makes its files once (in initTestCase) however many rows and rounds save.
    static std::unique_ptr<SaveUnderTest> make(Kind kind, qint64 size, bool backup = false);
    virtual ~SaveUnderTest() = default;

    // The file's bytes after a complete save of `version`.
    virtual QByteArray content(int version) const = 0;
    // Saves `version` over `path`, which holds one of the two; true if the save says it
    // succeeded. Runs in the child that the test limits or kills.
    virtual bool save(const QString& path, int version) = 0;
};
