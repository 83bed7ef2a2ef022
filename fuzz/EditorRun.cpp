#include "fuzz/EditorRun.h"

#include "editors/castle/CastleRecord.h"
#include "editors/player/PlayerRecord.h"
#include "editors/shipyard/YardRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using Picker = TSectionIndex::Picker;

void fuzzFailure(const QString& message) {
    std::fprintf(stderr, "fuzz_save: %s\n", qPrintable(message));
    std::abort();
}

RecordWatch::RecordWatch(const TSaveImage& image, const allowed::Fields& fields, qint32 base)
    : image_(image), fields_(fields), base_(base), whole_(image.bytes()) {
    if (!image.contains(base, fields.recordSize))
        fuzzFailure(where() + " does not lie inside the file of " + QString::number(image.length()) +
                    " bytes");
}

QString RecordWatch::where() const {
    return QString("%1 record at %2").arg(fields_.editor).arg(base_);
}

QByteArray RecordWatch::recordBytes() const {
    return image_.bytes().mid(base_, fields_.recordSize);
}

void RecordWatch::compare(const char* action, const QByteArray& before, bool writing) const {
    const QByteArray after = recordBytes();
    if (image_.length() != whole_.size())
        fuzzFailure(where() + ": " + action + " changed the length of the file");
    for (qint32 field = 0; field < fields_.recordSize; ++field) {
        if (before[field] == after[field])
            continue;
        if (!writing || !fields_.mayWrite(field))
            fuzzFailure(QString("%1: %2 changed byte %3 of the record (0x%4 to 0x%5), which it %6")
                            .arg(where(), action)
                            .arg(field)
                            .arg(quint8(before[field]), 2, 16, QChar('0'))
                            .arg(quint8(after[field]), 2, 16, QChar('0'))
                            .arg(writing ? "may not write" : "only reads"));
    }
}

void RecordWatch::finish() const {
    const QByteArray& now = image_.bytes();
    const qint64 end = qint64(base_) + fields_.recordSize;
    if (now.size() != whole_.size() || std::memcmp(now.data(), whole_.data(), base_) != 0 ||
        std::memcmp(now.data() + end, whole_.data() + end, now.size() - end) != 0)
        fuzzFailure(where() + ": its editor changed bytes outside the record");
}

namespace {

template <typename Body>
void forEachEntry(TSaveImage& image, TSectionIndex& index, Picker picker,
                  const allowed::Fields& fields, Body body) {
    const int entries = int(index.labels(picker).size());
    for (int i = 0; i < entries; ++i) {
        if (!index.choose(picker, i))
            fuzzFailure(QString("%1 entry %2 of %3 cannot be chosen").arg(fields.editor).arg(i).arg(entries));
        body(RecordWatch(image, fields, *index.current(picker)));
    }
    if (index.choose(picker, entries) || index.choose(picker, -1))
        fuzzFailure(QString("%1 picker lets an entry it does not list be chosen").arg(fields.editor));
}

template <typename Record>
Record present(std::optional<Record> r, const char* editor) {
    if (!r)
        fuzzFailure(QString("the %1 editor has no record for a listed entry").arg(editor));
    return *r;
}

void runYards(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    forEachEntry(image, index, Picker::Yard, allowed::Yard, [&](RecordWatch watch) {
        TSaveRecord r = present(yard::currentRecord(image, index), "yard");
        watch.read("showing the yard", [&] {
            (void)yard::shipTypeRow(yard::shipType(r));
            (void)yard::progress(r);
            (void)yard::wood(r);
        });
        const auto& type = yard::ShipTypes[values.ConsumeIntegralInRange(0, yard::ShipTypeCount - 1)];
        watch.write("choosing a ship type", [&] { yard::setShipType(r, type.code); });
        const auto progress = values.ConsumeIntegral<quint16>();
        watch.write("moving the progress bar", [&] { yard::setProgress(r, progress); });
        watch.write("wood to the maximum", [&] { yard::setWood(r, yard::FullWood); });
        if (yard::shipType(r) != type.code || yard::progress(r) != progress ||
            yard::wood(r) != yard::FullWood)
            fuzzFailure("a yard record does not read back what was written");
        watch.finish();
    });
}

void runCastles(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    forEachEntry(image, index, Picker::Castle, allowed::Castle, [&](RecordWatch watch) {
        TSaveRecord r = present(castle::currentRecord(image, index), "castle");
        watch.read("showing the castle", [&] {
            for (int area = 0; area < castle::AreaCount; ++area) {
                (void)castle::UnitKindName(castle::unitKind(r, area));
                (void)castle::isReadyFlag(castle::readyFlagOf(r, area));
                (void)castle::shownTrainingPosition(castle::trainingWordOf(r, area));
            }
            for (int arms = 0; arms < castle::ArmsCount; ++arms)
                (void)castle::stock(r, arms);
            (void)castle::isNativesCastle(r);
        });
        for (int area = 0; area < castle::AreaCount; ++area) {
            const auto kind = values.ConsumeIntegralInRange<quint8>(0, castle::UnitKindCount - 1);
            watch.write("choosing a unit", [&] { castle::setUnitKind(r, area, kind); });
            const bool ready = values.ConsumeBool();
            watch.write("clicking a ready box", [&] { castle::setReady(r, area, ready); });
            const int position = values.ConsumeIntegralInRange(0, castle::MostTraining);
            watch.write("moving a training bar", [&] { castle::setTraining(r, area, position); });
            if (castle::unitKind(r, area) != kind || castle::isReadyFlag(castle::readyFlagOf(r, area)) != ready ||
                castle::trainingWordOf(r, area) != castle::trainingWord(position))
                fuzzFailure("a castle area does not read back what was written");
        }
        for (int arms = 0; arms < castle::ArmsCount; ++arms)
            watch.write("an arms stock to the maximum", [&] { castle::setStock(r, arms, castle::FullStock); });
        watch.finish();
    });
}

void runPlayers(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    for (int k = 0; k < 4; ++k) {
        const auto at = index.playerRecord(k);
        if (!at) {
            if (player::record(image, index, k))
                fuzzFailure("the player editor has a record that the index does not give");
            continue;
        }
        RecordWatch watch(image, allowed::Player, *at);
        TSaveRecord r = present(player::record(image, index, k), "player");
        watch.read("showing the player", [&] {
            (void)player::moneyPosition(player::money(r));
            (void)player::name(r);
            (void)player::mayBuildAll(r);
        });
        const auto money = values.ConsumeIntegral<qint32>();
        watch.write("storing the money", [&] { player::setMoney(r, money); });
        const bool allowed = values.ConsumeBool();
        watch.write("clicking the building box", [&] { player::setMayBuildAll(r, allowed); });
        if (player::money(r) != money || player::mayBuildAll(r) != allowed)
            fuzzFailure("a player record does not read back what was written");
        watch.finish();
    }
}

} // namespace

void runEditors(TSaveImage& image, TSectionIndex& index, FuzzedDataProvider& values) {
    runPlayers(image, index, values);
    runYards(image, index, values);
    runCastles(image, index, values);
}
