#pragma once

#include <QString>
#include <vector>

namespace batch {

// A text with * (any run of characters, or none) and ? (any one character) as wildcards,
// matched against the whole of another text, case ignored: how a selector's = and != compare
// labels and a table's names. The match walks the text once, and at a character that does not
// fit it steps back only to the last * seen, so it takes at most the text's length times the
// pattern's, never recurses and never gives up: every text either matches or does not.
class Wildcard {
public:
    Wildcard() = default;
    explicit Wildcard(const QString& pattern);

    bool matches(const QString& text) const;

private:
    std::vector<char32_t> pattern_; // case folded, each run of * kept as one
};

} // namespace batch
