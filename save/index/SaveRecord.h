#pragma once

#include "save/SaveImage.h"

// One record of the save image: a base offset and a size that lay inside the file when the
// record was made. Fields are addressed from the record's start; a field outside the record
// (or, after a later load, outside the file) is neither read nor written.
class TSaveRecord {
public:
    TSaveRecord(TSaveImage& image, qint32 base, qint32 size)
        : image_(&image), base_(base), size_(size) {}

    qint32 base() const { return base_; }
    qint32 size() const { return size_; }

    quint8 byte(qint32 field) const {
        return inside(field, 1) ? image_->readByte(base_ + field) : 0;
    }
    quint16 word(qint32 field) const {
        return inside(field, 2) ? image_->readWord(base_ + field) : 0;
    }
    qint32 int32(qint32 field) const {
        return inside(field, 4) ? image_->readInt32(base_ + field) : 0;
    }
    QByteArrayView bytes(qint32 field, qint32 count) const {
        return inside(field, count) ? QByteArrayView(image_->bytes()).sliced(base_ + field, count)
                                    : QByteArrayView();
    }

    void setByte(qint32 field, quint8 value) {
        if (inside(field, 1)) image_->writeByte(base_ + field, value);
    }
    // Multi-byte values are written byte by byte, low byte first.
    void setWord(qint32 field, quint16 value) {
        setByte(field, value & 0xFF);
        setByte(field + 1, value >> 8);
    }
    void setInt32(qint32 field, qint32 value) {
        const auto u = static_cast<quint32>(value);
        for (int i = 0; i < 4; ++i)
            setByte(field + i, (u >> (8 * i)) & 0xFF);
    }

private:
    bool inside(qint32 field, qint32 count) const {
        const bool ok = field >= 0 && count >= 0 && field + count <= size_ &&
                        image_->contains(base_ + qint64(field), count);
        Q_ASSERT_X(ok, "TSaveRecord", "field outside its record or the file");
        return ok;
    }

    TSaveImage* image_;
    qint32 base_;
    qint32 size_;
};
