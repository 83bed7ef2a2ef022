// Writes a synthetic save file to try the editor on: a realistic sample, or the largest file
// the editor takes (exactly 2,000,004 bytes, as many ships as fit).
#include "tests/support/SaveBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Field offsets inside the records, as the game lays them out.
constexpr int StockWord = 56, GoodsSlotSize = 20, Goods = 23;
constexpr int ShipEnergy = 60, ShipCannons = 66, ShipClass = 72, ShipOwner = 75, CargoSlots = 372;
constexpr int YardShipType = 6, YardProgress = 8, YardWood = 10;
constexpr int CastleArms = 8, CastleAreas = 16, AreaSize = 8;
constexpr quint16 SomeCargo[] = {0x0207, 0x0961, 0x05DD, 0x07D1, 0x26AF, 0x0433, 0x0201, 0};

SaveLayout sample() {
    SavePlan plan;
    plan.towns = {{"Nordhafen", 0x80},   {"S\xFC" "dmark", 0x40}, {"Kaltenbruck", 0x80},
                  {"Weidenau", 0x80},    {"Grauwacke", 0x40},     {"Lindholm", 0x80},
                  {"Ostersande", 0x80},  {"Rabenfurt", 0x40}};
    plan.ships.clear();
    const char* names[] = {"Seeadler", "Morgenwind", "Graue Gans", "Hoffnung", "Elbkrone",
                           "Silberm\xF6we", "Nordlicht", "Fortuna", "Kranich", "Wellenreiter"};
    for (int i = 0; i < 30; ++i)
        plan.ships.append(QByteArray(names[i % 10]) + (i >= 10 ? " " + QByteArray::number(i / 10 + 1) : ""));
    plan.yards = 3;
    plan.castles = 12;
    SaveLayout l = buildSave(plan);

    for (int k = 0; k < plan.towns.size(); ++k)
        for (int g = 0; g < Goods; ++g)
            l.setWord(l.kontorRecord(k) + StockWord + GoodsSlotSize * g, ((k * 37 + g * 11) % 240) * 32);
    for (int s = 0; s < plan.ships.size(); ++s) {
        const qint32 r = l.shipRecord(s);
        l.setWord(r + ShipEnergy, 20000 + 1500 * s);
        l.setByte(r + ShipCannons, (s * 3) % 40);
        l.setByte(r + ShipClass, 21 + s % 12);
        l.setByte(r + ShipOwner, s % 6);
        for (int c = 0; c < 8; ++c) {
            const quint16 code = SomeCargo[(s + c) % 8];
            l.setWord(r + CargoSlots + 8 * c, code);
            l.setWord(r + CargoSlots + 8 * c + 2, code ? 1616 : 0);
        }
    }
    const qint32 money[] = {125000, 48000, 731500, 2500};
    for (int k = 0; k < 4; ++k)
        l.setInt32(l.playerRecord(k), money[k]);
    for (int y = 0; y < plan.yards; ++y) {
        const quint8 types[] = {255, 0, 3};
        l.setByte(l.yardRecord(y) + YardShipType, types[y]);
        l.setWord(l.yardRecord(y) + YardProgress, 12000 * (y + 1));
        l.setWord(l.yardRecord(y) + YardWood, 5000 * (y + 2));
    }
    for (int c = 0; c < plan.castles; ++c) {
        const qint32 r = l.castleRecord(c);
        for (int a = 0; a < 3; ++a)
            l.setWord(r + CastleArms + 2 * a, 300 * (c + a + 1));
        for (int a = 0; a < 8; ++a) {
            const qint32 area = r + CastleAreas + AreaSize * a;
            l.setByte(area, c == 11 ? 17 : (c + a) % 17); // the last castle is a natives' castle
            l.setByte(area + 1, (c + a) % 3 ? 32 : 16);
            l.setWord(area + 6, ((c * 7 + a * 13) % 21) * 16);
        }
    }
    return l;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a synthetic HAVENTIDE save file.");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "the save file to write, e.g. sample.gam");
    const QCommandLineOption largest("largest",
                                     "write the largest save: 2,000,004 bytes, as many ships as fit");
    parser.addOption(largest);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString path = parser.positionalArguments().first();
    const SaveLayout save = parser.isSet(largest) ? buildLargestSave() : sample();
    QTextStream err(stderr);
    if (!writeFile(path, save.bytes)) {
        err << "make-sample-save: cannot write " << path << "\n";
        return 1;
    }
    err << "wrote " << path << " (" << save.bytes.size() << " bytes)\n";
    return 0;
}
