/*
 * Answers which row shows a code from a sorted index of (code, row) pairs built once in the
 * constructor. Rows stay in the order given, so row numbers remain valid for callers, and only the
 * index is sorted. Name lookups walk the rows instead.
 */
#include "save/records/CodeTable.h"

#include <QStringList>
#include <algorithm>

TCodeTable::TCodeTable(QList<Row> rows, QString otherCodesName)
    : rows_(std::move(rows)), otherCodesName_(std::move(otherCodesName)) {
    // A dump reads every code of the largest save: by search, not by walking every row.
    for (int row = 0; row < rows_.size(); ++row)
        for (int code : rows_[row].shownCodes)
            rowsByCode_.append({code, row});
    // Pairs compare by code, then row, so a code shown by rows 5 and 2 has row 2 in front, the one
    // std::unique keeps.
    std::sort(rowsByCode_.begin(), rowsByCode_.end());
    // The first row that shows a code names it.
    const auto sameCode = [](const auto& a, const auto& b) { return a.first == b.first; };
    rowsByCode_.erase(std::unique(rowsByCode_.begin(), rowsByCode_.end(), sameCode),
                      rowsByCode_.end());
}

std::optional<int> TCodeTable::rowOf(int code) const {
    // Row 0 is the lowest row, so this pair never sorts behind an entry for the same code.
    const auto it = std::ranges::lower_bound(rowsByCode_, std::pair(code, 0));
    if (it == rowsByCode_.end() || it->first != code) return std::nullopt;
    return it->second;
}

std::optional<QString> TCodeTable::nameOf(int code) const {
    if (const std::optional<int> row = rowOf(code)) return rows_[*row].name;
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
