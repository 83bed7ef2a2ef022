/*
 * Text becomes UTF-8 and goes through the writer into a string buffer, which is handed on to a
 * sink in parts; raw() puts its bytes into that buffer directly, past the writer.
 */
#include "cli/JsonText.h"

namespace jsontext {

void string(JsonWriter& w, QStringView text) {
    // The length passed on counts bytes, not UTF-16 units: "ä" is one unit but two bytes.
    const QByteArray utf8 = text.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void stringOrNull(JsonWriter& w, QStringView text) {
    if (text.isEmpty())
        w.Null();
    else
        string(w, text);
}

void stringOrNull(JsonWriter& w, QByteArrayView utf8) {
    if (utf8.isEmpty())
        w.Null();
    else
        w.String(utf8.data(), rapidjson::SizeType(utf8.size()));
}

void reference(JsonWriter& w, const RecordName& record) {
    w.StartObject();
    w.Key("kind");
    string(w, fields::kindName(record.kind));
    w.Key("entry");
    w.Int(record.number);
    w.Key("label");
    string(w, record.label);
    w.EndObject();
}

void raw(rapidjson::StringBuffer& text, QByteArrayView bytes) {
    for (const char c : bytes)
        text.Put(c);
}

void writeFull(rapidjson::StringBuffer& text, const TextSink& write) {
    if (qsizetype(text.GetSize()) >= OutputPart) writeAll(text, write);
}

void writeAll(rapidjson::StringBuffer& text, const TextSink& write) {
    write(QByteArrayView(text.GetString(), qsizetype(text.GetSize())));
    // The view given to `write` points into this buffer, so the sink must be done with the bytes
    // when it returns.
    text.Clear();
}

} // namespace jsontext
