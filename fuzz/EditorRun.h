#pragma once

#include "save/SaveDocument.h"
#include "save/records/Fields.h"

#include <QString>
#include <fuzzer/FuzzedDataProvider.h>
#include <initializer_list>
#include <span>
#include <vector>

// Stops the fuzz run with a message: the input that led here is the finding.
[[noreturn]] void fuzzFailure(const QString& message);

// The catalogue fields that one operation may write.
using FieldSet = std::vector<const fields::Field*>;
using Fields = std::span<const fields::Field* const>;

// Watches one record while the model reads it and the document stores edit groups into it: a
// read may change no byte, a group only the bytes of the catalogue fields that it is for. It
// allocates once per record: the fuzzer runs thousands of operations on every input.
class RecordWatch {
public:
    RecordWatch(const TSaveImage& image, fields::RecordKind kind, qint32 base);

    template <typename F> void read(const char* action, F&& body) {
        remember();
        body();
        compare(action, {});
    }
    template <typename F> void write(const char* action, Fields own, F&& body) {
        remember();
        body();
        compare(action, own);
    }
    // The same for an operation that writes the one field of this key.
    template <typename F> void write(const char* action, QStringView key, F&& body) {
        const fields::Field* const own[] = {fields::findField(kind_, key)};
        write(action, Fields(own), std::forward<F>(body));
    }

private:
    void remember();
    void compare(const char* action, Fields own);
    QString where() const;

    const TSaveImage& image_;
    fields::RecordKind kind_;
    qint32 base_;
    qint32 size_;
    std::vector<char> before_, expected_;
    std::vector<std::pair<qint32, qint32>> ranges_;
};

// The first offset below `size` at which `after` differs from `before` outside the given
// ranges of (offset, width), or -1. `scratch` is a buffer of at least `size` bytes.
qint32 firstChangeOutside(const char* before, const char* after, qint32 size,
                          const std::vector<std::pair<qint32, qint32>>& ranges, char* scratch);

// A value that a store of `field` takes: a number of its range (any number for a clamped
// field), a row of its code table, or 0 / 1.
qint32 drawnValue(const fields::Field& field, FuzzedDataProvider& values);

// The page edits no garrison of a natives' castle (area 1 holds a kind above the unit kinds):
// the document must refuse every store of such a field.
bool garrisonLocked(fields::RecordKind kind, const fields::Field& field, const TSaveRecord& r);

// Every entry that the pickers offer can be chosen and has its record. For one record kind
// and one of its entries (all four players), which `values` picks, run each read of its model,
// each command of its page as an edit group of save/Actions.h and a few catalogue stores, with
// values drawn from `values`, under a RecordWatch. Afterwards every byte of the image that
// differs from before must lie in a catalogued field of a listed record.
void runEditors(SaveDocument& document, FuzzedDataProvider& values);
