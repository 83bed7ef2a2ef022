/*
 * Lays out a synthetic save from a plan and offers the byte comparisons and file writing that
 * tests need around it. buildSave appends section after section through a Writer, which fills
 * records with seeded noise and then overwrites single fields, and notes each header's offset in
 * the SaveLayout. The layout's accessors compute record positions from those offsets, so they hold
 * only while the bytes keep their length. A section left out keeps the offset -1.
 */
#include "testing/SaveBuilder.h"

#include "save/SaveImage.h"
#include "save/index/Sections.h"

#include <QFile>

using namespace sections;

namespace {

// Appends to a growing buffer; header and record return the offset where they began, for put and
// name to overwrite later. Equal seeds and equal calls give equal bytes.
class Writer {
public:
    explicit Writer(quint32 seed) : state_(seed * 2654435761u + 1) {}

    QByteArray bytes;

    // Pseudo-random bytes that are never capital letters.
    void noise(qint64 count) {
        for (qint64 i = 0; i < count; ++i) {
            state_ = state_ * 1664525u + 1013904223u;
            quint8 b = state_ >> 24;
            // Moves 'A' to 'Z' (0x41 to 0x5A) up to 0x81 to 0x9A, out of the range the section
            // markers are spelled in.
            if (b >= 'A' && b <= 'Z') b += 0x40;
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
    // Cuts a long name to the field's size and pads a short one with zeros, so that no noise is
    // left behind it. A name that fills the field has no zero at its end.
    void name(qint32 at, QByteArrayView n) {
        QByteArray field = n.first(std::min<qsizetype>(n.size(), NameSize)).toByteArray();
        field.append(QByteArray(NameSize - field.size(), '\0'));
        put(at, field);
    }

private:
    quint32 state_;
};

} // namespace

void SaveLayout::setWord(qint32 offset, quint16 value) {
    setByte(offset, value & 0xFF);
    setByte(offset + 1, value >> 8);
}

void SaveLayout::setInt32(qint32 offset, qint32 value) {
    // The unsigned cast keeps the shifts well defined for negative values: -2 is stored as FE FF
    // FF FF.
    for (int i = 0; i < 4; ++i)
        setByte(offset + i, (quint32(value) >> (8 * i)) & 0xFF);
}

void SaveLayout::setBytes(qint32 offset, QByteArrayView b) {
    bytes.replace(offset, b.size(), b.toByteArray());
}

SaveLayout buildSave(const SavePlan& plan) {
    Writer w(plan.seed);
    SaveLayout l;
    w.noise(plan.filler);

    if (plan.kontorSection) {
        l.kontor = w.header(Kontor.marker);
        const int n = plan.kontors < 0 ? int(plan.towns.size()) : plan.kontors;
        for (int i = 0; i < n; ++i)
            w.record(Kontor.recordSize);
        w.noise(plan.filler);
    }
    if (plan.townSection) {
        l.stadt = w.header(Town.marker);
        // Runs one step past the list to write the record that ends it: three towns give four
        // records. `end` is tested before plan.towns[i] is read, which would be out of range in
        // that last step.
        for (int i = 0; i <= plan.towns.size(); ++i) {
            const qint32 r = w.record(Town.recordSize);
            const bool end = i == plan.towns.size();
            w.put(r + TownFlag, QByteArray(1, char(end ? plan.townEndFlag : plan.towns[i].flag)));
            w.name(r + TownName, end ? QByteArrayView("Ende") : QByteArrayView(plan.towns[i].name));
        }
        w.noise(plan.filler);
    }
    if (plan.shipSection) {
        l.ship = w.header(Ship.marker);
        for (const QByteArray& name : plan.ships)
            w.name(w.record(Ship.recordSize), name);
        if (plan.shipEndMarker) {
            // Has to come before the filler, so that the header directly follows the last ship
            // record.
            l.soldat = w.header(AfterShips);
            w.noise(60);
        }
        w.noise(plan.filler);
    }
    if (plan.playerSection) {
        l.player = w.header(Player.marker);
        for (int k = 0; k < PlayerCount; ++k) {
            const qint32 r = w.record(Player.recordSize);
            // value(k) gives an empty name where the plan lists fewer than four, and the field is
            // then all zeros.
            w.name(r + 960, plan.playerNames.value(k));
        }
        w.noise(plan.filler);
    }
    if (plan.yardSection) {
        l.werft = w.header(Yard.marker);
        for (int i = 0; i <= plan.yards; ++i) {
            const qint32 r = w.record(Yard.recordSize);
            // The closing record gets explicit zeros, since its noise could hold the mark by
            // chance and lengthen the list.
            const char mark = i < plan.yards ? char(YardMark) : '\0';
            w.put(r + YardMarkBytes, QByteArray(2, mark));
        }
        w.noise(plan.filler);
    }
    if (plan.castleSection) {
        l.militar = w.header(Castle.marker);
        for (int i = 0; i < plan.castles; ++i)
            w.record(Castle.recordSize);
        if (plan.castleEndMarker) {
            l.siedle = w.header("SIEDLER");
            w.noise(60);
        }
    }
    w.noise(plan.filler);
    // Only ever lengthens the save: a totalSize below the size already built has no effect.
    if (plan.totalSize > w.bytes.size()) w.noise(plan.totalSize - w.bytes.size());
    l.bytes = std::move(w.bytes);
    return l;
}

SaveLayout buildLargestSave() {
    SavePlan plan;
    plan.ships.clear();
    // The size without ships tells how much room they have. With the default plan that is 8,828
    // bytes, leaving 1,991,176: 4,566 ships of 436 bytes, and 400 bytes that totalSize fills with
    // noise.
    const qint64 rest = TSaveImage::Capacity - buildSave(plan).bytes.size();
    for (qint64 i = 0; i < rest / Ship.recordSize; ++i)
        plan.ships.append("Schiff " + QByteArray::number(i + 1));
    plan.totalSize = TSaveImage::Capacity;
    return buildSave(plan);
}

bool writeFile(const QString& path, QByteArrayView bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(bytes.data(), bytes.size()) == bytes.size();
}

QList<qint64> changedOffsets(QByteArrayView before, QByteArrayView after) {
    QList<qint64> changed;
    const qint64 n = std::max(before.size(), after.size());
    // The bounds are tested before the bytes are read. Comparison is by position, so one inserted
    // byte can make everything behind it count as changed.
    for (qint64 i = 0; i < n; ++i)
        if (i >= before.size() || i >= after.size() || before[i] != after[i]) changed.append(i);
    return changed;
}

QList<qint64> changedOutside(QByteArrayView before, QByteArrayView after,
                             const QList<qint64>& allowed) {
    QList<qint64> outside;
    for (qint64 at : changedOffsets(before, after))
        if (!allowed.contains(at)) outside.append(at);
    return outside;
}
