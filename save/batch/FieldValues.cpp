/*
 * Turns the text of a value into the number a field's store takes, or gives nothing and a reason.
 * storedValue() picks the reading by the field's kind; numberInRange() also serves the sums of +=
 * and -= in a batch, and shownOf() leads from a code's row back to its code.
 */
#include "save/batch/FieldValues.h"

#include "text/IntegerText.h"

#include <limits>

using fields::Field;
using fields::Kind;

namespace batch {

std::optional<qint32> numberInRange(const Field& f, qint64 n, QString* why) {
    // A clamped field takes any 32-bit number, as its store brings it into range. Others must fit
    // exactly: with 0 to 100 in steps of 10, 45 is refused because 45 % 10 is 5. Steps count from
    // zero, not from the lowest value.
    if (f.clamped && n >= std::numeric_limits<qint32>::min() &&
        n <= std::numeric_limits<qint32>::max())
        return qint32(n);
    if (!f.clamped && n >= f.lowest && n <= f.highest && n % f.step == 0) return qint32(n);
    *why = f.step == 1 ? QStringLiteral("%1 takes %2 to %3").arg(f.key).arg(f.lowest).arg(f.highest)
                       : QStringLiteral("%1 takes %2 to %3 in steps of %4")
                             .arg(f.key)
                             .arg(f.lowest)
                             .arg(f.highest)
                             .arg(f.step);
    return std::nullopt;
}

namespace {

std::optional<qint32> numberValue(const Field& f, const QString& text, QString* why) {
    // The words work only for fields that have such a button; elsewhere they fall through and are
    // refused as no number.
    if (text == u"max" && f.maxButton) return *f.maxButton;
    if (text == u"min" && f.minButton) return *f.minButton;
    const std::optional<qint32> n = parseInteger(text);
    if (!n) {
        *why = "the value is no number";
        return std::nullopt;
    }
    return numberInRange(f, *n, why);
}

std::optional<qint32> codeValue(const Field& f, const QString& text, QString* why) {
    // The result is the row in the code table, not the code: if code 7 stands in row 2, "7" gives
    // 2. Names are tried first, so a name made of digits wins over a code.
    if (const std::optional<int> row = f.codes->rowNamed(text)) return *row;
    if (const std::optional<qint32> code = parseInteger(text))
        if (const std::optional<int> row = f.codes->rowOf(*code)) return *row;
    *why = QStringLiteral("%1 takes one of: %2").arg(f.key, f.codes->names().join(", "));
    return std::nullopt;
}

} // namespace

std::optional<qint32> storedValue(const Field& f, const QString& text, QString* why) {
    switch (f.kind) {
    case Kind::Number:
        return numberValue(f, text, why);
    case Kind::Code:
        return codeValue(f, text, why);
    case Kind::Flag:
        if (text == u"true" || text == u"false") return text == u"true" ? 1 : 0;
        *why = QStringLiteral("%1 takes true or false").arg(f.key);
        return std::nullopt;
    }
    return std::nullopt;
}

// For a code field `value` must be a valid row, as storedValue() returns it; row 2 from above
// gives 7 again.
qint32 shownOf(const Field& f, qint32 value) {
    return f.kind == Kind::Code ? f.codes->rows().at(value).stored : value;
}

} // namespace batch
