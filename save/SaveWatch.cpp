#include "save/SaveWatch.h"

#include "save/SaveDocument.h"
#include "save/files/EditorSettings.h"

#include <QFileInfo>

SaveWatch::SaveWatch(const SaveDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &SaveWatch::look);
    // The file itself, and its folder: a file replaced by a rename drops out of the watch.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &quiet_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &quiet_, qOverload<>(&QTimer::start));
}

void SaveWatch::follow() {
    if (const QStringList watched = watcher_.files() + watcher_.directories(); !watched.isEmpty())
        watcher_.removePaths(watched);
    quiet_.stop();
    if (!enabled_) enabled_ = editorsettings::watchesSaves();
    if (!*enabled_ || !document_.isLoaded()) return;
    const QString file = document_.filePath();
    watcher_.addPath(QFileInfo(file).absolutePath());
    if (QFileInfo::exists(file)) watcher_.addPath(file);
}

void SaveWatch::setEnabled(bool enabled) {
    enabled_ = enabled;
    follow();
}

void SaveWatch::look() {
    if (!isEnabled() || !document_.isLoaded()) return;
    // A rename over the name left the watch on a file that is gone: watch the new one.
    const QString file = document_.filePath();
    if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
    if (document_.onDisk() == SaveDocument::OnDisk::Changed) emit changedOnDisk();
}
