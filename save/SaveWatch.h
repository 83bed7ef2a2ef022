#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <optional>

class SaveDocument;

// Watches the loaded save for writes by other programs, the game's own saves above all. The
// game may write a save in parts, or replace it by a rename: a change is looked at once the
// file has been quiet for a moment, and the watch is set again on the file that then has the
// name. A write of the editor's own leaves the file as the document knows it and is no change;
// a file that is gone or cannot be read is not told either.
class SaveWatch : public QObject {
    Q_OBJECT
public:
    explicit SaveWatch(const SaveDocument& document, QObject* parent = nullptr);

    // Watches the document's file as it is now (after a load or a save); off: watches nothing.
    // On unless the editor's settings turn it off (editorsettings::watchesSaves), read at the
    // first load.
    void follow();
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_.value_or(true); }

    static constexpr int QuietMilliseconds = 300;

signals:
    // The file holds other bytes than the document loaded or last saved.
    void changedOnDisk();

private:
    void look();

    const SaveDocument& document_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;
    std::optional<bool> enabled_; // as the settings say, until set
};
