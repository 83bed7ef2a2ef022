#pragma once

#include <QByteArrayView>

// The container format of a save file: named sections, each starting with a 20-byte header
// whose first bytes are the section's name in capital letters, its records following at once.
namespace sections {

inline constexpr qint32 HeaderSize = 20;

struct Section {
    QByteArrayView marker;
    qint32 recordSize;
};

inline constexpr Section Kontor{"KONTOR", 1004};
inline constexpr Section Town{"STADT", 168};
inline constexpr Section Ship{"SHIP", 436};
inline constexpr Section Player{"PLAYER", 1072};
inline constexpr Section Yard{"WERFT", 24};
inline constexpr Section Castle{"MILITAR", 112};

// The six sections the editor looks for, in the order of the scans.
inline constexpr Section All[] = {Kontor, Town, Ship, Player, Yard, Castle};

// The sections that follow the last ship and the last castle at once.
inline constexpr QByteArrayView AfterShips = "SOLDAT";
inline constexpr QByteArrayView AfterCastles = "SIEDLE"; // the start of the next marker

inline constexpr int PlayerCount = 4;

// Town record fields that the kontor picker needs.
inline constexpr qint32 TownFlag = 121;
inline constexpr qint32 TownName = 135;
inline constexpr quint8 TownFlagListed[] = {0x80, 0x40};

// Yard records are told apart from what follows by these two bytes.
inline constexpr qint32 YardMarkBytes = 12;
inline constexpr quint8 YardMark = 0xFF;

// Names of towns, ships and players: a fixed field of single-byte characters.
inline constexpr qint32 NameSize = 16;

} // namespace sections
