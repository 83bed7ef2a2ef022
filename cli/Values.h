#pragma once

#include "save/diff/Entries.h"
#include "save/diff/ShownValues.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <string>

// Takes output a part at a time, in UTF-8: the large documents go out as they are made.
using TextSink = std::function<void(QByteArrayView)>;
// The size of those parts.
inline constexpr qsizetype OutputPart = 1 << 16;
// Hands `text` to `write` and empties it once it holds a part's worth; with `all`, whatever it
// holds.
void writePart(std::string& text, const TextSink& write, bool all = false);

// The key's name in the plural, as the dump's lists are named: "kontors", "ships", ...
QString listName(fields::RecordKind kind);
