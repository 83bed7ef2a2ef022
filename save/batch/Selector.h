#pragma once

#include "save/batch/Wildcard.h"
#include "save/diff/Entries.h"
#include "save/records/Fields.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// Which records of a kind an assignment names, written between its brackets:
//   7  "7"  Nordhafen       one record, by its number or its label (in double quotes where
//                           it reads as a number or holds = ! < > , or -)
//   *                       every record of the kind
//   3-9  1,4,7  1-3,8       numbers: ranges and lists
//   owner=Pirat&cannons<10  filters FIELD OP VALUE, joined by & (all must hold); OP one of
//                           = != < > <= >=; FIELD a key of the kind, label or entry; * and ?
//                           are wildcards in = and != on texts (labels and a table's names),
//                           whose case is ignored.
namespace batch {

// The records of one kind as selectors look them up: in their order (rising numbers), and by
// label, the index made when a label is first looked up.
class KindRecords {
public:
    explicit KindRecords(std::vector<Entry> all) : all_(std::move(all)) {}
    const std::vector<Entry>& all() const { return all_; }
    // The places in all() of the records with this label.
    const QList<qsizetype>& withLabel(const QString& label) const;

private:
    std::vector<Entry> all_;
    mutable std::optional<QHash<QString, QList<qsizetype>>> byLabel_;
};

class Selector {
public:
    // The selector of `text` for records of `kind`, or nothing with `why` set.
    static std::optional<Selector> parse(fields::RecordKind kind, const QString& text,
                                         QString* why);
    // One record by its number (from 1), as JSON names it.
    static Selector number(fields::RecordKind kind, int number);
    static Selector label(fields::RecordKind kind, const QString& label);

    // The records of the kind that it names. A number or a label that names no record, or a
    // label that names several, is an error (`why` set, nothing returned); a range, a list, *
    // or a filter that matches none gives none.
    std::optional<std::vector<const Entry*>> select(const KindRecords& records, QString* why) const;
    // Whether a filter's conditions hold for the record: what `expect` checks too.
    bool holds(const Entry& e) const;

    enum class Compare { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
    struct Condition {
        enum class Subject { Label, Entry, Field } subject;
        const fields::Field* field = nullptr;
        Compare compare;
        qint64 number = 0; // a number, a code or 0 / 1 to compare with
        Wildcard pattern;  // = and != on a text: the label or the table's name
        bool byName = false;
    };
    // A condition FIELD OP VALUE of `kind`, or nothing with `why` set.
    static std::optional<Condition> condition(fields::RecordKind kind, const QString& key,
                                              Compare compare, const QString& value, QString* why);
    static Selector filter(fields::RecordKind kind, QList<Condition> conditions);

private:
    explicit Selector(fields::RecordKind kind) : kind_(kind) {}

    enum class Form { All, Numbers, Label, Filter };
    fields::RecordKind kind_;
    Form form_ = Form::All;
    QList<std::pair<int, int>> ranges_; // numbers from..to
    QString label_;
    QList<Condition> conditions_;
};

} // namespace batch
