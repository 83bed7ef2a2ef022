#pragma once

#include "testing/SaveBuilder.h"

// The realistic sample save that make-sample-save writes and the tests load: 8 towns, 30 ships,
// 3 yards and 12 castles, the last a natives' castle, with values of every kind in its fields.
SaveLayout buildSampleSave();

// The same save in another layout, as a game update or an add-on may write it: `count` bytes
// inserted into ship record `ship` (from 0), 100 bytes into it.
QByteArray withBytesInShip(const SaveLayout& save, int ship, int count);
// The SIEDLER header after the last castle moved `by` bytes further (zero bytes before it).
QByteArray withCastleEndMoved(const SaveLayout& save, int by);
// The KONTOR section (its header, its records and the filler after them) moved to the end of
// the file, and the file then cut `cut` bytes short: its last kontor records run past the file.
QByteArray withKontorsPastTheEnd(const SaveLayout& save, int cut);
