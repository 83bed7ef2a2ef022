#pragma once

// A built save as the editor holds it after a load: written to a file, read into a save image
// and scanned by the section index. For the record tests, which run without any window.
#include "save/Records.h"
#include "save/SaveImage.h"
#include "save/SectionIndex.h"
#include "testing/SaveBuilder.h"

#include <QList>
#include <QTemporaryDir>

struct LoadedSave {
    explicit LoadedSave(const SaveLayout& built) : layout(built) {
        const QString path = dir.filePath("test.gam");
        if (!writeFile(path, built.bytes) ||
            image.load(path).status != TSaveImage::LoadStatus::Loaded)
            qFatal("cannot load the built save");
        index.scanAll();
    }
    explicit LoadedSave(QByteArrayView bytes) : LoadedSave(layoutOf(bytes)) {}
    // The index refers to this object's image: a copy would refer to another's.
    LoadedSave(const LoadedSave&) = delete;
    LoadedSave& operator=(const LoadedSave&) = delete;

    // The offsets at which the image now differs from the built save.
    QList<qint64> changed() const { return changedOffsets(layout.bytes, image.bytes()); }
    // The offsets at which the image differs from `before` and that are not in `allowed`.
    QList<qint64> changedOutside(const QByteArray& before, const QList<qint64>& allowed) const {
        return ::changedOutside(before, image.bytes(), allowed);
    }

    static SaveLayout layoutOf(QByteArrayView bytes) {
        SaveLayout l;
        l.bytes = bytes.toByteArray();
        return l;
    }

    QTemporaryDir dir;
    SaveLayout layout;
    TSaveImage image;
    TSectionIndex index{image};
};
