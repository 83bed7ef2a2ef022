/*
 * Renders a field's shown value as JSON or as text, the form chosen by the field's kind. The JSON
 * side hands writeShown a small receiver that keeps the value, the text side appends UTF-8 to a
 * string, and both take the names of codes from codeName. The names and keys already converted
 * stay in static tables that are looked up by address and filled without a lock, so fields and
 * code tables must stay where they are.
 */
#include "save/diff/ShownValues.h"

#include <QHash>
#include <QJsonObject>
#include <charconv>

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
        // The name for codes without a row goes last, so that a row's number is also its index in
        // this list.
        utf8.append(codes.otherCodesName().toUtf8());
        it = named.insert(&codes, utf8);
    }
    // The pointer leads into the list's own storage, which stays in place when the hash grows for
    // another table.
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
    std::string text;
    appendShownText(text, field, shown);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void appendShownText(std::string& text, const fields::Field& field, qint32 shown) {
    switch (field.kind) {
    case Kind::Number:
        appendNumber(text, shown);
        return;
    case Kind::Flag:
        text += shown ? "true" : "false";
        return;
    // Reads as `Little Tradership (22)`, or `? (22)` if the table had no name for the code.
    case Kind::Code: {
        const QByteArray* name = codeName(*field.codes, shown);
        append(text, name ? QByteArrayView(*name) : QByteArrayView("?"));
        text += " (";
        appendNumber(text, shown);
        text += ')';
        return;
    }
    }
}

void appendNumber(std::string& text, qint64 number) {
    // The longest number, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error is not looked at.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

void append(std::string& text, QByteArrayView bytes) {
    text.append(bytes.data(), size_t(bytes.size()));
}

void appendHex(std::string& text, QByteArrayView bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i) text += ' ';
        // Through quint8, as a plain char may be negative and would give an index before the
        // digits; 0x1f gives 1, then f.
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
