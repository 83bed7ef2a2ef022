#pragma once

#include "save/SaveDocument.h"

#include <QAbstractListModel>

// The history of a document as a list: the first row is the file as it was loaded, each
// further row one step of the journal with what the user did. The row of the document's
// position is the current one; the row whose bytes the file on disk holds is marked as saved;
// the rows after the current one are undone and can be redone. Choosing a row undoes or
// redoes the steps up to it.
class HistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CurrentRole = Qt::UserRole, // bool: the document stands at this row
        SavedRole,                  // bool: the file on disk holds this row's bytes
        UndoneRole,                 // bool: a step after the current one, to be redone
    };
    static const QString LoadedText; // the first row's description
    static const QString SavedMark;  // after the description of the saved row

    explicit HistoryModel(SaveDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int currentRow() const { return document_.position(); }
    // Undoes or redoes one step at a time until the document stands at `row`.
    void choose(int row);

private:
    int documentRows() const;
    void follow(); // the rows after any change of the history or of the saved position

    SaveDocument& document_;
    int rows_ = 0; // as the views know them
};
