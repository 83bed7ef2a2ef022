#include "save/index/SectionIndex.h"

#include "save/index/Sections.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <functional>

using namespace sections;

namespace {

// The label of a yard or castle: its first two bytes in hexadecimal, "0A 1F HEX" or "0A1F HEX".
// Made by hand: a formatted print for every record was the most of a scan's time.
QString hexLabel(quint8 first, quint8 second, bool spaced) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char text[] = {Digits[first >> 4], Digits[first & 15], ' ', Digits[second >> 4],
                         Digits[second & 15]};
    QString label;
    label.reserve(9);
    label.append(QLatin1StringView(text, 2));
    if (spaced) label.append(u' ');
    label.append(QLatin1StringView(text + 3, 2));
    label.append(QLatin1StringView(" HEX"));
    return label;
}

} // namespace

std::optional<qint32> TSectionIndex::FindMarker(QByteArrayView letters) const {
    // Skipping by the marker's length: the later sections of a large save lie megabytes in,
    // and a byte-by-byte search for each marker was half of what a command of the command
    // line took on the largest save.
    const QByteArrayView bytes(image_.bytes());
    if (letters.isEmpty()) return 0;
    const auto found =
        std::search(bytes.begin(), bytes.end(),
                    std::boyer_moore_horspool_searcher(letters.begin(), letters.end()));
    if (found == bytes.end()) return std::nullopt;
    return static_cast<qint32>(found - bytes.begin());
}

std::optional<qint32> TSectionIndex::findSection(QByteArrayView marker) {
    const auto at = FindMarker(marker);
    for (size_t id = 0; id < found_.size(); ++id)
        if (All[id].marker == marker) found_[id] = {true, at};
    const QString name = QString::fromLatin1(marker);
    missing_.removeAll(name);
    if (!at) missing_.append(name);
    return at;
}

QStringList TSectionIndex::missingSections() const {
    QStringList inOrder;
    for (const Section& section : All)
        if (missing_.contains(QString::fromLatin1(section.marker)))
            inOrder.append(QString::fromLatin1(section.marker));
    return inOrder;
}

bool TSectionIndex::foundNoSection() const {
    return missingSections().size() == qsizetype(std::size(All));
}

bool TSectionIndex::holds(qint32 offset, QByteArrayView letters) const {
    return image_.contains(offset, letters.size()) &&
           QByteArrayView(image_.bytes()).sliced(offset, letters.size()) == letters;
}

QString TSectionIndex::NameLabel(qint32 offset) const {
    const qint64 end = std::min<qint64>(qint64(offset) + NameSize, image_.length());
    if (offset < 0 || end <= offset) return {};
    return windows1252::decodeName(QByteArrayView(image_.bytes()).sliced(offset, end - offset));
}

QString TSectionIndex::CastleLabel(qint32 offset) const {
    return hexLabel(image_.readByte(offset), image_.readByte(offset + 1), false);
}

QString TSectionIndex::YardLabel(qint32 offset) const {
    return hexLabel(image_.readByte(offset), image_.readByte(offset + 1), true);
}

void TSectionIndex::fill(Picker picker, std::optional<qint32> first, qint32 stride,
                         QStringList labels) {
    List& l = list(picker);
    l.labels = std::move(labels);
    l.first = l.labels.isEmpty() ? std::nullopt : first;
    l.stride = stride;
    l.current.reset();
    l.currentEntry.reset();
    l.notes = {};
}

qint64 TSectionIndex::nextSectionAfter(qint32 marker, qint64 before) const {
    // Only up to `before` (and a marker's length beyond): searching the whole image for six
    // markers would cost as much as all the other scans together.
    const qint64 from = qint64(marker) + 1;
    const qint64 to = std::min<qint64>(image_.length(), before + Castle.marker.size());
    qint64 end = image_.length();
    if (to <= from) return end;
    const QByteArrayView window = QByteArrayView(image_.bytes()).sliced(from, to - from);
    for (const Section& other : All) {
        const qsizetype at = window.indexOf(other.marker);
        if (at >= 0) end = std::min<qint64>(end, from + at);
    }
    return end;
}

void TSectionIndex::scanAll() {
    ScanKontors();
    ScanShips();
    ScanPlayers();
    ScanShipyards();
    ScanCastles();
    layout_ = listlayout::check(*this, image_);
    // A list whose layout is not recognised offers only the records before the next section:
    // those behind it are another section's bytes.
    for (const Picker picker : {Picker::Kontor, Picker::Ship, Picker::Yard, Picker::Castle}) {
        QStringList& labels = list(picker).labels;
        const int kept = layout_.of(listlayout::Kind(static_cast<int>(picker))).records;
        if (kept < labels.size()) labels.resize(kept);
        if (labels.isEmpty()) list(picker).first.reset();
    }
}

void TSectionIndex::takeScans(const TSectionIndex& other) {
    lists_ = other.lists_;
    playerMarker_ = other.playerMarker_;
    missing_ = other.missing_;
    found_ = other.found_;
    layout_ = other.layout_;
}

qint32 TSectionIndex::recordSize(Picker picker) {
    switch (picker) {
    case Picker::Kontor:
        return Kontor.recordSize;
    case Picker::Ship:
        return Ship.recordSize;
    case Picker::Yard:
        return Yard.recordSize;
    case Picker::Castle:
        return Castle.recordSize;
    }
    return 0;
}

