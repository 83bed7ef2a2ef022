#pragma once

#include <QtGlobal>
#include <bitset>
#include <initializer_list>

// The bytes of each kind of record that its editor may change, written down here from the
// record layouts on their own (not taken from the editors' constants), so that an editor
// that writes a wrong field is caught.
namespace allowed {

inline constexpr qint32 LargestRecord = 1072;

// `count` fields of `width` bytes, the first at `offset`, one every `stride` bytes.
struct Run {
    qint32 offset, width, count = 1, stride = 0;
};

struct Fields {
    const char* editor;
    qint32 recordSize;
    std::bitset<LargestRecord> bytes;

    Fields(const char* name, qint32 size, std::initializer_list<Run> runs)
        : editor(name), recordSize(size) {
        for (const Run& r : runs)
            for (qint32 i = 0; i < r.count; ++i)
                for (qint32 b = 0; b < r.width; ++b)
                    bytes.set(r.offset + r.stride * i + b);
    }
    bool mayWrite(qint32 field) const { return field >= 0 && field < recordSize && bytes[field]; }
};

// The stock words of the 23 goods slots.
inline const Fields Kontor{"kontor", 1004, {{56, 2, 23, 20}}};
// Energy, cannon count, class, owner; goods code and amount word of the eight cargo slots.
inline const Fields Ship{"ship", 436, {{60, 2}, {66, 1}, {72, 1}, {75, 1}, {372, 4, 8, 8}}};
// Ship type, building progress, wood.
inline const Fields Yard{"yard", 24, {{6, 1}, {8, 2}, {10, 2}}};
// The three arms stocks; unit kind, ready flag and training word of the eight areas.
inline const Fields Castle{"castle", 112, {{8, 6}, {16, 2, 8, 8}, {22, 2, 8, 8}}};
// Money and the eight bytes of the building permission.
inline const Fields Player{"player", 1072, {{0, 4}, {52, 8}}};

} // namespace allowed
