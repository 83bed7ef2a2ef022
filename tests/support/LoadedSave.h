#pragma once

// A built save as the editor holds it after a load: read into a save image and scanned by the
// section index. For the record tests, which run without any window.
#include "image/SaveImage.h"
#include "image/SectionIndex.h"
#include "tests/support/SaveBuilder.h"

#include <QList>
#include <QTemporaryDir>
#include <QTest>

struct LoadedSave {
    explicit LoadedSave(const SaveLayout& built) : layout(built) {
        const QString path = dir.filePath("test.gam");
        if (!writeFile(path, built.bytes) || image.load(path).status != TSaveImage::LoadStatus::Loaded)
            qFatal("cannot load the built save");
        index.ScanKontors();
        index.ScanShips();
        index.ScanPlayers();
        index.ScanShipyards();
        index.ScanCastles();
    }
    // The index refers to this object's image: a copy would refer to another's.
    LoadedSave(const LoadedSave&) = delete;
    LoadedSave& operator=(const LoadedSave&) = delete;

    // The offsets at which the image differs from `before` and that are not in `allowed`.
    QList<qint64> changedOutside(const QByteArray& before, const QList<qint64>& allowed) const {
        QList<qint64> outside;
        for (qint64 i = 0; i < before.size(); ++i)
            if (before[i] != image.bytes()[i] && !allowed.contains(i))
                outside.append(i);
        return outside;
    }

    QTemporaryDir dir;
    SaveLayout layout;
    TSaveImage image;
    TSectionIndex index{image};
};
