#include "cli/Values.h"

#include <QHash>
#include <QJsonObject>

using fields::Kind;

namespace {

// {"code": 22, "name": "Little Tradership"}, made once for each code of each table: a dump
// of the largest save shows some fifty thousand codes. A code outside its table is not kept:
// a file may hold any number of them.
QJsonObject codeJson(const TCodeTable& codes, qint32 code) {
    static QHash<std::pair<const TCodeTable*, qint32>, QJsonObject> named;
    if (auto it = named.constFind({&codes, code}); it != named.cend()) return *it;
    const std::optional<QString> name = codes.nameOf(code);
    if (name) return *named.insert({&codes, code}, {{"code", code}, {"name", *name}});
    static const QJsonObject unnamed{{"code", 0}, {"name", QJsonValue()}};
    QJsonObject object = unnamed; // both keys in place: setting a value is cheaper than a key
    object["code"] = code;
    return object;
}

// A record's object with every key in place, so that a record only sets the values: a
// QJsonObject inserts a new key by growing its storage.
const QJsonObject& recordTemplate(fields::RecordKind kind) {
    static QHash<fields::RecordKind, QJsonObject> made;
    auto it = made.find(kind);
    if (it == made.end()) {
        QJsonObject object{{"entry", 0}, {"label", QString()}, {"offset", 0}};
        for (const fields::Field& f : fields::catalogue(kind))
            object.insert(f.key.section(u'.', 0, 0), QJsonValue());
        it = made.insert(kind, object);
    }
    return *it;
}

} // namespace

QJsonValue jsonValue(const fields::Field& field, const TSaveRecord& record) {
    return shownJson(field, field.shown(record));
}

QString textValue(const fields::Field& field, const TSaveRecord& record) {
    return shownText(field, field.shown(record));
}

QJsonValue shownJson(const fields::Field& field, qint32 shown) {
    switch (field.kind) {
    case Kind::Number:
        return shown;
    case Kind::Flag:
        return shown != 0;
    case Kind::Code:
        return codeJson(*field.codes, shown);
    }
    return {};
}

QString shownText(const fields::Field& field, qint32 shown) {
    switch (field.kind) {
    case Kind::Number:
        return QString::number(shown);
    case Kind::Flag:
        return shown ? "true" : "false";
    case Kind::Code:
        return QStringLiteral("%1 (%2)").arg(field.codes->nameOf(shown).value_or("?")).arg(shown);
    }
    return {};
}

QJsonObject recordJson(const Entry& entry) {
    QJsonObject object = recordTemplate(entry.kind);
    object["entry"] = entry.number;
    object["label"] = entry.label;
    object["offset"] = entry.record.base();
    for (const fields::Field& f : fields::catalogue(entry.kind)) {
        const qsizetype dot = f.key.indexOf(u'.');
        if (dot < 0) {
            object[f.key] = jsonValue(f, entry.record);
            continue;
        }
        const QString group = f.key.left(dot);
        QJsonObject inner = object.value(group).toObject();
        inner.insert(f.key.mid(dot + 1), jsonValue(f, entry.record));
        object[group] = inner;
    }
    return object;
}

QString listName(fields::RecordKind kind) {
    return fields::kindName(kind) + 's';
}
