#include "cli/Values.h"

#include <QHash>

void appendHex(std::string& text, QByteArrayView bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i) text += ' ';
        text += Digits[quint8(bytes[i]) >> 4];
        text += Digits[quint8(bytes[i]) & 15];
    }
}

const std::string& keyText(const fields::Field& field) {
    static QHash<const fields::Field*, std::string> made;
    auto it = made.find(&field);
    if (it == made.end()) it = made.insert(&field, field.key.toStdString());
    return *it;
}

void writePart(std::string& text, const TextSink& write, bool all) {
    if (!all && qsizetype(text.size()) < OutputPart) return;
    write(QByteArrayView(text.data(), qsizetype(text.size())));
    text.clear();
}

QString listName(fields::RecordKind kind) {
    return fields::kindName(kind) + 's';
}
