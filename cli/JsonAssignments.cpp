/*
 * Turns a JSON document of records into assignments for set, checked against one save, which it
 * only reads. Document::parse() must succeed first; assignments() then hands the parsed values to
 * a Reader, which finds the record that each object names and turns its fields into assignments,
 * leaving out values found to be held already. Once the text has parsed, wrong input does not stop
 * the reading: it is gathered in a Made as problems, and unmet expectations as mismatches, so that
 * one run tells them all. The caller must look at both before it writes anything.
 */
#include "cli/JsonAssignments.h"

#include "cli/Values.h"
#include "save/batch/FieldValues.h"
#include "save/batch/Selector.h"
#include "save/diff/Printable.h"
#include "save/diff/ShownValues.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <array>
#include <cstring>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

using fields::Field;
using fields::RecordKind;
using Value = rapidjson::Value;

namespace jsonassignments {

// One arg() call with all four texts fills the places in a single pass, so a `%1` inside a label
// is not taken for a place. expectedText arrives escaped from expectOne(); the key is escaped
// here.
QString Mismatch::text() const {
    return QStringLiteral("%1: %2 expected %3, found %4")
        .arg(record.title(), printable::escaped(key), expectedText, foundText);
}

QJsonObject Mismatch::json() const {
    return {
        {"record", record.reference()}, {"field", key}, {"expected", expected}, {"found", found}};
}

namespace {

// A view of the document's own bytes, good only while the document lives. `v` must be a string,
// which a member's name always is. The length is taken from the value, so a zero byte inside does
// not cut it short.
QByteArrayView bytesOf(const Value& v) {
    return {v.GetString(), qsizetype(v.GetStringLength())};
}

QString textOf(const Value& v) {
    return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
}

// Compares exact bytes, upper and lower case apart. The sizes go first, as memcmp() over unequal
// lengths would read past the shorter.
bool same(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// `WHERE: WHAT is given twice`: a record, one of its fields or a key that names it.
QString givenTwice(const QString& where, const QString& what) {
    return QCoreApplication::translate("JsonAssignments", "%1: %2 is given twice").arg(where, what);
}

// Turns a parsed value into Qt's, for Mismatch::json(). It calls itself for what is nested, which
// the depth limit of parse() keeps shallow. A key given twice in an object keeps its last value.
QJsonValue jsonOf(const Value& v) {
    if (v.IsBool()) return v.GetBool();
    // Before IsNumber(), which holds for whole numbers too: as a double, 9007199254740993 would
    // become 9007199254740992.
    if (v.IsInt64()) return qint64(v.GetInt64());
    if (v.IsNumber()) return v.GetDouble();
    if (v.IsString()) return textOf(v);
    if (v.IsArray()) {
        QJsonArray a;
        for (const Value& item : v.GetArray())
            a.append(jsonOf(item));
        return a;
    }
    if (v.IsObject()) {
        QJsonObject o;
        for (const auto& m : v.GetObject())
            o.insert(textOf(m.name), jsonOf(m.value));
        return o;
    }
    return QJsonValue::Null;
}

// The keys of a kind's fields as a record holds them: each field's whole key ("cannons",
// "area3.training"), and an area's fields by their keys in the area's object.
class KindKeys {
public:
    // Splits at the first dot: `area3.training` becomes the area `area3` and the key `training` in
    // it, while `cannons` has no area and is the same in both forms. One entry is added for each
    // field, in order, so a place in keys_ is also the place in the catalogue.
    explicit KindKeys(RecordKind kind) {
        for (const Field& f : fields::catalogue(kind)) {
            const QByteArray whole = f.key.toUtf8();
            const qsizetype dot = whole.indexOf('.');
            keys_.push_back({whole, dot < 0 ? QByteArray() : whole.left(dot),
                             dot < 0 ? whole : whole.mid(dot + 1)});
            if (dot >= 0 && !areas_.contains(keys_.back().area)) areas_.append(keys_.back().area);
        }
    }

    // The place in the catalogue of the field of `key`, a whole key or one in the object of
    // `area`; -1 for none. The place `hint` is tried first: a dump holds the keys in the
    // catalogue's order.
    int find(QByteArrayView key, QByteArrayView area, int hint) const {
        // Outside an area the whole key must fit, so `area3.training` written straight into the
        // record is found as well.
        const auto is = [&](int i) {
            const Key& k = keys_[size_t(i)];
            return area.isEmpty() ? same(k.whole, key) : same(k.area, area) && same(k.inArea, key);
        };
        // The hint is one past the field read last, so after the catalogue's last field it is out
        // of range and must be checked.
        if (hint >= 0 && hint < int(keys_.size()) && is(hint)) return hint;
        for (int i = 0; i < int(keys_.size()); ++i)
            if (is(i)) return i;
        return -1;
    }
    bool isArea(QByteArrayView name) const {
        return std::any_of(areas_.begin(), areas_.end(),
                           [&](const QByteArray& area) { return same(area, name); });
    }

private:
    struct Key {
        QByteArray whole, area, inArea;
    };
    std::vector<Key> keys_;
    QList<QByteArray> areas_; // "area1" to "area8" of a castle
};

// Made at the first call and kept. The RecordKind is the index, so the kinds must stand here in
// the order of their values. One left out does not compile, as KindKeys has no default
// constructor, but two swapped would compile and mix up their keys.
const KindKeys& keysOf(RecordKind kind) {
    static const std::array<KindKeys, std::size(fields::RecordKinds)> made{
        KindKeys(RecordKind::Kontor), KindKeys(RecordKind::Ship), KindKeys(RecordKind::Yard),
        KindKeys(RecordKind::Castle), KindKeys(RecordKind::Player)};
    return made[size_t(kind)];
}

// A value of a record, read for a field: the text that set's assignments take (a number, a
// name, true or false), or none where the record holds the value already.
struct Given {
    std::optional<QString> text;
};

// Where a record stands in the document, for the messages about a record not found:
// `ships[2]`, or `[5]` in a list of records of any kind.
struct Place {
    QString list;
    qsizetype index;

    QString text() const { return QStringLiteral("%1[%2]").arg(list).arg(index); }
};

// The document's records read one after another into assignments, each against the save's
// records of its kind.
class Reader {
public:
    explicit Reader(const SaveDocument& save) : save_(save) {}

    // Reads the form with one list for each kind, where the list's name gives the kind. A list
    // named twice is read twice against the same `given` flags, so a record in both is told as
    // given twice.
    void lists(const Value& document) {
        for (const auto& m : document.GetObject()) {
            const std::optional<RecordKind> kind = kindOfList(bytesOf(m.name));
            if (!kind) {
                QStringList names;
                for (RecordKind k : fields::RecordKinds)
                    names.append(listName(k));
                names.sort();
                problem(QStringLiteral("%1 is no list of records; the lists are: %2")
                            .arg(printable::quoted(textOf(m.name)), names.join(", ")));
            } else if (!m.value.IsArray()) {
                problem(printable::quoted(textOf(m.name)) + " is no list of records");
            } else {
                const Value::ConstArray records = m.value.GetArray();
                for (rapidjson::SizeType i = 0; i < records.Size(); ++i)
                    record(*kind, records[i], {textOf(m.name), i});
            }
        }
    }

    void list(const Value& document) {
        const Value::ConstArray records = document.GetArray();
        for (rapidjson::SizeType i = 0; i < records.Size(); ++i) {
            const Place place{{}, i};
            const Value& r = records[i];
            // Before the kind is read: of two "kind" keys the lookup below would take the first
            // without a word. record() makes the same check for the records that come from
            // lists().
            if (r.IsObject() && namedTwice(r, place)) continue;
            const Value* kind = r.IsObject() && r.HasMember("kind") ? &r["kind"] : nullptr;
            if (!kind || !kind->IsString()) {
                problem(place.text() + ": a record is an object that names its \"kind\"");
                continue;
            }
            if (const std::optional<RecordKind> k = fields::kindNamed(textOf(*kind)))
                record(*k, r, place);
            else
                problem(QStringLiteral("%1: unknown kind %2; the kinds are: %3")
                            .arg(place.text(), printable::quoted(textOf(*kind)),
                                 fields::kindNames().join(", ")));
        }
    }

    Made take() { return std::move(made_); }

private:
    struct Records {
        batch::KindRecords records;
        std::vector<bool> given; // by entry number
    };

    static std::optional<RecordKind> kindOfList(QByteArrayView name) {
        for (RecordKind kind : fields::RecordKinds)
            if (same(listName(kind).toLatin1(), name)) return kind;
        return std::nullopt;
    }

    // Reads the save's records of a kind at the first need and keeps them, so the Entry pointers
    // that entryOf() gives stay good as long as the reader.
    Records& recordsOf(RecordKind kind) {
        std::optional<Records>& made = records_[size_t(kind)];
        if (!made) {
            made.emplace(Records{batch::KindRecords(entries(save_, kind)), {}});
            const std::vector<Entry>& all = made->records.all();
            // The last entry has the greatest number. For entries 1, 2 and 5 there are 6 flags, so
            // that the number itself is the index, with 0 unused.
            made->given.assign(all.empty() ? 0 : all.back().number + 1, false);
        }
        return *made;
    }

    void problem(const QString& text) { made_.problems.append(text); }

    // Whether the record `r` gives a key that names it more than once, told as a field given
    // twice is: readers of JSON differ in which of the two they take.
    bool namedTwice(const Value& r, const Place& place) {
        static constexpr QByteArrayView Naming[] = {"entry", "label", "kind"};
        int given[std::size(Naming)] = {};
        for (const auto& m : r.GetObject())
            for (size_t k = 0; k < std::size(Naming); ++k)
                given[k] += same(bytesOf(m.name), Naming[k]);
        for (size_t k = 0; k < std::size(Naming); ++k)
            if (given[k] > 1) {
                problem(givenTwice(place.text(), QString::fromLatin1(Naming[k])));
                return true;
            }
        return false;
    }

    void record(RecordKind kind, const Value& r, const Place& place) {
        if (!r.IsObject()) {
            problem(place.text() + ": a record is an object");
            return;
        }
        if (namedTwice(r, place)) return;
        const Entry* e = entryOf(kind, r, place);
        if (!e) return;
        // Looked up by the entry found, not by the key used: one object with "entry": 3 and
        // another with the label of ship 3 name the same record.
        std::vector<bool>& given = recordsOf(kind).given;
        if (given[size_t(e->number)]) {
            problem(givenTwice(place.text(), e->title()));
            return;
        }
        given[size_t(e->number)] = true;
        // One flag for each place in the catalogue. `area3.training` and `training` within `area3`
        // lead to the same place, so giving both forms is caught.
        std::vector<bool> stored(size_t(fields::catalogue(kind).size()), false);
        int hint = 0;
        for (const auto& m : r.GetObject()) {
            const QByteArrayView key = bytesOf(m.name);
            // These are no fields to set: entryOf() has used three of them, and "offset" is passed
            // over without a check.
            if (same(key, "entry") || same(key, "label") || same(key, "offset") ||
                same(key, "kind"))
                continue;
            if (same(key, "expect")) {
                // Judged by the save as it is, since nothing here changes it; so "expect" may
                // stand before or after the new values.
                expect(*e, m.value);
                continue;
            }
            // An area's key whose value is no object goes on to field(), which tells the problem.
            if (m.value.IsObject() && keysOf(kind).isArea(key)) {
                for (const auto& inArea : m.value.GetObject())
                    hint = field(*e, bytesOf(inArea.name), key, inArea.value, hint, stored);
                continue;
            }
            hint = field(*e, key, {}, m.value, hint, stored);
        }
    }

    // The record that `r` names by its entry or its label, or none with the problem told.
    const Entry* entryOf(RecordKind kind, const Value& r, const Place& place) {
        const Value::ConstMemberIterator number = r.FindMember("entry"),
                                         label = r.FindMember("label"), told = r.FindMember("kind");
        const bool hasNumber = number != r.MemberEnd(), hasLabel = label != r.MemberEnd();
        // In a list such as `ships` the list has settled the kind already, so a "kind" that says
        // otherwise is refused rather than followed.
        if (told != r.MemberEnd() &&
            !(told->value.IsString() &&
              same(bytesOf(told->value), fields::kindName(kind).toLatin1()))) {
            problem(QStringLiteral("%1: its \"kind\" is no %2")
                        .arg(place.text(), fields::kindName(kind)));
            return nullptr;
        }
        // Either key will do, but one that is there must have the right type. IsInt() refuses 3.0
        // as well as numbers beyond 32 bits.
        if ((hasNumber && !number->value.IsInt()) || (hasLabel && !label->value.IsString()) ||
            (!hasNumber && !hasLabel)) {
            problem(place.text() +
                    ": a record names its \"entry\" (a number from 1) or its \"label\" (a text)");
            return nullptr;
        }
        const batch::KindRecords& records = recordsOf(kind).records;
        const std::vector<Entry>& all = records.all();
        QString why;
        if (hasNumber) {
            const int n = number->value.GetInt();
            // The entries come in the rising order of their numbers.
            const auto at = std::lower_bound(all.begin(), all.end(), n,
                                             [](const Entry& e, int n) { return e.number < n; });
            if (at == all.end() || at->number != n) {
                // The number is known to be missing; the selector is run only for the message it
                // puts in `why`.
                batch::Selector::number(kind, n).select(records, &why);
                problem(place.text() + ": " + why);
                return nullptr;
            }
            // With both keys the number chooses and the label confirms. Where entry 3 has another
            // label in this save, the values would otherwise go to the wrong record.
            if (hasLabel && at->label != textOf(label->value)) {
                problem(QStringLiteral("%1: %2 %3 is labelled %4, not %5")
                            .arg(place.text(), fields::kindName(kind))
                            .arg(n)
                            .arg(printable::quoted(at->label),
                                 printable::quoted(textOf(label->value))));
                return nullptr;
            }
            return &*at;
        }
        const QString text = textOf(label->value);
        const std::optional<std::vector<const Entry*>> chosen =
            batch::Selector::label(kind, text).select(records, &why);
        if (!chosen) {
            problem(QStringLiteral("%1: %2: %3").arg(place.text(), printable::quoted(text), why));
            return nullptr;
        }
        return chosen->front();
    }

    // Reads one field of the record; gives the place of the field after it in the catalogue.
    int field(const Entry& e, QByteArrayView key, QByteArrayView area, const Value& v, int hint,
              std::vector<bool>& stored) {
        const int index = keysOf(e.kind).find(key, area, hint);
        if (index < 0 && area.isEmpty() && keysOf(e.kind).isArea(key)) {
            problem(QStringLiteral("%1: %2 is an area: its fields come in an object")
                        .arg(e.title(), printable::quoted(QString::fromUtf8(key))));
            return hint;
        }
        if (index < 0) {
            const QString whole = area.isEmpty()
                                      ? QString::fromUtf8(key)
                                      : QString::fromUtf8(area) + u'.' + QString::fromUtf8(key);
            problem(QStringLiteral("%1: a %2 has no field %3; the fields are: %4")
                        .arg(e.title(), fields::kindName(e.kind), printable::quoted(whole),
                             fields::keys(e.kind).join(", ")));
            return hint;
        }
        const Field& f = fields::catalogue(e.kind)[index];
        if (stored[size_t(index)]) {
            problem(givenTwice(e.title(), f.key));
            return index + 1;
        }
        stored[size_t(index)] = true;
        QString why;
        // No result is a problem; a result without a text adds nothing; a text becomes an
        // assignment. That one selects by number, which names one record even where labels repeat,
        // and carries its written form, such as `ship[3].cannons=40`.
        const std::optional<Given> g = given(f, f.shown(e.record), v, &why);
        if (!g)
            problem(QStringLiteral("%1: %2: %3").arg(e.title(), f.key, why));
        else if (g->text)
            made_.assignments.append({e.kind, batch::Selector::number(e.kind, e.number), &f,
                                      batch::Change::Set, *g->text,
                                      QStringLiteral("%1[%2].%3=%4")
                                          .arg(fields::kindName(e.kind))
                                          .arg(e.number)
                                          .arg(f.key, *g->text)});
        // Moves on even after a refused value: the key was found, so the next one is looked for
        // behind it.
        return index + 1;
    }

    // The value `v` for field `f`, which shows `shown` now, or nothing with `why` set. A value
    // held already has no text: the dump of the largest save holds 150,000 of them.
    static std::optional<Given> given(const Field& f, qint32 shown, const Value& v, QString* why) {
        using fields::Kind;
        if (v.IsInt64()) {
            const qint64 n = v.GetInt64();
            // Compared in 64 bits: cut to 32, 4294967303 would pass for 7. A number given to a
            // flag is passed on as text even where it equals the shown value.
            if (f.kind != Kind::Flag && n == shown) return Given{};
            return Given{QString::number(n)};
        }
        // What is left here are fractions, numbers written like 2.0 or 1e3, and whole numbers too
        // great for a signed 64 bits.
        if (v.IsNumber()) {
            *why = "the value is no whole number";
            return std::nullopt;
        }
        if (v.IsBool()) {
            if (f.kind == Kind::Flag && v.GetBool() == (shown != 0)) return Given{};
            return Given{v.GetBool() ? "true" : "false"};
        }
        if (v.IsString()) {
            const QString text = textOf(v);
            QString ignored;
            // The text is read into a stored value and that is turned into the shown form, since
            // `shown` is one too. A text that cannot be read is no problem yet: it is passed on as
            // it is, and the reason is dropped here.
            const std::optional<qint32> value = batch::storedValue(f, text, &ignored);
            if (value && batch::shownOf(f, *value) == shown) return Given{};
            return Given{text};
        }
        if (v.IsObject() && f.kind == Kind::Code) {
            const std::optional<qint32> code = codeOf(f, v, why);
            if (!code) return std::nullopt;
            if (*code == shown) return Given{};
            return Given{QString::number(*code)};
        }
        *why = f.kind == Kind::Code
                   ? QStringLiteral("takes a name of its table, a code or {\"code\": ..., "
                                    "\"name\": ...}")
               : f.kind == Kind::Flag ? QStringLiteral("takes true or false")
                                      : QStringLiteral("takes a number");
        // Null, an array, and an object given to a flag or a number end here.
        return std::nullopt;
    }

    // The code of the dump's object {"code": 22, "name": "Little Tradership"}; its name, if
    // given, must be the code's.
    static std::optional<qint32> codeOf(const Field& f, const Value& v, QString* why) {
        const Value::ConstMemberIterator code = v.FindMember("code"), name = v.FindMember("name");
        // The count refuses other keys and a second "code": {"code": 1, "code": 2} has two members
        // but no name, where only one is allowed.
        if (code == v.MemberEnd() || !code->value.IsInt() ||
            v.MemberCount() != (name == v.MemberEnd() ? 1u : 2u)) {
            *why = "an object holds the \"code\" and its \"name\" alone";
            return std::nullopt;
        }
        const qint32 n = code->value.GetInt();
        if (name == v.MemberEnd()) return n;
        // A code without a name in the table must come with null: if 99 has none, {"code": 99,
        // "name": null} agrees and a text does not.
        const QByteArray* named = codeName(*f.codes, n);
        const bool agrees = named ? name->value.IsString() && same(bytesOf(name->value), *named)
                                  : name->value.IsNull();
        if (agrees) return n;
        *why = QStringLiteral("the code %1 is %2, not %3")
                   .arg(n)
                   .arg(named ? printable::quoted(QString::fromUtf8(*named)) : QString("no name"),
                        name->value.IsString() ? printable::quoted(textOf(name->value))
                                               : QString("that"));
        return std::nullopt;
    }

    // The values that the record must hold for anything to be written.
    void expect(const Entry& e, const Value& expected) {
        if (!expected.IsObject()) {
            problem(e.title() + ": \"expect\" is an object of fields and their values");
            return;
        }
        for (const auto& m : expected.GetObject()) {
            if (keysOf(e.kind).isArea(bytesOf(m.name)) && m.value.IsObject()) {
                // Joined to the whole key, `area3` and `training` to `area3.training`, so that
                // expectOne() sees one form only.
                for (const auto& inArea : m.value.GetObject())
                    expectOne(e, textOf(m.name) + u'.' + textOf(inArea.name), inArea.value);
                continue;
            }
            expectOne(e, textOf(m.name), m.value);
        }
    }

    void expectOne(const Entry& e, const QString& key, const Value& v) {
        // May be null and still be right: "entry" and "label" are no fields but can be expected
        // too.
        const Field* f = fields::findField(e.kind, key);
        QString why, text;
        // Each kind of value becomes the text of a condition, so that "expect" compares by the
        // rules of the selectors' filters. A code goes in as its number, once its name has been
        // checked.
        if (v.IsObject() && f && f->kind == fields::Kind::Code) {
            const std::optional<qint32> code = codeOf(*f, v, &why);
            if (code) text = QString::number(*code);
        } else if (v.IsInt64()) {
            text = QString::number(v.GetInt64());
        } else if (v.IsBool()) {
            text = v.GetBool() ? "true" : "false";
        } else if (v.IsString()) {
            text = textOf(v);
        } else {
            why = "takes a number, a name, true or false";
        }
        using Compare = batch::Selector::Compare;
        std::optional<batch::Selector::Condition> c;
        // A reason already set means that there is no text to compare. The empty text alone would
        // not show that, as an empty string can be given as a value.
        if (why.isEmpty()) c = batch::Selector::condition(e.kind, key, Compare::Equal, text, &why);
        if (!c) {
            problem(
                QStringLiteral("%1: expect %2: %3").arg(e.title(), printable::escaped(key), why));
            return;
        }
        if (batch::Selector::filter(e.kind, {*c}).holds(e)) return;
        Mismatch m{e.name(), key, jsonOf(v), {}, printable::escaped(text), {}};
        if (f) {
            const qint32 shown = f->shown(e.record);
            m.found = shownJson(*f, shown);
            m.foundText = shownText(*f, shown);
        } else if (key == u"entry") {
            m.found = e.number;
            m.foundText = QString::number(e.number);
        } else {
            m.found = e.label;
            // A label is shown in quotes on both sides, so the expected text set above is
            // replaced.
            m.expectedText = printable::quoted(text);
            m.foundText = printable::quoted(e.label);
        }
        made_.mismatches.append(m);
    }

    const SaveDocument& save_;
    std::array<std::optional<Records>, std::size(fields::RecordKinds)> records_;
    Made made_;
};

// How deep values nest at most in a document that is read: a dump's go 5 deep (its lists, a
// record, a castle's area, a code with its name), and one nested without end would take memory
// without end.
constexpr int MostDepth = 64;

// The reader's events handed on to the document, refused once values nest deeper than
// MostDepth.
class DepthCapped {
public:
    using Ch = char;
    using Size = rapidjson::SizeType;
    explicit DepthCapped(rapidjson::Document& document) : document_(document) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned u) { return document_.Uint(u); }
    bool Int64(int64_t i) { return document_.Int64(i); }
    bool Uint64(uint64_t u) { return document_.Uint64(u); }
    bool Double(double d) { return document_.Double(d); }
    bool RawNumber(const Ch* text, Size length, bool copy) {
        return document_.RawNumber(text, length, copy);
    }
    // `copy` is false for text parsed in place: the document then keeps a pointer into the buffer
    // instead of a copy.
    bool String(const Ch* text, Size length, bool copy) {
        return document_.String(text, length, copy);
    }
    bool Key(const Ch* text, Size length, bool copy) { return document_.Key(text, length, copy); }
    bool StartObject() { return deeper() && document_.StartObject(); }
    bool EndObject(Size members) {
        --depth_;
        return document_.EndObject(members);
    }
    bool StartArray() { return deeper() && document_.StartArray(); }
    bool EndArray(Size elements) {
        --depth_;
        return document_.EndArray(elements);
    }

    // The 64th level passes and the 65th is refused. The reader then stops and no end event lowers
    // the depth, so it stays at 65 and tells this stop from a syntax error.
    bool tooDeep() const { return depth_ > MostDepth; }

private:
    bool deeper() { return ++depth_ <= MostDepth; }

    rapidjson::Document& document_;
    int depth_ = 0;
};

} // namespace

bool Document::parse(const QByteArray& text, QString* why) {
    // Parsed in place, in a copy of its own: the messages count lines in the text as given.
    // The reader walks the values without recursion, on a stack of its own in the heap: no
    // depth overflows the program's stack.
    QByteArray buffer = text;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    // Populate() calls this with json_ and takes the new value only where it gives true, so a text
    // that fails leaves the earlier document as it was.
    const auto read = [&](rapidjson::Document& document) {
        DepthCapped handler(document);
        rapidjson::InsituStringStream stream(buffer.data());
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(
            stream, handler);
        // The handler is gone when this call ends, so its verdict is saved for the message.
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    json_.Populate(read);
    if (!result.IsError()) {
        // The strings in json_ point into the buffer. Moving it keeps the bytes where they are;
        // were it dropped, those strings would dangle.
        text_ = std::move(buffer);
        return true;
    }
    const qsizetype at = qsizetype(result.Offset());
    const QByteArrayView before = QByteArrayView(text).first(std::min(at, text.size()));
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = at - (before.lastIndexOf('\n') + 1) + 1;
    const QString reason =
        tooDeep ? QCoreApplication::translate("JsonAssignments",
                                              "the values nest deeper than %1 levels")
                      .arg(MostDepth)
                : QString::fromUtf8(rapidjson::GetParseError_En(result.Code()))
                      .chopped(1); // its full stop
    *why = QCoreApplication::translate("JsonAssignments", "line %1, column %2 (byte %3): %4")
               .arg(line)
               .arg(column)
               .arg(at)
               .arg(reason);
    return false;
}

// Each call makes a reader of its own, so one parsed document can be read against several saves.
// The order in which the problems come is that of the document.
Made Document::assignments(const SaveDocument& save) const {
    Reader reader(save);
    if (json_.IsObject())
        reader.lists(json_);
    else if (json_.IsArray())
        reader.list(json_);
    else
        return {{},
                {"the document holds no records: an object of lists of records (\"ships\": "
                 "[...], ...) or a list of records, each with its \"kind\""},
                {}};
    return reader.take();
}

} // namespace jsonassignments
