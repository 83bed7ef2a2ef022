#pragma once

#include <QByteArray>
#include <QList>

// Lays out a synthetic save image: filler before, between and after the sections; KONTOR with
// its kontor records; STADT with town records (names and flags) ended by a town whose flag
// ends the list; SHIP with its ships and the SOLDAT header right behind the last; PLAYER with
// four records; WERFT with yards (bytes 12 and 13 0xFF) and a record that ends the list;
// MILITAR with castles and a SIEDLER header right behind the last. Record bytes that no field
// sets are pseudo-random but never capital letters, so no marker appears by chance.
struct TownPlan {
    QByteArray name; // Windows-1252 bytes, at most 16
    quint8 flag = 0x80;
};

struct SavePlan {
    bool kontorSection = true, townSection = true, shipSection = true, playerSection = true,
         yardSection = true, castleSection = true;
    int kontors = -1; // -1: one per town
    QList<TownPlan> towns{{"Nordhafen", 0x80},
                          {"S\xFC"
                           "dmark",
                           0x40},
                          {"Kaltenbruck", 0x80}};
    quint8 townEndFlag = 0x00; // flag of the town record after the last listed one
    QList<QByteArray> ships{"Seeadler", "Morgenwind", "Graue Gans"};
    bool shipEndMarker = true; // the SOLDAT header right after the last ship
    QList<QByteArray> playerNames{"Henrike", "Jost", "Marten", "Wiebke"};
    int yards = 2;
    int castles = 2;
    bool castleEndMarker = true; // the SIEDLER header right after the last castle
    int filler = 40;             // bytes before the first section, between sections, at the end
    qint64 totalSize = -1;       // if set, the end filler grows so the file has this size
    quint32 seed = 1;
};

struct SaveLayout {
    QByteArray bytes;
    qint32 kontor = -1, stadt = -1, ship = -1, soldat = -1, player = -1, werft = -1, militar = -1,
           siedle = -1;

    qint32 kontorRecord(int i) const { return kontor + 20 + 1004 * i; }
    qint32 townRecord(int i) const { return stadt + 20 + 168 * i; }
    qint32 shipRecord(int i) const { return ship + 20 + 436 * i; }
    qint32 playerRecord(int k) const { return player + 20 + 1072 * k; }
    qint32 yardRecord(int i) const { return werft + 20 + 24 * i; }
    qint32 castleRecord(int i) const { return militar + 20 + 112 * i; }

    void setByte(qint32 offset, quint8 value) { bytes[offset] = char(value); }
    void setWord(qint32 offset, quint16 value); // little-endian
    void setInt32(qint32 offset, qint32 value); // little-endian
    void setBytes(qint32 offset, QByteArrayView b);
    quint8 byte(qint32 offset) const { return quint8(bytes[offset]); }
    quint16 word(qint32 offset) const { return byte(offset) | byte(offset + 1) << 8; }
};

SaveLayout buildSave(const SavePlan& plan = {});

// The largest save the editor takes: exactly 2,000,004 bytes, as many ships as fit.
SaveLayout buildLargestSave();

// The offsets at which two versions of a save differ, also those only the longer one has.
QList<qint64> changedOffsets(QByteArrayView before, QByteArrayView after);

// The offsets at which `after` differs from `before` outside the ones an action may write.
QList<qint64> changedOutside(QByteArrayView before, QByteArrayView after,
                             const QList<qint64>& allowed);

// Writes bytes to a file; false on failure.
bool writeFile(const QString& path, QByteArrayView bytes);
