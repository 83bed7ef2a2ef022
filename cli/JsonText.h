#pragma once

#include "cli/Values.h"
#include "save/diff/Entries.h"
#include "save/records/Fields.h"

#include <QByteArray>
#include <QString>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// A streaming JSON writer for the commands whose documents grow with the save (the dump of the
// largest save is 5 MB, its check 48,000 findings): a value at a time, no object per record.
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

namespace jsontext {

void string(JsonWriter& w, QStringView text);
void stringOrNull(JsonWriter& w, QStringView text); // null for an empty text
void stringOrNull(JsonWriter& w, QByteArrayView utf8);
// A record as JSON names it: {"kind": "ship", "entry": 3, "label": "Graue Gans"}.
// The same shape as RecordName::reference(), written by the streaming writer.
void reference(JsonWriter& w, const RecordName& record);
// Raw text between the values the writer writes, such as a line break.
void raw(rapidjson::StringBuffer& text, QByteArrayView bytes);
// Hands the text made so far to `write` and starts anew: writeFull() once it holds a part's
// worth, between two values; writeAll() at the end.
void writeFull(rapidjson::StringBuffer& text, const TextSink& write);
void writeAll(rapidjson::StringBuffer& text, const TextSink& write);

} // namespace jsontext
