#include "save/unsaved/UnsavedWork.h"

#include "save/files/AtomicWrite.h"
#include "save/files/FileStamp.h"
#include "save/files/RealFile.h"
#include "save/files/RegularFile.h"
#include "save/files/UserData.h"

#include <QDataStream>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QtEndian>

namespace unsaved {

namespace {

// The file: this line, then records, each its payload's length (4 bytes), the payload's
// checksum (2 bytes, CRC-16 of ISO 3309) and the payload, whose first byte tells its kind.
constexpr char Magic[] = "haventide unsaved work 1\n";
constexpr qsizetype MagicSize = sizeof(Magic) - 1;
constexpr qsizetype RecordHead = 6;
constexpr qint64 MostBytes = 64 * 1024 * 1024;

enum Kind : quint8 { Header = 'H', Word = 'W', Step = 'S', Position = 'P' };

QByteArray record(const QByteArray& payload) {
    QByteArray out;
    out.reserve(RecordHead + payload.size());
    out.resize(RecordHead);
    qToLittleEndian(quint32(payload.size()), out.data());
    qToLittleEndian(qChecksum(payload), out.data() + 4);
    out.append(payload);
    return out;
}

template <typename Write> QByteArray payloadOf(Kind kind, Write write) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint8(kind);
    write(out);
    return payload;
}

// A number in the byte order of the records' streams.
template <typename Number> void put(QByteArray& out, Number n) {
    const qsizetype at = out.size();
    out.resize(at + qsizetype(sizeof(Number)));
    qToLittleEndian(n, out.data() + at);
}

QByteArray headerRecord(const UnsavedWork& w) {
    return record(payloadOf(Header, [&](QDataStream& out) {
        out << w.savePath << qint64(w.fileSize)
            << qint64(w.fileModified.isValid() ? w.fileModified.toMSecsSinceEpoch() : -1)
            << w.fileHash;
    }));
}

QByteArray positionRecord(int position) {
    return record(payloadOf(Position, [&](QDataStream& out) { out << quint32(position); }));
}

// Reads the records one by one into a work, checking each against what came before it.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    Reading run() {
        if (!bytes_.startsWith(QByteArrayView(Magic, MagicSize)))
            return {std::nullopt, QStringLiteral("is no file of unsaved work")};
        for (qsizetype at = MagicSize; at < bytes_.size();) {
            if (bytes_.size() - at < RecordHead) break; // cut short while written
            const quint32 length = qFromLittleEndian<quint32>(bytes_.constData() + at);
            const quint16 sum = qFromLittleEndian<quint16>(bytes_.constData() + at + 4);
            if (qint64(length) > bytes_.size() - at - RecordHead) break; // cut short
            const QByteArray payload = bytes_.mid(at + RecordHead, length);
            if (qChecksum(payload) != sum) return damaged("a record's checksum is wrong");
            if (const QString why = take(payload); !why.isEmpty()) return damaged(why);
            at += RecordHead + length;
        }
        if (!work_) return damaged("it has no header");
        return {std::move(work_), {}};
    }

private:
    static Reading damaged(const QString& why) {
        return {std::nullopt, QStringLiteral("is damaged: ") + why};
    }

    QString take(const QByteArray& payload) {
        QDataStream in(payload);
        in.setByteOrder(QDataStream::LittleEndian);
        quint8 kind = 0;
        in >> kind;
        if (!work_ && kind != Header) return QStringLiteral("it does not begin with a header");
        QString why;
        switch (kind) {
        case Header:
            why = work_ ? QStringLiteral("a second header") : header(in);
            break;
        case Word: {
            QString text;
            in >> text;
            words_.append(text);
            break;
        }
        case Step:
            why = step(in);
            break;
        case Position:
            why = position(in);
            break;
        default:
            return QStringLiteral("a record of unknown kind");
        }
        if (why.isEmpty() && (in.status() != QDataStream::Ok || !in.atEnd()))
            return QStringLiteral("a record does not have its length");
        return why;
    }

    QString header(QDataStream& in) {
        UnsavedWork w;
        qint64 size = 0, modified = 0;
        in >> w.savePath >> size >> modified >> w.fileHash;
        w.fileSize = size;
        if (modified >= 0) w.fileModified = QDateTime::fromMSecsSinceEpoch(modified, Qt::UTC);
        work_ = std::move(w);
        return {};
    }

    std::optional<QString> wordAt(QDataStream& in) {
        quint32 n = 0;
        in >> n;
        if (n >= quint32(words_.size())) return std::nullopt;
        return words_[n];
    }

    QString step(QDataStream& in) {
        quint32 index = 0, count = 0;
        in >> index;
        const std::optional<QString> description = wordAt(in);
        in >> count;
        if (index > quint32(work_->steps.size()) || !description || in.status() != QDataStream::Ok)
            return QStringLiteral("a step out of its place");
        StepStores s{*description, {}};
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            StepStores::Store store;
            quint8 kind = 0;
            quint32 entry = 0;
            in >> kind >> entry;
            const std::optional<QString> label = wordAt(in), key = wordAt(in);
            in >> store.before >> store.after;
            if (kind > quint8(fields::RecordKind::Player) || !label || !key ||
                !fields::findField(fields::RecordKind(kind), *key))
                return QStringLiteral("a store into no field of the editor");
            store.kind = fields::RecordKind(kind);
            store.entry = int(entry);
            store.label = *label;
            store.key = *key;
            s.stores.append(std::move(store));
        }
        work_->steps.resize(index);
        work_->steps.append(std::move(s));
        work_->position = int(index) + 1;
        return {};
    }

    QString position(QDataStream& in) {
        quint32 p = 0;
        in >> p;
        if (p > quint32(work_->steps.size())) return QStringLiteral("a position beyond its steps");
        work_->position = int(p);
        return {};
    }

    const QByteArray& bytes_;
    std::optional<UnsavedWork> work_;
    QStringList words_;
};

} // namespace

