#include "save/Cargo.h"

#include <QStringList>

namespace cargo {

QStringList names() {
    QStringList l;
    for (const Cargo& c : Table)
        l.append(QString::fromUtf8(c.name));
    return l;
}

QString CargoName(quint16 code) {
    for (const Cargo& c : Table)
        if (c.code == code)
            return QString::fromUtf8(c.name);
    return QStringLiteral("? ") + QString::number(code);
}

std::optional<quint16> CargoCode(QStringView text) {
    for (const Cargo& c : Table)
        if (text == QString::fromUtf8(c.name))
            return c.code;
    return std::nullopt;
}

} // namespace cargo
