#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number-text grammar of the pages, written as plainly as possible to check the real
// conversion against: blanks (spaces only), then either an optional sign and decimal digits
// whose value lies within a signed 32-bit integer, or '$' and hexadecimal digits whose value
// fits in 32 bits, read as two's complement. Nothing may follow; an empty text fails.
namespace reference {

inline bool isDecimal(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline std::optional<int> hexValue(char16_t c) {
    if (isDecimal(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return std::nullopt;
}

inline std::optional<std::int32_t> parseInteger(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    text.remove_prefix(i);
    if (text.empty()) return std::nullopt;

    // Values are kept below 2^33 while reading, so leading zeros of any number are fine.
    constexpr std::int64_t Cap = std::int64_t(1) << 33;
    if (text.front() == u'$') {
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        std::int64_t value = 0;
        for (char16_t c : text) {
            const auto d = hexValue(c);
            if (!d) return std::nullopt;
            value = std::min(value * 16 + *d, Cap);
        }
        if (value > 0xFFFFFFFFll) return std::nullopt;
        return std::int32_t(std::uint32_t(value));
    }

    std::int64_t sign = 1;
    if (text.front() == u'+' || text.front() == u'-') {
        sign = text.front() == u'-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : text) {
        if (!isDecimal(c)) return std::nullopt;
        value = std::min(value * 10 + (c - u'0'), Cap);
    }
    value *= sign;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return std::int32_t(value);
}

} // namespace reference
