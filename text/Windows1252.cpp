#include "text/Windows1252.h"

#include <array>
#include <memory>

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
    // The reverse of the decoding table, one byte for every 16-bit character. Qt's encoder would
    // put the control character SUB (0x1A) for a character the code page lacks; the settings
    // file gets a visible '?'. A whole GAME.DAT is encoded character by character, so a lookup
    // is one read of this table.
    static const auto bytes = [] {
        auto reverse = std::make_unique<std::array<char, 0x10000>>();
        reverse->fill('?');
        for (int b = 0; b < 256; ++b)
            (*reverse)[table()[b]] = char(b);
        return reverse;
    }();
    const char* const byteOf = bytes->data();
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    QByteArray out(size, Qt::Uninitialized);
    char* at = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1]))
            ++i; // one character beyond 16 bits, one '?': no surrogate is in the table
        *at++ = byteOf[c];
    }
    out.truncate(at - out.data());
    return out;
}

} // namespace windows1252
