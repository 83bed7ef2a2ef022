/*
 * Passes buffered text on in parts of at least OutputPart bytes and names the record lists.
 */
#include "cli/Values.h"

void writePart(std::string& text, const TextSink& write, bool all) {
    if (!all && qsizetype(text.size()) < OutputPart) return;
    write(QByteArrayView(text.data(), qsizetype(text.size())));
    text.clear();
}

QString listName(fields::RecordKind kind) {
    return fields::kindName(kind) + 's';
}
