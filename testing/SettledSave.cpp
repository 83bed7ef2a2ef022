#include "testing/SettledSave.h"

#include "save/records/Castle.h"
#include "testing/LoadedDocument.h"

QByteArray settledSave(const SavePlan& plan, const FieldValue& value) {
    SaveLayout built = buildSave(plan);
    // A castle is the natives' by the unit kind of its first area, and no edit stores a natives'
    // garrison: every castle is made another's first.
    for (int i = 0; i < plan.castles && plan.castleSection; ++i)
        built.setByte(built.castleRecord(i) + castle::Areas[0].unitKindField, 0);
    LoadedDocument loaded(built);
    SaveDocument& d = loaded.document;
    for (const fields::RecordKind kind : fields::RecordKinds)
        for (int entry = 0; entry < d.entryCount(kind); ++entry) {
            EditGroup group{kind, {}, "settled", 0};
            for (const fields::Field& field : fields::catalogue(kind))
                group.add(entry, &field, value(kind, entry, field));
            if (d.refusal(group)) qFatal("a settled value is refused");
            d.apply(group);
        }
    return d.image().bytes();
}
