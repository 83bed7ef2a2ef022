/*
 * Turns a typed number into a 32-bit integer. parseInteger skips blanks and picks the hexadecimal
 * or signed decimal branch; both read their digits through digitsValue, which also refuses an
 * empty rest such as a lone "$" or "-". integerFromText turns the empty result into an exception.
 */
#include "text/IntegerText.h"

#include "text/EditorError.h"

namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

// The digits of `digits` (at least one) in `base`, if all are digits and the value stays at
// most `limit`.
std::optional<quint64> digitsValue(QStringView digits, int base, quint64 limit) {
    if (digits.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        const int d = digitValue(c, base);
        if (d < 0) return std::nullopt;
        value = value * base + d;
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow 64 bits, however long the text.
        if (value > limit) return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<qint32> parseInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i == text.size()) return std::nullopt;

    if (text[i] == u'$') {
        const auto value = digitsValue(text.sliced(i + 1), 16, 0xFFFFFFFFull);
        if (!value) return std::nullopt;
        return static_cast<qint32>(static_cast<quint32>(*value));
    }

    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    const auto value = digitsValue(text.sliced(i), 10, negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (!value) return std::nullopt;
    // Negated in 64 bits: for "-2147483648" the value 2147483648 has no positive qint32.
    return negative ? static_cast<qint32>(-static_cast<qint64>(*value))
                    : static_cast<qint32>(*value);
}

qint32 integerFromText(QStringView text) {
    if (const auto value = parseInteger(text)) return *value;
    throw EditorError(QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(text));
}
