#include "text/Windows1252.h"

#include <QHash>
#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#endif

namespace windows1252 {
namespace {

// Every byte of the code page, decoded by the system's converter: Qt's codec where Qt has ICU,
// as on Linux; on Windows, where Qt has no codec for it, the system's own code page 1252.
QString decodedByTheSystem(const QByteArray& all) {
#ifdef Q_OS_WIN
    QString text(all.size(), Qt::Uninitialized);
    const int made =
        ::MultiByteToWideChar(1252, 0, all.constData(), int(all.size()),
                              reinterpret_cast<wchar_t*>(text.data()), int(text.size()));
    return made == all.size() ? text : QString();
#else
    QStringDecoder decoder("windows-1252");
    return decoder.isValid() ? QString(decoder(all)) : QString();
#endif
}

// The code page decoded once: names are decoded a few bytes at a time, so a lookup table
// beats a codec call per name.
const std::array<char16_t, 256>& table() {
    static const std::array<char16_t, 256> codes = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString text = decodedByTheSystem(all);
        Q_ASSERT_X(text.size() == 256, "windows1252", "the system has no Windows-1252 converter");
        for (int b = 0; b < 256; ++b)
            t[b] = text.size() == 256 ? text[b].unicode() : static_cast<char16_t>(b);
        return t;
    }();
    return codes;
}

} // namespace

QString decode(QByteArrayView bytes) {
    const auto& t = table();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(t[static_cast<unsigned char>(bytes[i])]);
    return text;
}

QString decodeName(QByteArrayView field) {
    const qsizetype end = field.indexOf('\0');
    return decode(end < 0 ? field : field.first(end));
}

QByteArray encode(QStringView text) {
    // The reverse of the decoding table. Qt's encoder would put the control character SUB
    // (0x1A) for a character the code page lacks; the settings file gets a visible '?'.
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> h;
        for (int b = 0; b < 256; ++b)
            h.insert(table()[b], char(b));
        return h;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character beyond 16 bits, one '?'
        out.append(bytes.value(c.unicode(), '?'));
    }
    return out;
}

} // namespace windows1252
