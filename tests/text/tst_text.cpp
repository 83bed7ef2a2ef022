/*
 * Tests the text conversions: which texts parse as a 32-bit integer, what the error says
 * otherwise, and how bytes and name fields map to Unicode under Windows-1252. Qt Test calls each
 * test slot; where a slot of the same name plus _data exists, that one runs first and the test
 * repeats once per row. The column names there must match the names the test fetches.
 */
#include "text/EditorError.h"
#include "text/IntegerText.h"
#include "text/Windows1252.h"

#include <QTest>

class TextTest : public QObject {
    Q_OBJECT
private slots:
    void integerGrammar_data();
    void integerGrammar();
    void conversionErrorNamesTheText();
    void windows1252DecodesEveryByte();
    void windows1252RoundTripsEveryByte();
    void namesEndAtTheFirstZeroByte_data();
    void namesEndAtTheFirstZeroByte();
};

// In rows with ok false the value is only a filler: the test does not compare it.
void TextTest::integerGrammar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("leading blanks") << " 12" << true << 12;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("hex") << "$1F" << true << 31;
    QTest::newRow("hex lower case") << "$ff" << true << 255;
    // Hex digits give the bit pattern, so this reads as signed -1, while decimal text must fit the
    // signed range.
    QTest::newRow("hex all 32 bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex 33 bits") << "$100000000" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("sign before dollar") << "-$1F" << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("one too large") << "2147483648" << false << 0;
    // 2147483648 does not fit an int, so the literal is a long long, cast back because the row's
    // type must match the int column.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("one too small") << "-2147483649" << false << 0;
    QTest::newRow("C hex prefix") << "0x10" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("start value of the boxes") << "+++" << false << 0;
    QTest::newRow("tab is no blank") << "\t5" << false << 0;
    // U+0663 is a digit to Unicode, so a check with QChar::isDigit would let it pass; here it must
    // be refused.
    QTest::newRow("arabic digit") << QString::fromUtf8("\u0663") << false << 0;
}

void TextTest::integerGrammar() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto parsed = parseInteger(text);
    // QCOMPARE leaves the function on a mismatch, so an empty result is not dereferenced below.
    QCOMPARE(parsed.has_value(), ok);
    if (ok) QCOMPARE(*parsed, value);
}

void TextTest::conversionErrorNamesTheText() {
    try {
        integerFromText(u"abc");
        // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
        QFAIL("no error");
    } catch (const EditorError& e) {
        QCOMPARE(e.message(), QString::fromUtf8("'abc' ist kein gültiger Integerwert."));
    }
    try {
        integerFromText(u"");
        QFAIL("no error");
    } catch (const EditorError& e) {
        QCOMPARE(e.message(), QString::fromUtf8("'' ist kein gültiger Integerwert."));
    }
}

void TextTest::windows1252DecodesEveryByte() {
    // 0x80 to 0x9F differ from Latin-1; the five bytes the code page leaves out stay C1 codes.
    const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString s = windows1252::decode(QByteArrayView(&byte, 1));
        QCOMPARE(s.size(), 1);
        // 0x80 is looked up as U+20AC and 0x9F as U+0178, while 0x41 and 0xE9 stand for
        // themselves.
        const char16_t expected = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
        QVERIFY2(s[0].unicode() == expected, qPrintable(QString::number(b, 16)));
    }
}

// Byte 0 is included: decode must carry it through, whereas decodeName stops there.
void TextTest::windows1252RoundTripsEveryByte() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(windows1252::encode(windows1252::decode(all)), all);
}

void TextTest::namesEndAtTheFirstZeroByte_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("name");
    // The explicit length keeps the zeros; from the literal alone QByteArray would stop at the
    // first one.
    QTest::newRow("eight letters, eight zeros")
        << QByteArray("Seeadler\0\0\0\0\0\0\0\0", 16) << "Seeadler";
    QTest::newRow("no zero byte") << QByteArray("ABCDEFGHIJKLMNOP") << "ABCDEFGHIJKLMNOP";
    QTest::newRow("first byte zero") << QByteArray("\0Hidden\0\0\0\0\0\0\0\0\0", 16) << "";
    QTest::newRow("bytes after the zero") << QByteArray("Kai\0tail", 8) << "Kai";
    // The literal is split after the escape because b, e and c are hex digits and would be read as
    // part of it.
    QTest::newRow("umlaut") << QByteArray("L\xFC"
                                          "beck\0",
                                          7)
                            << QString::fromUtf8("Lübeck");
}

void TextTest::namesEndAtTheFirstZeroByte() {
    QFETCH(QByteArray, field);
    QFETCH(QString, name);
    QCOMPARE(windows1252::decodeName(field), name);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TextTest)
#include "tst_text.moc"
