/*
 * Builds save files in memory for tests: sections made of a marker, a padded header and fixed-size
 * records, with pseudo-random noise between them. A writer appends bytes and returns the offset
 * where each header or record starts, and known fields are then overwritten in place from there.
 * Header offsets go into the layout beside the bytes, so a test can patch a section without
 * scanning. The same spec, seed included, gives the same bytes.
 */
#include "tests/support/SaveBuilder.h"

#include "image/SaveImage.h"
#include "image/Sections.h"

#include <QFile>

using namespace sections;

namespace {

class Writer {
public:
    explicit Writer(quint32 seed) : state_(seed * 2654435761u + 1) {}

    QByteArray bytes;

    // Pseudo-random bytes that are never capital letters.
    void noise(qint64 count) {
        for (qint64 i = 0; i < count; ++i) {
            state_ = state_ * 1664525u + 1013904223u;
            quint8 b = state_ >> 24;
            // 'A' (0x41) becomes 0x81 and 'Z' becomes 0x9A, so noise cannot spell a marker such as
            // SIEDLER by chance.
            if (b >= 'A' && b <= 'Z')
                b += 0x40;
            bytes.append(char(b));
        }
    }
    qint32 header(QByteArrayView marker) {
        const qint32 at = qint32(bytes.size());
        bytes.append(marker.data(), marker.size());
        bytes.append(QByteArray(HeaderSize - marker.size(), '\0'));
        return at;
    }
    qint32 record(qint32 size) {
        const qint32 at = qint32(bytes.size());
        noise(size);
        return at;
    }
    void put(qint32 at, QByteArrayView b) { bytes.replace(at, b.size(), b.toByteArray()); }
    // Cuts a long name and fills a short one with zeros over the record's noise; a name of exactly
    // NameSize bytes has no zero at its end.
    void name(qint32 at, QByteArrayView n) {
        QByteArray field = n.first(std::min<qsizetype>(n.size(), NameSize)).toByteArray();
        field.append(QByteArray(NameSize - field.size(), '\0'));
        put(at, field);
    }

private:
    quint32 state_;
};

} // namespace

// Low byte first: 0x1234 is stored as 0x34, 0x12.
void SaveLayout::setWord(qint32 offset, quint16 value) {
    setByte(offset, value & 0xFF);
    setByte(offset + 1, value >> 8);
}

void SaveLayout::setInt32(qint32 offset, qint32 value) {
    // The unsigned cast makes the shift fill with zeros: -2 gives FE FF FF FF.
    for (int i = 0; i < 4; ++i)
        setByte(offset + i, (quint32(value) >> (8 * i)) & 0xFF);
}

void SaveLayout::setBytes(qint32 offset, QByteArrayView b) {
    bytes.replace(offset, b.size(), b.toByteArray());
}

SaveLayout buildSave(const SaveSpec& spec) {
    Writer w(spec.seed);
    SaveLayout l;
    w.noise(spec.filler);

    if (spec.kontorSection) {
        l.kontor = w.header(Kontor.marker);
        // A negative count means one kontor per town.
        const int n = spec.kontors < 0 ? int(spec.towns.size()) : spec.kontors;
        for (int i = 0; i < n; ++i)
            w.record(Kontor.recordSize);
        w.noise(spec.filler);
    }
    if (spec.townSection) {
        l.stadt = w.header(Town.marker);
        // Writes one record more than there are towns: the extra one, named Ende, carries the end
        // flag.
        for (int i = 0; i <= spec.towns.size(); ++i) {
            const qint32 r = w.record(Town.recordSize);
            const bool end = i == spec.towns.size();
            w.put(r + TownFlag, QByteArray(1, char(end ? spec.townEndFlag : spec.towns[i].flag)));
            w.name(r + TownName, end ? QByteArrayView("Ende") : QByteArrayView(spec.towns[i].name));
        }
        w.noise(spec.filler);
    }
    if (spec.shipSection) {
        l.ship = w.header(Ship.marker);
        for (const QByteArray& name : spec.ships)
            w.name(w.record(Ship.recordSize), name);
        if (spec.shipEndMarker) {
            l.soldat = w.header(AfterShips);
            w.noise(60);
        }
        w.noise(spec.filler);
    }
    if (spec.playerSection) {
        l.player = w.header(Player.marker);
        for (int k = 0; k < PlayerCount; ++k) {
            const qint32 r = w.record(Player.recordSize);
            // value(k) gives an empty name past the end of the list, so the field becomes all
            // zeros.
            w.name(r + 960, spec.playerNames.value(k));
        }
        w.noise(spec.filler);
    }
    if (spec.yardSection) {
        l.werft = w.header(Yard.marker);
        // The record after the last yard has zeros in place of the mark.
        for (int i = 0; i <= spec.yards; ++i) {
            const qint32 r = w.record(Yard.recordSize);
            const char mark = i < spec.yards ? char(YardMark) : '\0';
            w.put(r + YardMarkBytes, QByteArray(2, mark));
        }
        w.noise(spec.filler);
    }
    if (spec.castleSection) {
        l.militar = w.header(Castle.marker);
        for (int i = 0; i < spec.castles; ++i)
            w.record(Castle.recordSize);
        if (spec.castleEndMarker) {
            l.siedle = w.header("SIEDLER");
            w.noise(60);
        }
    }
    w.noise(spec.filler);
    // This only pads: a totalSize below the built size cuts nothing.
    if (spec.totalSize > w.bytes.size())
        w.noise(spec.totalSize - w.bytes.size());
    l.bytes = std::move(w.bytes);
    return l;
}

SaveLayout buildLargestSave() {
    SaveSpec spec;
    spec.ships.clear();
    // Measures the save without ships; each ship then adds exactly one record. With 1000 bytes
    // left and records of 300, that would be 3 ships, and totalSize would fill the last 100 bytes
    // with noise.
    const qint64 rest = TSaveImage::Capacity - buildSave(spec).bytes.size();
    for (qint64 i = 0; i < rest / Ship.recordSize; ++i)
        spec.ships.append("Schiff " + QByteArray::number(i + 1));
    spec.totalSize = TSaveImage::Capacity;
    return buildSave(spec);
}

bool writeFile(const QString& path, QByteArrayView bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes.data(), bytes.size()) == bytes.size();
}
