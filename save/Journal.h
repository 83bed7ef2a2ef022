#pragma once

#include "save/records/Fields.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The steps of a save's history: for each, what the user did and, for every field whose bytes
// the step changed, where they lie and the bytes before and after. The steps are packed one
// after another into one buffer, numbers in as few bytes as they need, and a description that
// many steps share (every Enter in one town) is kept once, so that a long session's history
// stays small. A description is kept only while a step has it: one that the dropped steps
// alone had is freed, and its place in the table taken by the next new one, so that a scroll
// bar's step, dropped and appended anew at each position it passes, keeps one description.
class Journal {
public:
    // A field's bytes as one step changed them; or, with no field, the whole image replaced
    // (a version of the save restored): `before` and `after` are all of its bytes, of any sizes.
    struct Change {
        fields::RecordKind kind;
        int entry;
        const fields::Field* field;
        qint32 offset; // in the image
        QByteArray before, after;
        qint32 shownBefore, shownAfter; // the field's value as its page shows it

        bool operator==(const Change&) const = default;
    };
    struct Step {
        QString description;
        quint32 mergeKey = 0;
        QList<Change> changes;
    };

    // With Bytes::Without a step's changes come without their bytes: for what reads only the
    // fields and the values shown.
    enum class Bytes { With, Without };

    int count() const { return int(starts_.size()); }
    Step step(int i, Bytes bytes = Bytes::With) const;
    QString description(int i) const;
    quint32 mergeKey(int i) const;
    // A number no other step of this journal had before: a step appended, or put in the place
    // of the last, gets a new one. What kept a step's number knows it is still that step.
    quint32 serial(int i) const { return serials_[size_t(i)]; }

    void append(const Step& step);
    // Drops step `from` and every step after it, and the descriptions only they had.
    void truncate(int from);
    // The last step replaced by `step` (a scroll bar's step merged with its next position).
    void replaceLast(const Step& step);
    void clear() { truncate(0); }
    // The bytes the journal holds, its buffers included.
    qsizetype memoryUse() const;

    // The descriptions kept, for the tests: each is had by at least one step.
    qsizetype descriptionCount() const { return descriptionIndex_.size(); }

private:
    // The number of step i's description in the table.
    qsizetype descriptionNumber(int i) const;

    QByteArray data_;
    std::vector<qsizetype> starts_; // where each step begins in data_
    std::vector<quint32> serials_;
    quint32 nextSerial_ = 0;
    QStringList descriptions_; // a freed place holds a null string
    std::vector<int> uses_;    // how many steps have each description
    std::vector<int> freed_;   // places of descriptions_ that no step has
    QHash<QString, int> descriptionIndex_;
};

// `earlier` followed by `later` as one step: each field's bytes from before the first to after
// the last, without the fields that end as they began. The description is the later one's.
Journal::Step merged(const Journal::Step& earlier, const Journal::Step& later);
