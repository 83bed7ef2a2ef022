/*
 * Turns the places the section index gives for records into TSaveRecords on the image, each with
 * the record size of its picker or of the player section.
 */
#include "save/index/Records.h"

namespace {

// No offset means the index has no such record; that passes on as none, without asking the image.
std::optional<TSaveRecord> recordAt(TSaveImage& image, std::optional<qint32> offset, qint32 size) {
    if (!offset) return std::nullopt;
    return image.record(*offset, size);
}

} // namespace

std::optional<TSaveRecord> entryRecord(TSaveImage& image, const TSectionIndex& index, Picker picker,
                                       int entry) {
    return recordAt(image, index.recordOfEntry(picker, entry), TSectionIndex::recordSize(picker));
}

std::optional<TSaveRecord> currentRecord(TSaveImage& image, const TSectionIndex& index,
                                         Picker picker) {
    return recordAt(image, index.current(picker), TSectionIndex::recordSize(picker));
}

std::optional<TSaveRecord> playerRecord(TSaveImage& image, const TSectionIndex& index, int k) {
    return recordAt(image, index.playerRecord(k), sections::Player.recordSize);
}
