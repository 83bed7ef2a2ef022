#pragma once

// A save image loaded from a synthetic save file, for the record tests that need no window.
#include "image/SaveImage.h"
#include "tests/support/SaveBuilder.h"

#include <QTemporaryDir>
#include <QTest>

struct LoadedImage {
    explicit LoadedImage(const SaveLayout& layout) : bytes(layout.bytes) {
        const QString path = dir.filePath("test.gam");
        if (!writeFile(path, bytes) || image.load(path).status != TSaveImage::LoadStatus::Loaded)
            qFatal("cannot load the test save");
    }
    // The offsets at which the image now differs from the file it was loaded from.
    QList<qint64> changed() const {
        QList<qint64> offsets;
        for (qint64 i = 0; i < bytes.size(); ++i)
            if (bytes[i] != image.bytes()[i])
                offsets.append(i);
        return offsets;
    }

    QTemporaryDir dir;
    QByteArray bytes;
    TSaveImage image;
};
