#pragma once

#include "cli/Values.h"
#include "save/SaveDocument.h"

#include <QByteArray>
#include <QList>

// The dump's JSON document: an object with one list per kind, in the order of the lists' names
// ("castles", "kontors", ...), one record to a line. A record holds `entry`, `label`, `offset`
// and every catalogue field by its key; a castle area's fields go into an object of their own
// ("area3": {"unit": ..., "training": ..., "ready": ...}).
void writeRecordListsJson(const SaveDocument& document, QList<fields::RecordKind> kinds,
                          const TextSink& write);
