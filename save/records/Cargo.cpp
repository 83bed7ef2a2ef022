/*
 * Translates between goods codes, names and picker rows by walking one table, whose row numbers
 * are also the positions in names().
 */
#include "save/records/Cargo.h"

#include <QStringList>

namespace cargo {

QStringList names() {
    QStringList l;
    for (const Cargo& c : Table)
        l.append(QString::fromUtf8(c.name));
    return l;
}

std::optional<int> CargoRow(quint16 code) {
    for (int row = 0; row < int(Table.size()); ++row)
        if (Table[row].code == code) return row;
    return std::nullopt;
}

QString CargoName(quint16 code) {
    if (const std::optional<int> row = CargoRow(code)) return QString::fromUtf8(Table[*row].name);
    return QStringLiteral("? ") + QString::number(code);
}

std::optional<quint16> CargoCode(QStringView text) {
    // The names decoded once: a store looks up all eight cargo places.
    static const QStringList all = names();
    const qsizetype row = all.indexOf(text);
    if (row < 0) return std::nullopt;
    // Row n of names() is row n of Table: "Infanterist" at 6 gives 0x26AF, and "-empty-" gives a
    // found code of 0, not none.
    return Table[row].code;
}

} // namespace cargo
