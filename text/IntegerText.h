#pragma once

#include <QStringView>
#include <optional>

// Number texts of the pages: leading blanks, then an optional sign and decimal digits, or '$'
// and hexadecimal digits; nothing may follow. Decimal must lie within a signed 32-bit integer;
// hexadecimal takes up to 32 bits, read as two's complement ("$FFFFFFFF" is -1).
std::optional<qint32> parseInteger(QStringView text);

// The same, throwing an EditorError "'text' ist kein gültiger Integerwert." on failure.
qint32 integerFromText(QStringView text);
