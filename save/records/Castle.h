#pragma once

#include "save/index/SaveRecord.h"

#include <QString>
#include <QStringList>
#include <iterator>

// A castle record of the MILITAR section (112 bytes): the stocks of swords, muskets and
// cannons, and the garrison in eight castle areas of 8 bytes each (unit kind, ready flag,
// training word). No other byte of the record is read or written.
namespace castle {

// Where the fields of the eight castle areas lie in the castle record, area 1 first (area n
// begins at 16 + 8 × (n − 1)).
struct Area {
    qint32 unitKindField; // one byte: a unit kind
    qint32 readyField;    // one byte: Ready or anything else
    qint32 trainingField; // 16 bits: the training word
};

inline constexpr Area Areas[] = {
    {16, 17, 22}, {24, 25, 30}, {32, 33, 38}, {40, 41, 46},
    {48, 49, 54}, {56, 57, 62}, {64, 65, 70}, {72, 73, 78},
};
inline constexpr int AreaCount = int(std::size(Areas));

// The unit kinds a castle area can be given, by kind: four unit types of four colours each,
// the colour changing fastest. Every kind above these is the natives'.
inline constexpr const char* UnitKinds[] = {
    "-empty-",           "Infanterist, rot",   "Infanterist, blau",
    "Infanterist, gelb", "Infanterist, weiss", "Kavallerist, rot",
    "Kavallerist, blau", "Kavallerist, gelb",  "Kavallerist, weiss",
    "Musketier, rot",    "Musketier, blau",    "Musketier, gelb",
    "Musketier, weiss",  "Kanonier, rot",      "Kanonier, blau",
    "Kanonier, gelb",    "Kanonier, weiss",
};
inline constexpr int UnitKindCount = int(std::size(UnitKinds)); // kinds 0 to 16
inline constexpr const char* NativesName = "Eingeborene";       // kinds 17 to 255

QString UnitKindName(quint8 kind);
QStringList unitKindNames(); // the 17 names of UnitKinds, kind 0 first

// Training is shown as a position from 0 to 100 in steps of 5. The word counts sixteenths
// of a step; its four lowest bits do not count.
inline constexpr int MostTraining = 100;
inline constexpr int TrainingStep = 5;
int trainingPosition(quint16 word);      // (word div 16) × 5: 0 to 20475
int shownTrainingPosition(quint16 word); // the same, at most MostTraining
quint16 trainingWord(int position);      // position × 16 div 5: 0 to 320 for 0 to 100

// The ready flag: only 32 means ready; the editor writes 32 or 16.
inline constexpr quint8 Ready = 32;
inline constexpr quint8 NotReady = 16;
constexpr quint8 readyFlagFor(bool ready) {
    return ready ? Ready : NotReady;
}

// The castle's stocks of arms, sword, musket and cannon, each a 16-bit field.
struct Arms {
    const char* key;
    qint32 field;
};
inline constexpr Arms ArmsStocks[] = {{"sword", 8}, {"musket", 10}, {"cannon", 12}};
inline constexpr int ArmsCount = int(std::size(ArmsStocks));
inline constexpr quint16 FullStock = 0xFFFF;

// What the Castle page shows of a record. Areas and arms are given by their row in Areas and
// ArmsStocks (0 for area 1, sword).
quint8 unitKind(const TSaveRecord& castle, int area);
QString unitName(const TSaveRecord& castle, int area);
quint16 storedTraining(const TSaveRecord& castle, int area); // the training word
int shownTraining(const TSaveRecord& castle, int area);      // its position, at most 100
quint8 storedReadyFlag(const TSaveRecord& castle, int area);
bool isReady(const TSaveRecord& castle, int area);
quint16 stock(const TSaveRecord& castle, int arms);
// A natives' castle: area 1 holds a kind above the unit kinds. The other areas do not count.
bool isNativesCastle(const TSaveRecord& castle);

// The page's commands, each storing one field.
void setUnitKind(TSaveRecord& castle, int area, quint8 kind);
void setTraining(TSaveRecord& castle, int area, int position);
void setReady(TSaveRecord& castle, int area, bool ready);
void setStock(TSaveRecord& castle, int arms, quint16 amount);
void setFullStock(TSaveRecord& castle, int arms);

} // namespace castle
