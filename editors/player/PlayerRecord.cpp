/*
 * Reads and changes one player's money, building permission and name inside the save image.
 * record() comes first: it asks the index where player k lies and returns nothing if the index has
 * no place for it.
 */
#include "editors/player/PlayerRecord.h"

#include "image/SectionIndex.h"
#include "image/Sections.h"
#include "text/Windows1252.h"

namespace player {

std::optional<TSaveRecord> record(TSaveImage& image, const TSectionIndex& index, int k) {
    const std::optional<qint32> at = index.playerRecord(k);
    if (!at)
        return std::nullopt;
    return image.record(*at, sections::Player.recordSize);
}

qint32 money(const TSaveRecord& r) { return r.int32(MoneyField); }

void setMoney(TSaveRecord& r, qint32 money) { r.setInt32(MoneyField, money); }

// 1999 gives 1 and -1999 gives -1, so the remainder is lost and the position cannot restore the
// exact sum.
qint64 moneyPosition(qint32 money) { return money / MoneyStep; } // C++ division truncates

QString name(const TSaveRecord& r) {
    return windows1252::decodeName(r.bytes(NameField, sections::NameSize));
}

bool mayBuildAll(const TSaveRecord& r) {
    for (int i = 0; i < PermissionTested; ++i)
        if (r.byte(PermissionField + i) != 0xFF)
            return false;
    // Reached only when bytes 52 to 58 are all 0xFF; byte 59 is not tested.
    return true;
}

void setMayBuildAll(TSaveRecord& r, bool allowed) {
    for (int i = 0; i < PermissionWritten; ++i)
        r.setByte(PermissionField + i, allowed ? 0xFF : 0x00);
}

} // namespace player