QString folder() {
    return userdata::folder(QStringLiteral("unsaved"));
}

QString fileFor(const QString& realSavePath) {
    return folder() + u'/' + userdata::nameFor(realSavePath) + QStringLiteral(".unsaved");
}

Reading readWork(const QByteArray& bytes) {
    return Reader(bytes).run();
}

Pending pending(const QString& savePath) {
    const RealFile real = realFile(savePath);
    if (real.path.isEmpty()) return {};
    const QString path = fileFor(real.path);
    QFile file;
    switch (openRegularFile(file, path, QIODevice::ReadOnly, Links::Refuse)) {
    case OpenProblem::None:
        break;
    case OpenProblem::Missing:
        return {};
    default:
        return {std::nullopt, QStringLiteral("%1 is no regular file of the user's").arg(path)};
    }
    const CappedRead read = readCapped(file, MostBytes);
    if (read.status != CappedRead::Status::Read)
        return {std::nullopt, QStringLiteral("%1 cannot be read").arg(path)};
    Reading r = readWork(read.bytes);
    if (!r.work) return {std::nullopt, path + u' ' + r.problem};
    if (r.work->savePath != real.path)
        return {std::nullopt, QStringLiteral("%1 is kept for another save").arg(path)};
    r.work->when = QFileInfo(path).lastModified();
    return {std::move(r.work), {}};
}

void discard(const QString& savePath) {
    const RealFile real = realFile(savePath);
    if (!real.path.isEmpty()) QFile::remove(fileFor(real.path));
}

Store::Store(QString realSavePath) : savePath_(std::move(realSavePath)) {}

const QString& Store::path() {
    if (path_.isEmpty()) path_ = fileFor(savePath_);
    return path_;
}

bool Store::rewrite(const UnsavedWork& work) {
    file_.close();
    forgetWords();
    QByteArray bytes = QByteArray(Magic, MagicSize) + headerRecord(work);
    for (qsizetype i = 0; i < work.steps.size(); ++i)
        bytes += stepRecord(int(i), work.steps[i]);
    if (work.position != work.steps.size()) bytes += positionRecord(work.position);
    // The temporary file of the one writer is made for its user alone (0600) and keeps that:
    // no traits are given. A link at the name is replaced, not followed.
    if (!userdata::ensurePrivateFolder(folder()) ||
        AtomicWrite{path(), bytes, std::nullopt, false, {}}.run() != AtomicWrite::Outcome::Written)
        return false;
    // Opened anew without following a link: a link put in its place since is not written to.
    if (openRegularFile(file_, path(), QIODevice::ReadWrite, Links::Refuse) != OpenProblem::None ||
        !file_.seek(file_.size()))
        return false;
    size_ = file_.size();
    return true;
}

void Store::forgetWords() {
    words_.clear();
    recentWords_ = {};
}

bool Store::appendStep(int index, const StepStores& step) {
    return append(stepRecord(index, step));
}

bool Store::appendPosition(int position) {
    return append(positionRecord(position));
}

void Store::remove() {
    file_.close();
    forgetWords();
    size_ = 0;
    if (nameKind(path()) != NameKind::Absent) QFile::remove(path());
}

quint32 Store::word(const QString& text, QByteArray& out) {
    // The texts of one step are mostly those of the step before, as the same strings: the
    // description of the journal's table, a label of the index, a key of the catalogue.
    for (const auto& [recent, n] : recentWords_)
        if (recent.constData() == text.constData() && recent.size() == text.size()) return n;
    auto known = words_.constFind(text);
    if (known == words_.cend()) {
        known = words_.insert(text, quint32(words_.size()));
        out += record(payloadOf(Word, [&](QDataStream& s) { s << text; }));
    }
    recentWords_[nextRecent_] = {text, *known};
    nextRecent_ = (nextRecent_ + 1) % recentWords_.size();
    return *known;
}

QByteArray Store::stepRecord(int index, const StepStores& step) {
    // The step is the record written most: its payload is put in place behind its head, as
    // QDataStream reads it back.
    QByteArray out;
    QVarLengthArray<quint32, 16> named; // the words first: label and key of each store
    for (const StepStores::Store& s : step.stores) {
        named.append(word(s.label, out));
        named.append(word(s.key, out));
    }
    const quint32 description = word(step.description, out);
    const qsizetype head = out.size();
    out.reserve(head + RecordHead + 13 + 21 * step.stores.size());
    out.resize(head + RecordHead);
    out.append(char(Step));
    put(out, quint32(index));
    put(out, description);
    put(out, quint32(step.stores.size()));
    for (qsizetype i = 0; i < step.stores.size(); ++i) {
        const StepStores::Store& s = step.stores[i];
        out.append(char(s.kind));
        put(out, quint32(s.entry));
        put(out, named[2 * i]);
        put(out, named[2 * i + 1]);
        put(out, s.before);
        put(out, s.after);
    }
    const QByteArrayView payload = QByteArrayView(out).sliced(head + RecordHead);
    qToLittleEndian(quint32(payload.size()), out.data() + head);
    qToLittleEndian(qChecksum(payload), out.data() + head + 4);
    return out;
}

bool Store::append(const QByteArray& records) {
    // One write of whole records: a kill cuts at most the last one short, which is left out.
    // A record that did not get through closes the store: the words it defined are not in the
    // file, and the next change writes the file anew.
    if (!file_.isOpen()) return false;
    if (file_.write(records) != records.size() || !file_.flush()) {
        file_.close();
        return false;
    }
    size_ += records.size();
    return true;
}

} // namespace unsaved
