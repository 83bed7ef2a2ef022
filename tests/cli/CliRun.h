#pragma once

// What the command-line tests share: a run of haventide-cli's commands in this process, and
// a save of our own builder whose fields hold known values.
#include "cli/Commands.h"
#include "save/records/Goods.h"
#include "testing/SaveBuilder.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace clitest {

struct Run {
    int status;
    QString out, err;
};

// Runs `haventide-cli ARGUMENTS...`; `beforeWriting` runs where set has read the save and is
// about to write it.
inline Run cli(const QStringList& arguments, const std::function<void()>& beforeWriting = {}) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = runCommand(QStringList{"haventide-cli"} + arguments, o, e, beforeWriting);
    o.flush();
    e.flush();
    return {status, out, err};
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A save whose fields hold known values, different from what the tests' assignments store.
inline SaveLayout knownSave(int kontors = 3) {
    SavePlan plan;
    plan.ships = {"Seeadler", "Morgenwind", "Graue Gans"};
    plan.kontors = kontors;
    SaveLayout l = buildSave(plan);
    for (int k = 0; k < 3; ++k) {
        for (int g = 0; g < goods::Count && k < kontors; ++g)
            l.setWord(l.kontorRecord(k) + goods::stockWordField(g), quint16((10 + g + k) * 32));
        const qint32 ship = l.shipRecord(k);
        l.setByte(ship + 66, 7 + k);            // cannons
        l.setWord(ship + 60, 1000);             // energy
        l.setByte(ship + 72, 22);               // Little Tradership
        l.setByte(ship + 75, 4);                // Trader
        for (int place = 0; place < 8; ++place) // Ziegel, loaded
            l.setBytes(ship + 372 + 8 * place, QByteArray::fromHex("01025006"));
    }
    for (int y = 0; y < 2; ++y) {
        l.setByte(l.yardRecord(y) + 6, 1);
        l.setWord(l.yardRecord(y) + 8, 100);
        l.setWord(l.yardRecord(y) + 10, 200);
    }
    for (int c = 0; c < 2; ++c) {
        const qint32 castle = l.castleRecord(c);
        for (int a = 0; a < 8; ++a)
            l.setBytes(castle + 16 + 8 * a, QByteArray::fromHex("0320000000003000")); // 15 %
        l.setBytes(castle + 8, QByteArray::fromHex("0a000b000c00"));
    }
    for (int k = 0; k < 4; ++k) {
        l.setInt32(l.playerRecord(k), 5000 * (k + 1));
        l.setBytes(l.playerRecord(k) + 52, QByteArray(8, '\0'));
    }
    return l;
}

} // namespace clitest
