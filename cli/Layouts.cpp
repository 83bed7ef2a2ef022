/*
 * A layout report becomes either text lines or a JSON array, one item a kind. Both functions walk
 * the kinds by number, so the report's element i has to be the one for Kind(i). Neither keeps any
 * state or changes the report.
 */
#include "cli/Layouts.h"

#include "save/diff/Printable.h"

#include <QJsonObject>

using listlayout::Kind;
using listlayout::KindLayout;
using listlayout::State;

namespace layouts {

namespace {

QJsonValue offsetOrNull(const std::optional<qint64>& at) {
    return at ? QJsonValue(*at) : QJsonValue();
}

} // namespace

QStringList lines(const listlayout::Report& report, int width) {
    QStringList told;
    for (int i = 0; i < listlayout::KindCount; ++i) {
        const KindLayout& k = report.kinds[size_t(i)];
        QString line = listlayout::kindName(Kind(i)).leftJustified(width);
        if (k.state == State::NoSection) {
            // Without a section there are no records or ending to tell, so the reason follows the
            // padded name directly.
            told.append(line + printable::escaped(k.why));
            continue;
        }
        line += k.records == 1 ? QStringLiteral("1 record")
                               : QStringLiteral("%1 records").arg(k.records);
        // Tests whether there is an offset, not its value: an offset of 0 is still told.
        if (k.first) line += QStringLiteral(" from offset %1").arg(*k.first);
        line += QStringLiteral("; ends ") + k.ending + QStringLiteral("; ") +
                listlayout::stateName(k.state);
        if (k.state == State::NotRecognised) line += QStringLiteral(": ") + k.why;
        // `ending` and `why` went in as they were; this one call escapes them together with the
        // rest of the line.
        told.append(printable::escaped(line));
    }
    return told;
}

QJsonArray json(const listlayout::Report& report) {
    QJsonArray kinds;
    for (int i = 0; i < listlayout::KindCount; ++i) {
        const KindLayout& k = report.kinds[size_t(i)];
        const bool found = k.state != State::NoSection;
        // Three outcomes: with no section, "ending" and "recognised" are null and "why" is given;
        // a list not recognised has false and its "why"; a recognised one has true and a null
        // "why".
        kinds.append(QJsonObject{
            {"kind", listlayout::kindName(Kind(i))},
            {"section", k.section ? QJsonValue(*k.section) : QJsonValue()},
            {"records", k.records},
            {"first", k.first ? QJsonValue(*k.first) : QJsonValue()},
            {"end", offsetOrNull(k.end)},
            {"ending", found ? QJsonValue(k.ending) : QJsonValue()},
            {"recognised", found ? QJsonValue(k.state == State::Recognised) : QJsonValue()},
            {"why", k.state == State::Recognised ? QJsonValue() : QJsonValue(k.why)}});
    }
    return kinds;
}

} // namespace layouts
