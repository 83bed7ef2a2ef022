#pragma once

// A built save as the editor holds it after a load: written to a file in a folder of its own
// and loaded into a save document. For the record and document tests, which run without any
// window.
#include "save/SaveDocument.h"
#include "testing/SaveBuilder.h"

#include <QList>
#include <QTemporaryDir>

struct LoadedDocument {
    explicit LoadedDocument(const SaveLayout& built)
        : layout(built), path(dir.filePath("test.gam")) {
        if (!writeFile(path, built.bytes) ||
            document.load(path).status != TSaveImage::LoadStatus::Loaded)
            qFatal("cannot load the built save");
    }
    explicit LoadedDocument(QByteArrayView bytes) : LoadedDocument(layoutOf(bytes)) {}
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    const TSaveImage& image() const { return document.image(); }
    const TSectionIndex& index() const { return document.index(); }

    // The offsets at which the image now differs from the built save.
    QList<qint64> changed() const { return changedOffsets(layout.bytes, image().bytes()); }
    // The offsets at which the image differs from `before` and that are not in `allowed`.
    QList<qint64> changedOutside(const QByteArray& before, const QList<qint64>& allowed) const {
        return ::changedOutside(before, image().bytes(), allowed);
    }

    static SaveLayout layoutOf(QByteArrayView bytes) {
        SaveLayout l;
        l.bytes = bytes.toByteArray();
        return l;
    }

    QTemporaryDir dir;
    SaveLayout layout;
    QString path;
    SaveDocument document;
};
