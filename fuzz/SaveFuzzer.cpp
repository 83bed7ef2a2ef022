// A save file's bytes, as the Load command meets them: the file is loaded into a SaveDocument,
// which runs the five scans, every picker entry is checked against the bytes it stands for,
// and a few edit groups are stored, undone and redone (see HistoryRun.h). Then a shorter file
// is loaded into the same document, as when the user loads another save: it starts a new
// history, its entries are checked as well, and the editors of one record kind read and write
// one of its records (see EditorRun.h).
//
// The input is the file; the values the editors write are drawn from its last bytes
// (FuzzedDataProvider takes numbers from the end), so the fuzzer steers both.

#include "fuzz/EditorRun.h"
#include "fuzz/HistoryRun.h"
#include "fuzz/MemoryFile.h"
#include "save/Actions.h"
#include "save/SaveDocument.h"
#include "save/index/Sections.h"
#include "text/Windows1252.h"

#include <QString>
#include <cstdio>

using Picker = TSectionIndex::Picker;
using fields::RecordKind;
using namespace sections;

namespace {

bool holdsAt(const TSaveImage& image, qint64 offset, QByteArrayView letters) {
    return image.contains(offset, letters.size()) &&
           QByteArrayView(image.bytes()).sliced(offset, letters.size()) == letters;
}

// The label a yard or castle must have, formatted on its own here.
bool hasHexLabel(const QString& label, const TSaveImage& image, qint32 at, const char* between) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%s%02X HEX", image.readByte(at), between,
                  image.readByte(at + 1));
    return label == QLatin1StringView(text);
}

// What a picker entry stands for: a whole record inside the file, labelled from its bytes,
// never the header of the section that follows.
void checkEntries(const TSaveImage& image, const TSectionIndex& index) {
    struct Kind {
        Picker picker;
        Section section;
        const char* name;
    };
    const Kind kinds[] = {{Picker::Kontor, Kontor, "kontor"},
                          {Picker::Ship, Ship, "ship"},
                          {Picker::Yard, Yard, "yard"},
                          {Picker::Castle, Castle, "castle"}};
    for (const Kind& kind : kinds) {
        const QStringList& labels = index.labels(kind.picker);
        for (int i = 0; i < labels.size(); ++i) {
            const auto at = index.recordOfEntry(kind.picker, i);
            const auto fail = [&](const QString& what) {
                fuzzFailure(QString("%1 entry %2: %3").arg(kind.name).arg(i).arg(what));
            };
            if (!at || !image.contains(*at, kind.section.recordSize))
                fail("its record does not lie inside the file");
            if (kind.picker == Picker::Ship) {
                if (holdsAt(image, *at, AfterShips)) fail("the SOLDAT header is offered as a ship");
                if (labels[i] !=
                    windows1252::decodeName(QByteArrayView(image.bytes()).sliced(*at, NameSize)))
                    fail("its label is not the ship's name");
            }
            if (kind.picker == Picker::Castle) {
                if (holdsAt(image, *at, AfterCastles))
                    fail("the header after the castles is offered as a castle");
                if (!hasHexLabel(labels[i], image, *at, ""))
                    fail("its label is not the castle's first two bytes");
            }
            if (kind.picker == Picker::Yard) {
                if (image.readByte(*at + YardMarkBytes) != YardMark ||
                    image.readByte(*at + YardMarkBytes + 1) != YardMark)
                    fail("its record lacks the two 0xFF bytes of a yard");
                if (!hasHexLabel(labels[i], image, *at, " "))
                    fail("its label is not the yard's first two bytes");
            }
        }
    }
}

// The layout check of the lists: a list that is not recognised offers only the records that end
// where it ends, and the document stores nothing into a kind it keeps locked, nor changes a byte
// trying. Then every lock is lifted, so that the editors run on every kind.
void checkLayout(SaveDocument& d) {
    using listlayout::State;
    for (const RecordKind kind : fields::RecordKinds) {
        const listlayout::KindLayout& l = d.layout().of(listlayout::Kind(static_cast<int>(kind)));
        const int n = d.entryCount(kind);
        if (l.state == State::NoSection && n > 0)
            fuzzFailure("a kind without its section offers records");
        if (l.state == State::NotRecognised && kind != RecordKind::Player && l.end)
            for (int i = 0; i < n; ++i)
                if (const auto r = d.record(kind, i); !r || r->base() + qint64(r->size()) > *l.end)
                    fuzzFailure(QString("%1 %2 of a list not recognised runs past where it ends")
                                    .arg(fields::kindName(kind))
                                    .arg(i + 1));
        if (d.isLocked(kind) != (l.state == State::NotRecognised))
            fuzzFailure("a kind is locked otherwise than its layout says");
        if (!d.isLocked(kind) || n == 0) continue;
        const fields::Field& f = fields::catalogue(kind).first();
        const EditGroup group = actions::assignment(kind, 0, &f, 0, f.key);
        const QByteArray before = d.image().bytes();
        if (!d.refusal(group) || d.apply(group) || d.image().bytes() != before)
            fuzzFailure("the document stored into " + fields::kindName(kind) +
                        "s, whose list is not recognised");
    }
    d.trustLayout();
    for (const RecordKind kind : fields::RecordKinds)
        if (d.isLocked(kind)) fuzzFailure("a kind stays locked after its lock was lifted");
}

void loadAndEdit(SaveDocument& document, const QString& path, FuzzedDataProvider& values,
                 bool history) {
    const QByteArray before = document.image().bytes();
    const int steps = document.journal().count();
    if (document.load(path).status != TSaveImage::LoadStatus::Loaded) {
        if (document.image().bytes() != before || document.journal().count() != steps)
            fuzzFailure("a failed load changed the open save");
        return;
    }
    if (document.journal().count() != 0 || document.position() != 0 || document.isModified())
        fuzzFailure("a load does not start a new history");
    checkEntries(document.image(), document.index());
    checkLayout(document);
    const QByteArray loaded = document.image().bytes();
    // Each costs more than the load: the history runs on the first file, the editors on the
    // second.
    if (history)
        runHistory(document, values, loaded);
    else
        runEditors(document, values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile file;
    FuzzedDataProvider values(data, size);
    SaveDocument document;
    loadAndEdit(document, file.hold(data, size), values, true);

    const size_t shorter = values.ConsumeIntegralInRange<size_t>(0, size);
    loadAndEdit(document, file.hold(data, shorter), values, false);
    return 0;
}
