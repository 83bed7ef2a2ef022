// Text written in the Windows-1252 code page: a character the code page lacks must come out
// as '?', one for each character, as GAME.DAT is written. Found by fuzz_text.
#include "settings/SettingsText.h"
#include "text/Windows1252.h"

#include <QTest>

class CodePageTest : public QObject {
    Q_OBJECT
private slots:
    void charactersOutsideTheCodePage_data();
    void charactersOutsideTheCodePage();
};

void CodePageTest::charactersOutsideTheCodePage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CJK character") << QString::fromUtf16(u"a\u3024b") << QByteArray("a?b");
    QTest::newRow("arrow") << QString::fromUtf16(u"Level 3 \u2192 4") << QByteArray("Level 3 ? 4");
    QTest::newRow("byte order mark") << QString::fromUtf16(u"x\uFEFFy") << QByteArray("x?y");
    QTest::newRow("character beyond 16 bits")
        << QString::fromUtf16(u"[\U0001F600]") << QByteArray("[?]");
    QTest::newRow("lone surrogate")
        << QString(u'a') + QChar(0xD800) + QChar(u'b') << QByteArray("a?b");
    QTest::newRow("code page characters stay")
        << QString::fromUtf16(u"\u20AC \u00FC \u0081") << QByteArray("\x80 \xFC \x81");
}

void CodePageTest::charactersOutsideTheCodePage() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(windows1252::encode(text), bytes);
    // What Save Game.Dat writes for a line the user typed.
    QCOMPARE(settingstext::fileFromText(text + "\n"), bytes + "\r\n");
}

QTEST_APPLESS_MAIN(CodePageTest)
#include "tst_codepage.moc"
