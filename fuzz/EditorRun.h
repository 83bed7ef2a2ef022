#pragma once

#include "fuzz/AllowedWrites.h"
#include "save/SaveImage.h"
#include "save/SectionIndex.h"

#include <QByteArray>
#include <QString>
#include <fuzzer/FuzzedDataProvider.h>

// Stops the fuzz run with a message: the input that led here is the finding.
[[noreturn]] void fuzzFailure(const QString& message);

// Watches one record while an editor reads and writes it: a read may change no byte, a
// write only the bytes that its editor may write in this record, and nothing outside the
// record may change at all.
class RecordWatch {
public:
    RecordWatch(const TSaveImage& image, const allowed::Fields& fields, qint32 base);

    template <typename F>
    void read(const char* action, F&& body) {
        const QByteArray before = recordBytes();
        body();
        compare(action, before, /*writing=*/false);
    }
    template <typename F>
    void write(const char* action, F&& body) {
        const QByteArray before = recordBytes();
        body();
        compare(action, before, /*writing=*/true);
    }
    // After the last read and write: the bytes outside the record are as they were.
    void finish() const;

private:
    QByteArray recordBytes() const;
    void compare(const char* action, const QByteArray& before, bool writing) const;
    QString where() const;

    const TSaveImage& image_;
    const allowed::Fields& fields_;
    qint32 base_;
    QByteArray whole_; // the image when the watch began
};

// For every entry that the pickers offer (and every player), choose it, run each read of its
// editor and each of its writes with values drawn from `values`, under a RecordWatch.
void runEditors(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values);
