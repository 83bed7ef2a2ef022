#pragma once

#include "image/SaveImage.h"

#include <QString>
#include <optional>

class TSectionIndex;

// One of the four player records behind the PLAYER header: the player's money, permission to
// build all buildings and name. No other byte of the record is read or written.
namespace player {

inline constexpr qint32 MoneyField = 0;       // signed 32 bits, low byte first
inline constexpr qint32 PermissionField = 52; // 0xFF bytes: the player may build everything
inline constexpr int PermissionTested = 7;    // shown as allowed when the first seven are ...
inline constexpr int PermissionWritten = 8;   // ... but a change always writes all eight
inline constexpr qint32 NameField = 960;      // Windows-1252, up to the first zero byte

// The money scroll bars count in thousands.
inline constexpr qint32 MoneyStep = 1000;
inline constexpr int HighestMoneyPosition = 2000;

// Player k (0 to 3) of the loaded file, if the PLAYER section holds all four records there.
std::optional<TSaveRecord> record(TSaveImage& image, const TSectionIndex& index, int k);

qint32 money(const TSaveRecord& r);
void setMoney(TSaveRecord& r, qint32 money);
// The scroll bar position that shows `money`: thousands, rounded toward zero (unclamped).
qint64 moneyPosition(qint32 money);

QString name(const TSaveRecord& r);

bool mayBuildAll(const TSaveRecord& r);
void setMayBuildAll(TSaveRecord& r, bool allowed);

} // namespace player
