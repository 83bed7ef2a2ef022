// Number texts and the Windows-1252 code page, checked against plain references.
//
// Each input is used three ways: as a number text (its bytes mapped mostly onto the letters
// the grammar is made of, so that the fuzzer reaches deep into it), as bytes of the code page
// (decode, then encode must give the same bytes), and as UTF-16 text to encode (each character
// of the code page must give its byte, every other character one '?').

#include "fuzz/ReferenceInteger.h"
#include "text/EditorError.h"
#include "text/IntegerText.h"
#include "text/Windows1252.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz_text: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

QString hexOf(QByteArrayView b) {
    return QString::fromLatin1(b.toByteArray().toHex(' '));
}

QString codesOf(QStringView s) {
    QString out;
    for (QChar c : s)
        out += QString::asprintf("U+%04X ", c.unicode());
    return out;
}

// Bytes below 0xE0 pick a letter of the grammar or a near miss (a tab, an 'x', digits of
// other scripts that Unicode calls digits); the others start a free UTF-16 code unit.
QString numberText(QByteArrayView data) {
    static constexpr char16_t Letters[] =
        u"0123456789abcdefABCDEF$+- \t\r\nxX.,gG\u0663\uFF11\u00B2\u2212\u00A0";
    constexpr qsizetype LetterCount = std::size(Letters) - 1;
    QString text;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = quint8(data[i]);
        if (b < 0xE0 || i + 1 == data.size())
            text.append(QChar(Letters[b % LetterCount]));
        else
            text.append(QChar(char16_t((b & 0x1F) << 8 | quint8(data[++i]))));
    }
    return text;
}

void checkNumberText(const QString& text) {
    const std::optional<qint32> got = parseInteger(text);
    const std::optional<qint32> want = reference::parseInteger(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    if (got != want)
        fail("parseInteger disagrees with the grammar",
             codesOf(text) + "gives " + (got ? QString::number(*got) : "nothing") + ", expected " +
                 (want ? QString::number(*want) : "nothing"));
    try {
        if (integerFromText(text) != *want)
            fail("integerFromText gives another number than parseInteger", codesOf(text));
    } catch (const EditorError& e) {
        if (want) fail("integerFromText refused a number", codesOf(text));
        if (e.message() != QStringLiteral("'%1' ist kein g\u00fcltiger Integerwert.").arg(text))
            fail("the conversion error does not quote the text", e.message());
    }
}

// The code page as the decoder sees it, and back: the byte of each character it has.
struct CodePage {
    std::array<char16_t, 256> character{};
    std::array<int, 0x10000> byteOf{};
    CodePage() {
        byteOf.fill(-1);
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = windows1252::decode(all);
        if (text.size() != 256)
            fail("decode does not give one character a byte", QString::number(text.size()));
        for (int b = 0; b < 256; ++b) {
            character[b] = text[b].unicode();
            if (byteOf[character[b]] >= 0)
                fail("two bytes decode to the same character", codesOf(text.mid(b, 1)));
            byteOf[character[b]] = b;
        }
    }
};

void checkCodePage(QByteArrayView bytes) {
    static const CodePage page;
    const QString text = windows1252::decode(bytes);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (text.size() != bytes.size() || text[i].unicode() != page.character[quint8(bytes[i])])
            fail("decode differs from the code page table", hexOf(bytes));
    if (windows1252::encode(text) != bytes)
        fail("decode then encode does not give the bytes back", hexOf(bytes));

    const qsizetype zero = bytes.indexOf('\0');
    if (windows1252::decodeName(bytes) != windows1252::decode(zero < 0 ? bytes : bytes.first(zero)))
        fail("decodeName does not end at the first zero byte", hexOf(bytes));

    // The same bytes read as UTF-16: any text, also with characters outside the code page.
    const QString any = QString(reinterpret_cast<const QChar*>(bytes.data()), bytes.size() / 2);
    QByteArray expected;
    for (char32_t c : any.toUcs4()) // a surrogate pair is one character
        expected.append(c < 0x10000 && page.byteOf[c] >= 0 ? char(page.byteOf[c]) : '?');
    const QByteArray encoded = windows1252::encode(any);
    if (encoded != expected)
        fail("encode does not give each character its byte or '?'",
             codesOf(any) + "gives " + hexOf(encoded) + ", expected " + hexOf(expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkNumberText(numberText(bytes));
    checkNumberText(QString::fromLatin1(bytes));
    checkCodePage(bytes);
    return 0;
}
