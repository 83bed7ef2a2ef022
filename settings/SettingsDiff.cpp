/*
 * Trims the lines that both texts share at their start and end and returns what is left between,
 * so two distant edits come back as one run.
 */
#include "settings/SettingsDiff.h"

namespace settingstext {

LineChanges changedLines(QStringView before, QStringView after) {
    const QList<QStringView> a = before.split(u'\n'), b = after.split(u'\n');
    qsizetype head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    // The tail never reaches into the head: from "a\na" to "a" the head is 1 and the tail 0, so
    // `before` holds one "a".
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    LineChanges c;
    c.from = int(head + 1);
    for (qsizetype i = head; i < a.size() - tail; ++i)
        c.before.append(a[i].toString());
    for (qsizetype i = head; i < b.size() - tail; ++i)
        c.after.append(b[i].toString());
    return c;
}

} // namespace settingstext
