#pragma once

#include "cli/Entries.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A field's value as its page shows it, for people and as JSON: a number; a code with its name
// ({"code": 22, "name": "Little Tradership"}, the name null for a code outside the table); a
// flag as true or false.
QJsonValue jsonValue(const fields::Field& field, const TSaveRecord& record);
QString textValue(const fields::Field& field, const TSaveRecord& record);
// The same of a value as field.shown() gives it (a journal keeps the shown values).
QJsonValue shownJson(const fields::Field& field, qint32 shown);
QString shownText(const fields::Field& field, qint32 shown);

// A record with `entry`, `label`, `offset` and every catalogue field; a castle area's fields
// go into an object of their own ("area3": {"unit": ..., "training": ..., "ready": ...}).
QJsonObject recordJson(const Entry& entry);

// The key's name in the plural, as the dump's lists are named: "kontors", "ships", ...
QString listName(fields::RecordKind kind);
