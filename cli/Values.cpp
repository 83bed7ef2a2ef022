#include "cli/Values.h"

#include <QJsonObject>

using fields::Kind;

QJsonValue jsonValue(const fields::Field& field, const TSaveRecord& record) {
    const qint32 shown = field.shown(record);
    switch (field.kind) {
    case Kind::Number:
        return shown;
    case Kind::Flag:
        return shown != 0;
    case Kind::Code: {
        const std::optional<QString> name = field.codes->nameOf(shown);
        return QJsonObject{{"code", shown}, {"name", name ? QJsonValue(*name) : QJsonValue()}};
    }
    }
    return {};
}

QString textValue(const fields::Field& field, const TSaveRecord& record) {
    const qint32 shown = field.shown(record);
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
    QJsonObject object{
        {"entry", entry.number}, {"label", entry.label}, {"offset", entry.record.base()}};
    for (const fields::Field& f : fields::catalogue(entry.kind)) {
        const qsizetype dot = f.key.indexOf(u'.');
        if (dot < 0) {
            object.insert(f.key, jsonValue(f, entry.record));
            continue;
        }
        const QString group = f.key.left(dot);
        QJsonObject inner = object.value(group).toObject();
        inner.insert(f.key.mid(dot + 1), jsonValue(f, entry.record));
        object.insert(group, inner);
    }
    return object;
}

QString listName(fields::RecordKind kind) {
    return fields::kindName(kind) + 's';
}
