#include "save/batch/Wildcard.h"

#include <QChar>
#include <QList>

namespace batch {

namespace {

// The wildcards stand above every character, so that no character of a text is one.
constexpr char32_t AnyRun = 0x110000, AnyOne = 0x110001;

char32_t folded(char32_t c) {
    return QChar::toCaseFolded(c);
}

} // namespace

Wildcard::Wildcard(const QString& pattern) {
    for (const char32_t c : pattern.toUcs4()) {
        const char32_t element = c == U'*' ? AnyRun : c == U'?' ? AnyOne : folded(c);
        if (element == AnyRun && !pattern_.empty() && pattern_.back() == AnyRun) continue;
        pattern_.push_back(element);
    }
}

bool Wildcard::matches(const QString& text) const {
    const QList<uint> t = text.toUcs4();
    const size_t end = pattern_.size(), none = end;
    size_t p = 0, at = 0; // in the pattern, in the text
    // The last * met, and where the text after its run begins.
    size_t run = none, runEnd = 0;
    while (at < size_t(t.size())) {
        if (p < end && pattern_[p] == AnyRun) {
            run = p++;
            runEnd = at;
        } else if (p < end && (pattern_[p] == AnyOne || pattern_[p] == folded(t[at]))) {
            ++p;
            ++at;
        } else if (run != none) {
            // The * takes one character more, and what follows it is tried from there.
            p = run + 1;
            at = ++runEnd;
        } else {
            return false;
        }
    }
    while (p < end && pattern_[p] == AnyRun)
        ++p;
    return p == end;
}

} // namespace batch
