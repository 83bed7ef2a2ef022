#include "save/history/HistoryModel.h"

#include <algorithm>

const QString HistoryModel::LoadedText = QStringLiteral("The file as loaded");
const QString HistoryModel::SavedMark = QStringLiteral(" (saved)");

HistoryModel::HistoryModel(SaveDocument& document, QObject* parent)
    : QAbstractListModel(parent), document_(document), rows_(documentRows()) {
    connect(&document_, &SaveDocument::historyChanged, this, &HistoryModel::follow);
    connect(&document_, &SaveDocument::modifiedChanged, this, &HistoryModel::follow);
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int HistoryModel::documentRows() const {
    return document_.isLoaded() ? document_.journal().count() + 1 : 0;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // The document tells its change before the rows follow it.
    if (!index.isValid() || row >= std::min(rows_, documentRows())) return {};
    const bool saved = row == document_.cleanPosition();
    switch (role) {
    case Qt::DisplayRole:
        return (row == 0 ? LoadedText : document_.journal().description(row - 1)) +
               (saved ? SavedMark : QString());
    case CurrentRole:
        return row == document_.position();
    case SavedRole:
        return saved;
    case UndoneRole:
        return row > document_.position();
    default:
        return {};
    }
}

void HistoryModel::choose(int row) {
    while (row < document_.position() && document_.undo()) {
    }
    while (row > document_.position() && document_.redo()) {
    }
}

void HistoryModel::follow() {
    const int rows = documentRows();
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    // A merged step takes a new description, an undo or a save moves a mark: every row may
    // read differently; the view repaints only the rows it shows.
    if (rows > 0) emit dataChanged(index(0), index(rows - 1));
}
