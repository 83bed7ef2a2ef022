#pragma once

#include "save/index/SaveRecord.h"
#include "save/index/SectionIndex.h"
#include "save/records/CodeTable.h"
#include "save/records/Unshown.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// The field catalogue: every field of each record kind that the editor reads or writes, under
// a stable key, with the bytes it occupies, how the page shows it and how a value is stored
// through the model's write operations. The command line's dump, set and diff and the fuzzer's
// check that each store writes only its own bytes are built on it.
namespace fields {

enum class RecordKind { Kontor, Ship, Yard, Castle, Player };
inline constexpr RecordKind RecordKinds[] = {RecordKind::Kontor, RecordKind::Ship, RecordKind::Yard,
                                             RecordKind::Castle, RecordKind::Player};
QString kindName(RecordKind kind); // "kontor", "ship", "yard", "castle", "player"
std::optional<RecordKind> kindNamed(QStringView name);
QStringList kindNames(); // of all kinds, in the order of RecordKinds
// The picker that lists records of `kind`; none for players.
std::optional<TSectionIndex::Picker> pickerOf(RecordKind kind);
qint32 recordSize(RecordKind kind);

enum class Kind {
    Number, // a value in [lowest, highest]
    Code,   // a code of `codes`; a store takes the row of the chosen name
    Flag,   // shown and stored as 0 or 1
};

struct Field {
    QString key;
    qint32 offset = 0; // within the record
    qint32 width = 0;  // the bytes a store of the field may change
    Kind kind = Kind::Number;
    // Number: the values the page can store, as it shows them. With `clamped` the store takes
    // any number and brings it into this range as the page does (the kontor's goods).
    qint32 lowest = 0, highest = 0;
    qint32 step = 1; // the shown values are the multiples of `step` in the range
    bool clamped = false;
    // The value that the page's "-> MAX <-" or "All MIN" button stores, if it has one.
    std::optional<qint32> maxButton, minButton;
    const TCodeTable* codes = nullptr;
    // The page stores this field whenever it stores any field of its group: Enter stores all
    // goods, a cargo choice the cannons and every cargo place, a money bar all four players.
    bool storedWithItsGroup = false;
    // The value as the page shows it: the number, the stored code, or 0 / 1.
    std::function<qint32(const TSaveRecord&)> shown;
    // Stores a number, the row of a code table, or 0 / 1.
    std::function<void(TSaveRecord&, qint32)> store;
    // Records whose field no edit may store, and why (a natives' castle's garrison).
    std::function<bool(const TSaveRecord&)> locked;
    const char* lockedWhy = nullptr; // "is a natives' castle, whose garrison is not edited"
    // A value of the record that the page cannot show as it is, and what its stores write in
    // its place (see Unshown); none where the page shows the field as the save holds it.
    std::function<std::optional<Unshown>(const TSaveRecord&)> unshown;

    bool covers(qint32 byte) const { return byte >= offset && byte < offset + width; }
};

const QList<Field>& catalogue(RecordKind kind);
const Field* findField(RecordKind kind, const QString& key);
inline const Field* findField(RecordKind kind, QStringView key) {
    return findField(kind, key.toString());
}
// What stores would write, without writing the save: each store goes into a scratch copy of
// the image, which shares the image's bytes up to its first store, and is taken back at once.
class ScratchStore {
public:
    explicit ScratchStore(const TSaveImage& image) : scratch_(image) {}
    // The bytes of `field` as a store of `value` into `record`, a record of the image, would
    // leave them.
    QByteArray bytesStored(const Field& field, const TSaveRecord& record, qint32 value);

private:
    TSaveImage scratch_;
};

// What the page shows of `field` in `record` otherwise than the save holds it, if anything.
std::optional<Unshown> unshownOf(const Field& field, const TSaveRecord& record);

// The place of `field` in the catalogue of `kind`.
int indexInCatalogue(RecordKind kind, const Field* field);
QStringList keys(RecordKind kind);

} // namespace fields
