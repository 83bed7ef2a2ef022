#pragma once

#include "save/check/SaveCheck.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

// The check of the save, checkSave() as haventide-cli check runs it, as a table for Edit ▸
// Check…: the findings, then the notes, one row each, of kind, record, field and finding. The
// rows are facts of the check: a row shows what the check found when it was made, not what the
// document holds when the row is painted.
//
// While followed (setFollowing), the rows follow the document. A step's stores make the
// findings and notes of the records they stored into anew, once the step's notices have all
// come (a zero timer: within the same turn of the event loop, or at once by settle()); a load,
// a reload, a replaced image or its undo check the whole save anew. So do the rare stores
// whose effect reaches past their record's fields: a store into bytes that hold or held a
// section's marker (a name's finding hangs on where the first marker stands), and one into
// bytes that also belong to a record of another kind (a list cut short runs over the sections
// after it); and a step that stores into a third of the save's records or more, for which the
// whole check is the quicker. Not followed, the rows are left as they are and checked anew when
// following starts again.
class CheckResults : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KindColumn, RecordColumn, FieldColumn, FindingColumn, Columns };
    enum Role { NoteRole = Qt::UserRole }; // true for a note's row

    explicit CheckResults(const SaveDocument& document, QObject* parent = nullptr);
    ~CheckResults() override;

    // Following, rows that are not up to date are made at once.
    void setFollowing(bool following);
    bool isFollowing() const { return following_; }
    // What the document told and the rows do not show yet, taken in now (while followed).
    void settle();
    // The rows show the save as the document holds it: nothing told is still to be taken in.
    bool isUpToDate() const { return !wholeDue_ && changed_.empty(); }

    int findingCount() const { return int(findings_.size()); }
    int noteCount() const { return int(notes_.size()); }
    const Finding* finding(int row) const;
    bool isNote(int row) const { return row >= findingCount() && row < rowCount(); }
    // What a row is about: its record, as the document numbers its entries (players 0 to 3),
    // and field; for a list or a missing section the kind whose page shows it, entry -1.
    struct Target {
        fields::RecordKind kind;
        int entry;
        const fields::Field* field;
    };
    std::optional<Target> target(int row) const;
    // The count above the rows: "48,012 findings and 1,204 notes".
    QString summary() const;
    // How many times the whole save was checked: for the tests, which tell a step followed
    // record by record from one that checked it all.
    int wholeChecks() const { return wholeChecks_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The counts may be others: the summary is to be shown anew.
    void summaryChanged();

private:
    using Record = std::pair<fields::RecordKind, int>; // kind and entry
    // The findings and notes of one record's fields, as they are now.
    struct Block {
        Record record;
        CheckReport found;
        std::pair<qsizetype, qsizetype> rows[2]; // its rows before, of the findings and notes
    };

    QString cellText(const Finding& f, bool note, int column) const;
    void wholeChanged();
    void recordChanged(fields::RecordKind kind, int entry);
    void follow();
    void checkAll();
    // False where the stores into `r` may change more than the fields' own findings.
    bool followedByItsFields(fields::RecordKind kind, const TSaveRecord& r) const;
    bool sharedWithAnother(fields::RecordKind kind, qint64 from, qint64 to) const;
    // The block's rows of `list` (the findings or the notes), which begins at row `offset` of
    // the table, made those it found.
    void replaceRows(QList<Finding>& list, int offset, const Block& block, bool notes);

    const SaveDocument& document_;
    QList<Finding> findings_, notes_;
    // Where each marker of sections::All first stood when the whole save was last checked.
    std::array<std::optional<qint32>, std::size(sections::All)> firstMarkers_{};
    // The rows are in the order of their places (kind, part, entry, field): a record's rows
    // can be found and made anew. A check whose order is another is always made whole.
    bool inOrder_ = false;
    bool following_ = false;
    bool wholeDue_ = true;
    std::vector<Record> changed_; // told since the rows were made
    QTimer* followSoon_;
    int wholeChecks_ = 0;
};
