#include "cli/RecordsJson.h"

#include "cli/JsonText.h"
#include "cli/Values.h"
#include "save/diff/Entries.h"

#include <array>

// The dump of the largest save is some 5 MB of JSON: a streaming writer makes it without an
// object per record, in a tenth of the time that Qt's JSON objects and their writer took.
namespace {

// Takes a shown value for the writer (see writeShown).
struct RapidJson {
    JsonWriter& w;
    void number(qint32 n) { w.Int(n); }
    void flag(bool b) { w.Bool(b); }
    void code(qint32 code, const QByteArray* name) {
        w.StartObject();
        w.Key("code", 4);
        w.Int(code);
        w.Key("name", 4);
        if (name)
            w.String(name->constData(), rapidjson::SizeType(name->size()));
        else
            w.Null();
        w.EndObject();
    }
};

// The keys of a kind's fields in UTF-8: an area's key and the field's key in it, or no area.
struct FieldKeys {
    QByteArray group, key;
};

const std::vector<FieldKeys>& fieldKeys(fields::RecordKind kind) {
    static std::array<std::vector<FieldKeys>, std::size(fields::RecordKinds)> made;
    std::vector<FieldKeys>& keys = made[int(kind)];
    if (keys.empty())
        for (const fields::Field& f : fields::catalogue(kind)) {
            const qsizetype dot = f.key.indexOf(u'.');
            keys.push_back(dot < 0
                               ? FieldKeys{{}, f.key.toUtf8()}
                               : FieldKeys{f.key.left(dot).toUtf8(), f.key.mid(dot + 1).toUtf8()});
        }
    return keys;
}

void key(JsonWriter& w, const QByteArray& utf8) {
    w.Key(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void writeRecord(JsonWriter& w, const Entry& e) {
    RapidJson value{w};
    w.StartObject();
    w.Key("entry");
    w.Int(e.number);
    w.Key("label");
    jsontext::string(w, e.label);
    w.Key("offset");
    w.Int(e.record.base());
    const QList<fields::Field>& catalogue = fields::catalogue(e.kind);
    const std::vector<FieldKeys>& keys = fieldKeys(e.kind);
    const QByteArray* group = nullptr; // the area whose object is open
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const FieldKeys& k = keys[size_t(i)];
        if (!group || *group != k.group) {
            if (group && !group->isEmpty()) w.EndObject();
            if (!k.group.isEmpty()) {
                key(w, k.group);
                w.StartObject();
            }
            group = &k.group;
        }
        key(w, k.key);
        writeShown(catalogue[i], catalogue[i].shown(e.record), value);
    }
    if (group && !group->isEmpty()) w.EndObject();
    w.EndObject();
}

} // namespace

void writeRecordListsJson(const SaveDocument& document, QList<fields::RecordKind> kinds,
                          const TextSink& write) {
    std::ranges::sort(kinds, {}, listName);
    rapidjson::StringBuffer text;
    JsonWriter w;
    const auto raw = [&](QByteArrayView bytes) { jsontext::raw(text, bytes); };
    raw("{");
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        raw(k ? ",\n\"" : "\n\"");
        raw(listName(kinds[k]).toLatin1());
        raw("\": [");
        const std::vector<Entry> list = entries(document, kinds[k]);
        for (size_t i = 0; i < list.size(); ++i) {
            raw(i ? ",\n" : "\n");
            jsontext::writeFull(text, write);
            w.Reset(text);
            writeRecord(w, list[i]);
        }
        raw("\n]");
    }
    raw("\n}\n");
    jsontext::writeAll(text, write);
}
