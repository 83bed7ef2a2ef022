/*
 * Writes a finished check report to a sink, as lines of text or as one JSON object. Either form
 * gathers its output in one buffer, which is offered to the sink before each finding and emptied
 * at the end, so that a long report need not be held whole. What the findings of one record share,
 * its title or its JSON reference, is made once and used again.
 */
#include "cli/Findings.h"

#include "cli/JsonText.h"
#include "cli/Layouts.h"
#include "cli/Values.h"
#include "save/diff/Entries.h"

#include <QHash>
#include <QJsonDocument>

using fields::RecordKind;

namespace {

// The titles of the records, made once for each record's findings and notes.
using Titles = QHash<std::pair<int, int>, std::string>; // by kind and entry

// One line each, with `prefix`, in UTF-8, handed to `write` a part at a time.
void printLines(const QList<Finding>& list, std::string_view prefix, Titles& titles,
                std::string& text, const TextSink& write) {
    for (const Finding& f : list) {
        writePart(text, write); // a large save gives megabytes
        text += prefix;
        if (f.record) {
            const RecordName& r = *f.record;
            auto title = titles.find({int(r.kind), r.number});
            if (title == titles.end())
                title = titles.insert({int(r.kind), r.number}, r.title().toStdString());
            text += *title;
        }
        // A list or section follows a record's title after a comma; without a record it starts the
        // line, right after the prefix.
        const std::string_view comma = f.record ? ", " : "";
        if (f.list)
            text.append(comma).append(fields::kindName(*f.list).toStdString()).append(" list");
        if (f.section) {
            text.append(comma).append("section ");
            append(text, f.section->marker);
        }
        // With a field the line reads like `ship 3 "Seeadler": cannons = 40: ` and then the
        // reason; without one the stored value is left out.
        if (f.field) {
            text.append(": ").append(keyText(*f.field)).append(" = ");
            f.appendStored(text);
        }
        text += ": ";
        f.appendWhy(text);
        text += '\n';
    }
}

// One finding to a line, the keys in the same order for every one, null where not given. A
// record's findings follow one another: its reference is made once for them.
void writeList(JsonWriter& w, rapidjson::StringBuffer& text, const QList<Finding>& list,
               const TextSink& write) {
    // Remembers the last record alone. One that came back later would only have its reference made
    // again, with the same output.
    std::optional<std::pair<RecordKind, int>> referred;
    rapidjson::StringBuffer reference;
    std::string value;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Finding& f = list[i];
        // The separator goes before each finding, so the last has no comma after it, and an empty
        // list leaves just a line break before its `]`.
        jsontext::raw(text, i ? ",\n" : "\n");
        jsontext::writeFull(text, write);
        // To the writer each finding is a whole JSON document, and it takes one root only: Reset()
        // readies it for the next, and gives it its buffer in the first place.
        w.Reset(text);
        w.StartObject();
        w.Key("record");
        if (const std::optional<RecordName>& r = f.record) {
            if (referred != std::pair(r->kind, r->number)) {
                referred = std::pair(r->kind, r->number);
                reference.Clear();
                JsonWriter one(reference);
                jsontext::reference(one, *r);
            }
            // The reference is finished JSON and goes in as it is; String() would quote and escape
            // it.
            w.RawValue(reference.GetString(), reference.GetSize(), rapidjson::kObjectType);
        } else {
            w.Null();
        }
        w.Key("list");
        jsontext::stringOrNull(w, f.list ? fields::kindName(*f.list).toLatin1() : QByteArray());
        w.Key("section");
        jsontext::stringOrNull(w, f.section ? f.section->marker : QByteArrayView());
        w.Key("field");
        jsontext::stringOrNull(w, f.field ? QStringView(f.field->key) : QStringView());
        w.Key("stored");
        value.clear();
        f.appendStored(value);
        jsontext::stringOrNull(w, QByteArrayView(value.data(), qsizetype(value.size())));
        w.Key("why");
        value.clear();
        f.appendWhy(value);
        w.String(value.data(), rapidjson::SizeType(value.size()));
        w.EndObject();
    }
}

} // namespace

void printReport(const CheckReport& report, const TextSink& write) {
    std::string text;
    Titles titles;
    printLines(report.findings, "", titles, text, write);
    printLines(report.notes, "note: ", titles, text, write);
    for (const QString& line : layouts::lines(report.layout, 7))
        text += "layout: " + line.toStdString() + '\n';
    writePart(text, write, true);
}

void writeReportJson(const CheckReport& report, const TextSink& write) {
    rapidjson::StringBuffer text;
    JsonWriter w;
    // The outer object is put together by hand around the lists, since the writer knows only one
    // finding at a time.
    jsontext::raw(text, "{\"findings\": [");
    writeList(w, text, report.findings, write);
    jsontext::raw(text, "\n], \"notes\": [");
    writeList(w, text, report.notes, write);
    jsontext::raw(text, "\n], \"layout\": ");
    jsontext::raw(text, QJsonDocument(layouts::json(report.layout)).toJson(QJsonDocument::Compact));
    jsontext::raw(text, "}\n");
    jsontext::writeAll(text, write);
}
