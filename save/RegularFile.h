#pragma once

#include <QFile>
#include <QString>

// Opens `path` as `file` if it names a regular file. The check is made on the opened file, so
// nothing can be swapped in between; a directory, a fifo or a device is refused. The open does
// not wait, as it would for a fifo without a writer. `mode` is ReadOnly or ReadWrite; a file
// that exists is never created.
bool openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode);
