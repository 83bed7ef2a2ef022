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
        if (c.code == code) return QString::fromUtf8(c.name);
    return QStringLiteral("? ") + QString::number(code);
}

std::optional<quint16> CargoCode(QStringView text) {
    // The names decoded once: a store looks up all eight cargo places.
    static const QStringList all = names();
    const qsizetype row = all.indexOf(text);
    if (row < 0) return std::nullopt;
    return Table[row].code;
}

} // namespace cargo
