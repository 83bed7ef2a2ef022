#include "save/Journal.h"

#include <algorithm>

namespace {

// Unsigned numbers in 7-bit groups, low group first, the high bit set on all but the last.
void putNumber(QByteArray& data, quint64 value) {
    while (value >= 0x80) {
        data.append(char(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    data.append(char(value));
}

quint64 takeNumber(const char*& at) {
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 byte = quint8(*at++);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
}

// Signed numbers with the sign in the lowest bit, so that small negative ones stay short.
void putSigned(QByteArray& data, qint64 value) {
    putNumber(data, (quint64(value) << 1) ^ quint64(value >> 63));
}

qint64 takeSigned(const char*& at) {
    const quint64 u = takeNumber(at);
    return qint64(u >> 1) ^ -qint64(u & 1);
}

// In place of a change's record kind: the change replaces the whole image.
constexpr quint8 WholeImage = 0xFF;

QByteArray takeBytes(const char*& at, qsizetype count) {
    QByteArray bytes(at, count);
    at += count;
    return bytes;
}

} // namespace

// A step: merge key, description (its number in the table), count of changes, then each
// change: kind, field, entry, offset (from the change before), width, bytes before, bytes
// after, shown values before and after.
void Journal::append(const Step& step) {
    starts_.push_back(data_.size());
    serials_.push_back(nextSerial_++);
    auto known = descriptionIndex_.constFind(step.description);
    if (known == descriptionIndex_.cend()) {
        int place = int(descriptions_.size());
        if (!freed_.empty()) {
            place = freed_.back();
            freed_.pop_back();
            descriptions_[place] = step.description;
        } else {
            descriptions_.append(step.description);
            uses_.push_back(0);
        }
        known = descriptionIndex_.insert(step.description, place);
    }
    ++uses_[size_t(*known)];
    putNumber(data_, step.mergeKey);
    putNumber(data_, quint64(*known));
    putNumber(data_, quint64(step.changes.size()));
    qint64 offset = 0;
    for (const Change& c : step.changes) {
        if (!c.field) { // the whole image: both sizes and both images
            data_.append(char(WholeImage));
            putNumber(data_, quint64(c.before.size()));
            putNumber(data_, quint64(c.after.size()));
            data_.append(c.before);
            data_.append(c.after);
            continue;
        }
        data_.append(char(c.kind));
        putNumber(data_, quint64(fields::indexInCatalogue(c.kind, c.field)));
        putNumber(data_, quint64(c.entry));
        putSigned(data_, c.offset - offset);
        offset = c.offset;
        putNumber(data_, quint64(c.before.size()));
        data_.append(c.before);
        data_.append(c.after);
        putSigned(data_, c.shownBefore);
        putSigned(data_, c.shownAfter);
    }
}

Journal::Step Journal::step(int i, Bytes bytes) const {
    const char* at = data_.constData() + starts_[i];
    Step s;
    s.mergeKey = quint32(takeNumber(at));
    s.description = descriptions_[qsizetype(takeNumber(at))];
    const qsizetype count = qsizetype(takeNumber(at));
    s.changes.reserve(count);
    qint64 offset = 0;
    for (qsizetype k = 0; k < count; ++k) {
        Change c;
        if (quint8(*at) == WholeImage) {
            ++at;
            const qsizetype before = qsizetype(takeNumber(at)), after = qsizetype(takeNumber(at));
            Change whole{fields::RecordKind::Kontor, -1, nullptr, 0, {}, {}, 0, 0};
            if (bytes == Bytes::With) {
                whole.before = takeBytes(at, before);
                whole.after = takeBytes(at, after);
            } else {
                at += before + after;
            }
            s.changes.append(std::move(whole));
            continue;
        }
        c.kind = fields::RecordKind(*at++);
        c.field = &fields::catalogue(c.kind)[qsizetype(takeNumber(at))];
        c.entry = int(takeNumber(at));
        offset += takeSigned(at);
        c.offset = qint32(offset);
        const qsizetype width = qsizetype(takeNumber(at));
        if (bytes == Bytes::With) {
            c.before = takeBytes(at, width);
            c.after = takeBytes(at, width);
        } else {
            at += 2 * width;
        }
        c.shownBefore = qint32(takeSigned(at));
        c.shownAfter = qint32(takeSigned(at));
        s.changes.append(std::move(c));
    }
    return s;
}

qsizetype Journal::descriptionNumber(int i) const {
    const char* at = data_.constData() + starts_[i];
    takeNumber(at); // the merge key
    return qsizetype(takeNumber(at));
}

QString Journal::description(int i) const {
    return descriptions_[descriptionNumber(i)];
}

quint32 Journal::mergeKey(int i) const {
    const char* at = data_.constData() + starts_[i];
    return quint32(takeNumber(at));
}

void Journal::truncate(int from) {
    if (from >= count()) return;
    if (from <= 0) { // a new history: nothing of the old one stays
        data_ = QByteArray();
        starts_ = {};
        serials_ = {};
        descriptions_.clear();
        uses_ = {};
        freed_ = {};
        descriptionIndex_.clear();
        return;
    }
    for (int i = from; i < count(); ++i) {
        const qsizetype place = descriptionNumber(i);
        if (--uses_[size_t(place)] > 0) continue;
        descriptionIndex_.remove(descriptions_[place]);
        descriptions_[place] = QString();
        freed_.push_back(int(place));
    }
    data_.truncate(starts_[from]);
    starts_.resize(from);
    serials_.resize(from);
}

void Journal::replaceLast(const Step& step) {
    truncate(count() - 1);
    append(step);
}

qsizetype Journal::memoryUse() const {
    // Each description: its text, its place in the list and its node in the index.
    constexpr qsizetype PerDescription = 128;
    qsizetype descriptions = descriptions_.size() * PerDescription;
    for (const QString& d : descriptions_)
        descriptions += d.capacity() * 2;
    descriptions += qsizetype((uses_.capacity() + freed_.capacity()) * sizeof(int));
    return sizeof(*this) + data_.capacity() + qsizetype(starts_.capacity() * sizeof(qsizetype)) +
           qsizetype(serials_.capacity() * sizeof(quint32)) + descriptions;
}

Journal::Step merged(const Journal::Step& earlier, const Journal::Step& later) {
    Journal::Step s{later.description, later.mergeKey, earlier.changes};
    // Where each field's change stands in s: a batch's step holds thousands.
    QHash<std::pair<qint32, const fields::Field*>, qsizetype> places;
    places.reserve(s.changes.size() + later.changes.size());
    for (qsizetype i = 0; i < s.changes.size(); ++i)
        places.insert({s.changes[i].offset, s.changes[i].field}, i);
    for (const Journal::Change& c : later.changes) {
        const auto place = places.constFind({c.offset, c.field});
        if (place == places.cend()) {
            places.insert({c.offset, c.field}, s.changes.size());
            s.changes.append(c);
            continue;
        }
        Journal::Change& same = s.changes[*place];
        same.after = c.after;
        same.shownAfter = c.shownAfter;
    }
    s.changes.removeIf([](const Journal::Change& c) { return c.before == c.after; });
    return s;
}
