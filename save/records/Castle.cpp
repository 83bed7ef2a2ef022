/*
 * Turns castle record bytes into what the page shows and back, with the row tables Areas and
 * ArmsStocks supplying each field's offset. The setters store a single field and leave the rest of
 * the garrison alone. The row arguments index those tables directly, so they must lie in 0 to
 * AreaCount - 1 or ArmsCount - 1.
 */
#include "save/records/Castle.h"

#include <algorithm>

namespace castle {

QString UnitKindName(quint8 kind) {
    return QString::fromUtf8(kind < UnitKindCount ? UnitKinds[kind] : NativesName);
}

QStringList unitKindNames() {
    QStringList names;
    for (const char* name : UnitKinds)
        names.append(QString::fromUtf8(name));
    return names;
}

int trainingPosition(quint16 word) {
    // The division comes first to drop the low four bits: 47 / 16 = 2 gives position 10, the same
    // as 32.
    return word / 16 * TrainingStep;
}

int shownTrainingPosition(quint16 word) {
    return std::min(trainingPosition(word), MostTraining);
}

quint16 trainingWord(int position) {
    // Multiplying first keeps the fraction of a step: 35 × 16 / 5 = 112, which reads back as 35,
    // while 7 gives 22 and reads back as 5.
    return quint16(position * 16 / TrainingStep);
}

quint8 unitKind(const TSaveRecord& castle, int area) {
    return castle.byte(Areas[area].unitKindField);
}

QString unitName(const TSaveRecord& castle, int area) {
    return UnitKindName(unitKind(castle, area));
}

quint16 storedTraining(const TSaveRecord& castle, int area) {
    return castle.word(Areas[area].trainingField);
}

int shownTraining(const TSaveRecord& castle, int area) {
    return shownTrainingPosition(storedTraining(castle, area));
}

quint8 storedReadyFlag(const TSaveRecord& castle, int area) {
    return castle.byte(Areas[area].readyField);
}

bool isReady(const TSaveRecord& castle, int area) {
    return storedReadyFlag(castle, area) == Ready;
}

quint16 stock(const TSaveRecord& castle, int arms) {
    return castle.word(ArmsStocks[arms].field);
}

bool isNativesCastle(const TSaveRecord& castle) {
    return unitKind(castle, 0) >= UnitKindCount;
}

void setUnitKind(TSaveRecord& castle, int area, quint8 kind) {
    castle.setByte(Areas[area].unitKindField, kind);
}

void setTraining(TSaveRecord& castle, int area, int position) {
    castle.setWord(Areas[area].trainingField, trainingWord(position));
}

void setReady(TSaveRecord& castle, int area, bool ready) {
    castle.setByte(Areas[area].readyField, readyFlagFor(ready));
}

void setStock(TSaveRecord& castle, int arms, quint16 amount) {
    castle.setWord(ArmsStocks[arms].field, amount);
}

void setFullStock(TSaveRecord& castle, int arms) {
    setStock(castle, arms, FullStock);
}

} // namespace castle
