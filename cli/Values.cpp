#include "cli/Values.h"

#include <QHash>
#include <QJsonObject>

using fields::Kind;

namespace {

// Makes the QJsonValue of a shown value.
struct QtJson {
    QJsonValue value;
    void number(qint32 n) { value = n; }
    void flag(bool b) { value = b; }
    void code(qint32 code, const QByteArray* name) {
        value = QJsonObject{{"code", code},
                            {"name", name ? QJsonValue(QString::fromUtf8(*name)) : QJsonValue()}};
    }
};

} // namespace

const QByteArray* codeName(const TCodeTable& codes, qint32 code) {
    // The names of each table in UTF-8, made once: a dump of the largest save names some fifty
    // thousand codes.
    static QHash<const TCodeTable*, QList<QByteArray>> named;
    auto it = named.find(&codes);
    if (it == named.end()) {
        QList<QByteArray> utf8;
        for (const TCodeTable::Row& row : codes.rows())
            utf8.append(row.name.toUtf8());
        utf8.append(codes.otherCodesName().toUtf8());
        it = named.insert(&codes, utf8);
    }
    if (const std::optional<int> row = codes.rowOf(code)) return &(*it)[*row];
    return codes.otherCodesName().isEmpty() ? nullptr : &it->last();
}

QJsonValue jsonValue(const fields::Field& field, const TSaveRecord& record) {
    return shownJson(field, field.shown(record));
}

QString textValue(const fields::Field& field, const TSaveRecord& record) {
    return shownText(field, field.shown(record));
}

QJsonValue shownJson(const fields::Field& field, qint32 shown) {
    QtJson out;
    writeShown(field, shown, out);
    return out.value;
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

QString listName(fields::RecordKind kind) {
    return fields::kindName(kind) + 's';
}
