#pragma once

#include "save/find/RecordSearch.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The results of Edit ▸ Find as a table: one row per record found, its kind, its label and
// where the text stands, the field's key and its value as the page shows it ("label" and the
// label where the label holds it). Every cell is read from the document when asked for. The
// rows follow the document: an edit keeps them true record by record, a load, a reload or a
// replaced image finds them anew. At most MostShown rows are listed, the first in the order
// of the kinds and their pickers; summary() tells how many more were found.
class FindResults : public QAbstractTableModel {
    Q_OBJECT
public:
    using Found = RecordSearch::Found;
    enum Column { KindColumn, LabelColumn, FieldColumn, ValueColumn, Columns };
    static constexpr int MostShown = 500;
    static const QString LabelKey; // the field column of a label that holds the text

    explicit FindResults(const SaveDocument& document, QObject* parent = nullptr);

    // Finds the records that contain `text` anew.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Every record found, also those past the rows listed.
    int total() const { return int(found_.size()); }
    std::optional<Found> found(int row) const;
    // The line under the rows: how many were found, and how many more than are listed.
    QString summary() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString cellText(const Found& found, int column) const;
    void findAgain();
    // The document stored into one record: its row kept, changed, added or dropped.
    void follow(fields::RecordKind kind, int entry);

    const SaveDocument& document_;
    RecordSearch search_;
    QString text_;
    std::vector<Found> found_;
};
