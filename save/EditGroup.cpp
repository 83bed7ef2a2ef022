#include "save/EditGroup.h"

quint32 mergeKeyOf(fields::RecordKind kind, int entry, const fields::Field* field) {
    // Unique while a kind has fewer than 64 fields and a picker fewer than 2^23 entries.
    return (quint32(entry + 1) << 9) | (quint32(kind) << 6) |
           quint32(fields::indexInCatalogue(kind, field));
}
