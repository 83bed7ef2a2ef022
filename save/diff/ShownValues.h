#pragma once

#include "save/index/SaveRecord.h"
#include "save/records/Fields.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <string>

// A field's value as its page shows it, for people and as JSON: a number; a code with its name
// ({"code": 22, "name": "Little Tradership"}, the name null for a code outside the table); a
// flag as true or false.
QJsonValue jsonValue(const fields::Field& field, const TSaveRecord& record);
QString textValue(const fields::Field& field, const TSaveRecord& record);
// The same of a value as field.shown() gives it (a journal keeps the shown values).
QJsonValue shownJson(const fields::Field& field, qint32 shown);
QString shownText(const fields::Field& field, qint32 shown);

// The same appended to UTF-8 text, without a string of its own: the dump of the largest save
// shows some 70,000 values.
void appendShownText(std::string& text, const fields::Field& field, qint32 shown);
void appendNumber(std::string& text, qint64 number);
void append(std::string& text, QByteArrayView bytes);
// Bytes in hexadecimal, a blank between two: "0a 1f".
void appendHex(std::string& text, QByteArrayView bytes);
// A field's key in UTF-8, made once for each field.
const std::string& keyText(const fields::Field& field);

// The name of a code in UTF-8, made once for each code of each table; none outside the table.
const QByteArray* codeName(const TCodeTable& codes, qint32 code);

// The JSON form of a shown value, the one rule for every JSON writer: `out` takes a number, a
// flag, or a code and its name (nullptr for none).
template <typename Out> void writeShown(const fields::Field& field, qint32 shown, Out& out) {
    switch (field.kind) {
    case fields::Kind::Number:
        out.number(shown);
        return;
    case fields::Kind::Flag:
        out.flag(shown != 0);
        return;
    case fields::Kind::Code:
        out.code(shown, codeName(*field.codes, shown));
        return;
    }
}
