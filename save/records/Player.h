#pragma once

#include "save/index/SaveRecord.h"
#include "save/index/Sections.h"

#include <QString>
#include <array>
#include <optional>

// One of the four player records behind the PLAYER header: the player's money, permission to
// build all buildings and name. No other byte of the record is read or written.
namespace player {

inline constexpr int Count = sections::PlayerCount;

inline constexpr qint32 MoneyField = 0;       // signed 32 bits, low byte first
inline constexpr qint32 PermissionField = 52; // 0xFF bytes: the player may build everything
inline constexpr int PermissionTested = 7;    // shown as allowed when the first seven are ...
inline constexpr int PermissionWritten = 8;   // ... but a change always writes all eight
inline constexpr qint32 NameField = 960;      // Windows-1252, up to the first zero byte

// The money scroll bars count in thousands.
inline constexpr qint32 MoneyStep = 1000;
inline constexpr int HighestMoneyPosition = 2000;

// What the Money and Buildings pages show of a record.
qint32 money(const TSaveRecord& player);
// The scroll bar position that shows `money`: thousands, rounded toward zero (unclamped).
qint64 moneyPosition(qint32 money);
// The money text that a scroll bar position stands for.
QString moneyText(int position);
QString name(const TSaveRecord& player);
bool mayBuildAll(const TSaveRecord& player);

void setMoney(TSaveRecord& player, qint32 money);
// Sets or clears all eight permission bytes, whatever they held.
void setMayBuildAll(TSaveRecord& player, bool allowed);

} // namespace player
