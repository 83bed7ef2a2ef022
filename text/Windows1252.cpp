#include "text/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace windows1252 {
namespace {

// The code page decoded once through Qt's codec: names are decoded a few bytes at a time, so
// a lookup table beats a codec call per name.
const std::array<char16_t, 256>& table() {
    static const std::array<char16_t, 256> codes = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        QStringDecoder decoder("windows-1252");
        const QString text = decoder.isValid() ? QString(decoder(all)) : QString();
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
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder(text);
}

} // namespace windows1252
