/*
 * Reads and writes a player's money and building permission, reads the name, and converts between
 * money and scroll bar positions.
 */
#include "save/records/Player.h"

#include "text/Windows1252.h"

namespace player {

qint32 money(const TSaveRecord& player) {
    return player.int32(MoneyField);
}

qint64 moneyPosition(qint32 money) {
    return money / MoneyStep;
} // C++ division truncates

QString moneyText(int position) {
    // Widened before the multiplication, so that a large position cannot overflow 32 bits.
    return QString::number(qint64(position) * MoneyStep);
}

QString name(const TSaveRecord& player) {
    return windows1252::decodeName(player.bytes(NameField, sections::NameSize));
}

bool mayBuildAll(const TSaveRecord& player) {
    // The eighth byte is not tested: a record where only that one differs still counts as allowed.
    for (int i = 0; i < PermissionTested; ++i)
        if (player.byte(PermissionField + i) != 0xFF) return false;
    return true;
}

void setMoney(TSaveRecord& player, qint32 money) {
    player.setInt32(MoneyField, money);
}

void setMayBuildAll(TSaveRecord& player, bool allowed) {
    for (int i = 0; i < PermissionWritten; ++i)
        player.setByte(PermissionField + i, allowed ? 0xFF : 0x00);
}

} // namespace player
