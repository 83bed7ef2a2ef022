#include "save/Journal.h"

#include <cstring>

namespace {

template <typename T> void put(QByteArray& data, T value) {
    data.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> T take(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

QByteArray takeBytes(const char*& at, int count) {
    QByteArray bytes(at, count);
    at += count;
    return bytes;
}

} // namespace

void Journal::append(const Step& step) {
    starts_.push_back(quint32(data_.size()));
    const QByteArray description = step.description.toUtf8();
    put<quint32>(data_, step.mergeKey);
    put<quint16>(data_, quint16(description.size()));
    data_.append(description);
    put<quint16>(data_, quint16(step.changes.size()));
    for (const Change& c : step.changes) {
        put<quint8>(data_, quint8(c.kind));
        put<quint8>(data_, quint8(fields::indexInCatalogue(c.kind, c.field)));
        put<qint32>(data_, c.entry);
        put<qint32>(data_, c.offset);
        put<quint8>(data_, quint8(c.before.size()));
        data_.append(c.before);
        data_.append(c.after);
        put<qint32>(data_, c.shownBefore);
        put<qint32>(data_, c.shownAfter);
    }
}

Journal::Step Journal::step(int i) const {
    const char* at = data_.constData() + starts_[i];
    Step s;
    s.mergeKey = take<quint32>(at);
    const quint16 length = take<quint16>(at);
    s.description = QString::fromUtf8(at, length);
    at += length;
    const quint16 count = take<quint16>(at);
    s.changes.reserve(count);
    for (int k = 0; k < count; ++k) {
        Change c;
        c.kind = fields::RecordKind(take<quint8>(at));
        c.field = &fields::catalogue(c.kind)[take<quint8>(at)];
        c.entry = take<qint32>(at);
        c.offset = take<qint32>(at);
        const int width = take<quint8>(at);
        c.before = takeBytes(at, width);
        c.after = takeBytes(at, width);
        c.shownBefore = take<qint32>(at);
        c.shownAfter = take<qint32>(at);
        s.changes.append(std::move(c));
    }
    return s;
}

QString Journal::description(int i) const {
    const char* at = data_.constData() + starts_[i] + sizeof(quint32);
    const quint16 length = take<quint16>(at);
    return QString::fromUtf8(at, length);
}

quint32 Journal::mergeKey(int i) const {
    const char* at = data_.constData() + starts_[i];
    return take<quint32>(at);
}

void Journal::truncate(int from) {
    if (from >= count()) return;
    data_.truncate(starts_[from]);
    starts_.resize(from);
    if (starts_.empty()) {
        data_ = QByteArray();
        starts_.shrink_to_fit();
    }
}

qsizetype Journal::memoryUse() const {
    return sizeof(*this) + data_.capacity() + qsizetype(starts_.capacity() * sizeof(quint32));
}

Journal::Step merged(const Journal::Step& earlier, const Journal::Step& later) {
    Journal::Step s{later.description, later.mergeKey, earlier.changes};
    for (const Journal::Change& c : later.changes) {
        const auto same = std::find_if(s.changes.begin(), s.changes.end(), [&](const auto& e) {
            return e.offset == c.offset && e.field == c.field;
        });
        if (same == s.changes.end()) {
            s.changes.append(c);
            continue;
        }
        same->after = c.after;
        same->shownAfter = c.shownAfter;
    }
    s.changes.removeIf([](const Journal::Change& c) { return c.before == c.after; });
    return s;
}
