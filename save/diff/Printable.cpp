/*
 * Escapes text for a terminal through one routine, which is told the quote character to escape as
 * well, or 0 for none.
 */
#include "save/diff/Printable.h"

#include <algorithm>

namespace printable {
namespace {

// Characters of an argument that a message quotes before it cuts it short.
constexpr qsizetype ArgumentShown = 60;

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString escapedBut(QStringView text, char16_t quote) {
    const auto plain = [quote](QChar ch) {
        return ch != u'\\' && ch != quote && !isControl(ch.unicode());
    };
    if (std::all_of(text.begin(), text.end(), plain)) return text.toString(); // most names
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Without the first test a NUL in the text would match a quote of 0 and come out raw
        // behind a backslash.
        if (c == u'\\' || (quote && c == quote)) {
            out += u'\\';
            out += ch;
        } else if (isControl(c)) {
            // Two digits are enough, as no control character lies above 0x9F: 27 becomes \x1b.
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

QString escaped(QStringView text) {
    return escapedBut(text, 0);
}

QString quoted(QStringView text) {
    return u'"' + escapedBut(text, u'"') + u'"';
}

QString argument(QStringView text) {
    if (text.size() <= ArgumentShown) return u'\'' + escaped(text) + u'\'';
    // Cut before escaping, so that no escape is split; the result may be longer than the limit.
    return u'\'' + escaped(text.first(ArgumentShown)) + QStringLiteral("…'");
}

} // namespace printable
