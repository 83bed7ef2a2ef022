#pragma once

#include "image/SaveImage.h"

#include <QString>
#include <iterator>
#include <optional>

class TSectionIndex;

// A castle record of the MILITAR section (112 bytes): the stocks of swords, muskets and
// cannons, and the garrison in eight castle areas of 8 bytes each (unit kind, ready flag,
// training word). No other byte of the record is read or written.
namespace castle {

// The eight castle areas with their controls, top to bottom, and where their fields lie in
// the castle record (area n begins at 16 + 8 × (n − 1)).
struct Area {
    const char* radioButton;
    const char* caption;
    const char* unitLabel;
    const char* gauge;
    const char* scrollBar;
    const char* checkBox;
    qint32 unitKindField; // one byte: a unit kind
    qint32 readyField;    // one byte: ReadyFlag or anything else
    qint32 trainingField; // 16 bits: the training word
};

inline constexpr Area Areas[] = {
    {"Buttoncastleunit1", "Area 1 :", "Labelcastleunit1", "Gaugetrainingprogress1", "ScrollBartraining1", "CheckBoxready1", 16, 17, 22},
    {"Buttoncastleunit2", "Area 2 :", "Labelcastleunit2", "Gaugetrainingprogress2", "ScrollBartraining2", "CheckBoxready2", 24, 25, 30},
    {"Buttoncastleunit3", "Area 3 :", "Labelcastleunit3", "Gaugetrainingprogress3", "ScrollBartraining3", "CheckBoxready3", 32, 33, 38},
    {"Buttoncastleunit4", "Area 4 :", "Labelcastleunit4", "Gaugetrainingprogress4", "ScrollBartraining4", "CheckBoxready4", 40, 41, 46},
    {"Buttoncastleunit5", "Area 5 :", "Labelcastleunit5", "Gaugetrainingprogress5", "ScrollBartraining5", "CheckBoxready5", 48, 49, 54},
    {"Buttoncastleunit6", "Area 6 :", "Labelcastleunit6", "Gaugetrainingprogress6", "ScrollBartraining6", "CheckBoxready6", 56, 57, 62},
    {"Buttoncastleunit7", "Area 7 :", "Labelcastleunit7", "Gaugetrainingprogress7", "ScrollBartraining7", "CheckBoxready7", 64, 65, 70},
    {"Buttoncastleunit8", "Area 8 :", "Labelcastleunit8", "Gaugetrainingprogress8", "ScrollBartraining8", "CheckBoxready8", 72, 73, 78},
};
inline constexpr int AreaCount = int(std::size(Areas));

// The unit kinds a castle area can be given, by kind: four unit types of four colours each,
// the colour changing fastest. Every kind above these is the natives'.
inline constexpr const char* UnitKinds[] = {
    "-empty-",
    "Infanterist, rot", "Infanterist, blau", "Infanterist, gelb", "Infanterist, weiss",
    "Kavallerist, rot", "Kavallerist, blau", "Kavallerist, gelb", "Kavallerist, weiss",
    "Musketier, rot",   "Musketier, blau",   "Musketier, gelb",   "Musketier, weiss",
    "Kanonier, rot",    "Kanonier, blau",    "Kanonier, gelb",    "Kanonier, weiss",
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

// Only 32 means ready; the editor writes 32 or 16.
inline constexpr quint8 ReadyFlag = 32;
inline constexpr quint8 NotReadyFlag = 16;
bool isReadyFlag(quint8 flag);
quint8 readyFlag(bool ready);

// The castle's stocks of arms, each with its group box on the page, left to right.
struct Arms {
    const char* groupBox;
    const char* caption;
    const char* gauge;
    const char* maxButton;
    int left; // of the group box
    qint32 field; // 16 bits
};

inline constexpr Arms ArmsStocks[] = {
    {"GroupBox6", "Sword", "Gaugecastlesword", "Buttoncastleswordmax", 184, 8},
    {"GroupBox7", "Musket", "Gaugecastlemusket", "Buttoncastlemusketmax", 312, 10},
    {"GroupBox8", "Cannon", "Gaugecastlecannon", "Buttoncastlecannonmax", 440, 12},
};
inline constexpr int ArmsCount = int(std::size(ArmsStocks));
inline constexpr quint16 FullStock = 0xFFFF;

// The castle the user has chosen in the loaded file, if any.
std::optional<TSaveRecord> currentRecord(TSaveImage& image, const TSectionIndex& index);

// Areas and arms are given by their row in Areas and ArmsStocks (0 for area 1, sword).
quint8 unitKind(const TSaveRecord& r, int area);
void setUnitKind(TSaveRecord& r, int area, quint8 kind);
quint8 readyFlagOf(const TSaveRecord& r, int area);
void setReady(TSaveRecord& r, int area, bool ready);
quint16 trainingWordOf(const TSaveRecord& r, int area);
void setTraining(TSaveRecord& r, int area, int position);
quint16 stock(const TSaveRecord& r, int arms);
void setStock(TSaveRecord& r, int arms, quint16 amount);

// A natives' castle: area 1 holds a kind above the unit kinds. The other areas do not count.
bool isNativesCastle(const TSaveRecord& r);

} // namespace castle
