#include "save/CodeTable.h"

#include <QStringList>

std::optional<QString> TCodeTable::nameOf(int code) const {
    for (const Row& row : rows_)
        if (row.shownCodes.contains(code)) return row.name;
    if (!otherCodesName_.isEmpty()) return otherCodesName_;
    return std::nullopt;
}

std::optional<int> TCodeTable::rowNamed(QStringView name) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].name == name) return i;
    return std::nullopt;
}

QStringList TCodeTable::names() const {
    QStringList names;
    for (const Row& row : rows_)
        names.append(row.name);
    return names;
}