void TSectionIndex::ScanKontors() {
    missing_.clear();
    const auto kontorMarker = findSection(Kontor.marker);
    const auto stadt = findSection(Town.marker);
    if (!kontorMarker || !stadt) {
        fill(Picker::Kontor, std::nullopt, Kontor.recordSize, {});
        return;
    }

    // The towns give the labels and the length of the list, which ends at the first town
    // after the first whose flag is neither 0x80 nor 0x40, or at the last town name inside
    // the file. Entry i is kontor record i, so a town is offered only if its kontor record
    // lies before the file's end and before the next section header after KONTOR.
    const auto townName = [&](qint64 i) {
        return qint64(*stadt) + HeaderSize + TownName + qint64(Town.recordSize) * i;
    };
    const auto listed = [&](qint64 i) {
        if (!image_.contains(townName(i), NameSize)) return false;
        if (i == 0) return true; // the first town is listed whatever its flag
        const quint8 flag = image_.readByte(townName(i) - (TownName - TownFlag));
        return flag == TownFlagListed[0] || flag == TownFlagListed[1];
    };
    qint64 towns = 0;
    while (listed(towns))
        ++towns;

    const qint32 firstKontor = *kontorMarker + HeaderSize;
    const qint64 kontorsEnd =
        nextSectionAfter(*kontorMarker, firstKontor + qint64(Kontor.recordSize) * towns);
    QStringList labels;
    for (qint64 i = 0; i < towns && firstKontor + qint64(Kontor.recordSize) * (i + 1) <= kontorsEnd;
         ++i)
        labels.append(NameLabel(townName(i)));
    const int offered = int(labels.size());
    fill(Picker::Kontor, firstKontor, Kontor.recordSize, std::move(labels));
    choose(Picker::Kontor, 0);
    list(Picker::Kontor).notes = {!image_.contains(townName(towns), NameSize), int(towns) - offered,
                                  townName(towns) - TownName, kontorsEnd};
}

void TSectionIndex::scanMarkedList(Picker picker, const Section& section, QByteArrayView end,
                                   RecordLabel label) {
    const auto marker = findSection(section.marker);
    if (!marker) {
        fill(picker, std::nullopt, section.recordSize, {});
        return;
    }
    const qint32 first = *marker + HeaderSize;
    QStringList labels;
    qint64 p = first;
    for (; image_.contains(p, section.recordSize) && !holds(qint32(p), end);
         p += section.recordSize)
        labels.append((this->*label)(qint32(p)));
    fill(picker, first, section.recordSize, std::move(labels));
    list(picker).notes.cutShort = !image_.contains(p, section.recordSize);
    list(picker).notes.walkEnd = p;
}

void TSectionIndex::ScanShips() {
    scanMarkedList(Picker::Ship, Ship, AfterShips, &TSectionIndex::NameLabel);
}

void TSectionIndex::ScanPlayers() {
    playerMarker_ = findSection(Player.marker);
    if (playerMarker_ && !playerRecord(PlayerCount - 1)) {
        const QString name = QString::fromLatin1(Player.marker);
        if (!missing_.contains(name)) missing_.append(name);
    }
}

std::optional<qint32> TSectionIndex::playerRecord(int k) const {
    if (!playerMarker_ || k < 0 || k >= PlayerCount) return std::nullopt;
    const qint64 first = qint64(*playerMarker_) + HeaderSize;
    if (!image_.contains(first, qint64(Player.recordSize) * PlayerCount)) return std::nullopt;
    return static_cast<qint32>(first + qint64(Player.recordSize) * k);
}

void TSectionIndex::ScanShipyards() {
    const auto werft = findSection(Yard.marker);
    auto isYard = [this](qint64 p) {
        return image_.contains(p, Yard.recordSize) &&
               image_.readByte(p + YardMarkBytes) == YardMark &&
               image_.readByte(p + YardMarkBytes + 1) == YardMark;
    };
    QStringList labels;
    std::optional<qint32> first;
    qint64 p = 0;
    if (werft && isYard(qint64(*werft) + HeaderSize)) {
        first = *werft + HeaderSize;
        for (p = *first; isYard(p); p += Yard.recordSize)
            labels.append(YardLabel(qint32(p)));
    }
    fill(Picker::Yard, first, Yard.recordSize, std::move(labels));
    list(Picker::Yard).notes.cutShort = first && !image_.contains(p, Yard.recordSize);
    list(Picker::Yard).notes.walkEnd = first ? p : -1;
}

void TSectionIndex::ScanCastles() {
    scanMarkedList(Picker::Castle, Castle, AfterCastles, &TSectionIndex::CastleLabel);
}

std::optional<qint32> TSectionIndex::recordOfEntry(Picker picker, int entry) const {
    const List& l = list(picker);
    if (!l.first || entry < 0 || entry >= l.labels.size()) return std::nullopt;
    return *l.first + l.stride * entry;
}

bool TSectionIndex::choose(Picker picker, int entry) {
    const auto record = recordOfEntry(picker, entry);
    if (!record) return false;
    list(picker).current = record;
    list(picker).currentEntry = entry;
    return true;
}
