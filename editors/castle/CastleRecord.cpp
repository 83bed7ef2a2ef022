/*
 * Translates between the raw fields of a castle record and the values an editor shows.
 * currentRecord yields the record of the chosen castle, and the getters and setters then find
 * their fields through the offsets in Areas and ArmsStocks. Rows index these tables directly, so
 * an area must be 0 to 7 and an arms row 0 to 2.
 */
#include "editors/castle/CastleRecord.h"

#include "image/SectionIndex.h"
#include "image/Sections.h"

#include <QStringList>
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

// The division comes first and drops the low four bits: 335 / 16 is 20, times 5 gives 100, the
// same as for 320.
int trainingPosition(quint16 word) { return word / 16 * TrainingStep; }

int shownTrainingPosition(quint16 word) { return std::min(trainingPosition(word), MostTraining); }

// Multiplying first keeps the part of a step: position 7 gives 112 / 5 = 22, which
// trainingPosition reads back as 5.
quint16 trainingWord(int position) { return quint16(position * 16 / TrainingStep); }

bool isReadyFlag(quint8 flag) { return flag == ReadyFlag; }

quint8 readyFlag(bool ready) { return ready ? ReadyFlag : NotReadyFlag; }

std::optional<TSaveRecord> currentRecord(TSaveImage& image, const TSectionIndex& index) {
    const std::optional<qint32> at = index.current(TSectionIndex::Picker::Castle);
    if (!at)
        return std::nullopt;
    return image.record(*at, sections::Castle.recordSize);
}

quint8 unitKind(const TSaveRecord& r, int area) { return r.byte(Areas[area].unitKindField); }

void setUnitKind(TSaveRecord& r, int area, quint8 kind) { r.setByte(Areas[area].unitKindField, kind); }

quint8 readyFlagOf(const TSaveRecord& r, int area) { return r.byte(Areas[area].readyField); }

void setReady(TSaveRecord& r, int area, bool ready) { r.setByte(Areas[area].readyField, readyFlag(ready)); }

quint16 trainingWordOf(const TSaveRecord& r, int area) { return r.word(Areas[area].trainingField); }

void setTraining(TSaveRecord& r, int area, int position) {
    r.setWord(Areas[area].trainingField, trainingWord(position));
}

quint16 stock(const TSaveRecord& r, int arms) { return r.word(ArmsStocks[arms].field); }

void setStock(TSaveRecord& r, int arms, quint16 amount) { r.setWord(ArmsStocks[arms].field, amount); }

bool isNativesCastle(const TSaveRecord& r) { return unitKind(r, 0) >= UnitKindCount; }

} // namespace castle
