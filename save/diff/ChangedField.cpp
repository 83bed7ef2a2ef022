/*
 * Tells one changed field as a line of text or a JSON object, both from the shown values, with raw
 * bytes added only where the two would read alike.
 */
#include "save/diff/ChangedField.h"

#include "save/diff/ShownValues.h"

std::pair<QString, QString> ChangedField::values() const {
    QString was = shownText(*field, shownBefore), is = shownText(*field, shownAfter);
    if (was == is) { // the same as shown, but not the same bytes
        // Two digits a byte in stored order: bytes 0x41, 0x01 give [4101].
        was += " [" + QString::fromLatin1(before.toHex()) + "]";
        is += " [" + QString::fromLatin1(after.toHex()) + "]";
    }
    return {was, is};
}

QString ChangedField::text() const {
    const auto [was, is] = values();
    return record.title() + QLatin1StringView(": ") + field->key + u' ' + was +
           QLatin1StringView(" -> ") + is;
}

QJsonObject ChangedField::json() const {
    QJsonObject change{{"record", record.reference()},
                       {"field", field->key},
                       {"old", shownJson(*field, shownBefore)},
                       {"new", shownJson(*field, shownAfter)}};
    // Compares the texts, as values() does, so the byte keys appear exactly when text() shows
    // bytes.
    if (shownText(*field, shownBefore) == shownText(*field, shownAfter)) {
        change["oldBytes"] = QString::fromLatin1(before.toHex());
        change["newBytes"] = QString::fromLatin1(after.toHex());
    }
    return change;
}
