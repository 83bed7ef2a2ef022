#pragma once

#include "cli/OpenSave.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A field's value as its page shows it, for people and as JSON: a number; a code with its name
// ({"code": 22, "name": "Little Tradership"}, the name null for a code outside the table); a
// flag as true or false.
QJsonValue jsonValue(const fields::Field& field, const TSaveRecord& record);
QString textValue(const fields::Field& field, const TSaveRecord& record);

// A record with `entry`, `label`, `offset` and every catalogue field; a castle area's fields
// go into an object of their own ("area3": {"unit": ..., "training": ..., "ready": ...}).
QJsonObject recordJson(const Entry& entry);

// The key's name in the plural, as the dump's lists are named: "kontors", "ships", ...
QString listName(fields::RecordKind kind);
