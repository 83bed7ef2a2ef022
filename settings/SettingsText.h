#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "save/versions/VersionStore.h"

// The game's settings file GAME.DAT as the Levels page edits it: plain Windows-1252 text. On
// the way in every line break (CR LF, a lone LF, a lone CR) becomes '\n'; on the way out every
// line break is written as CR LF. Nothing else of the text changes, so a file loaded and saved
// without an edit keeps every byte apart from its line breaks.
namespace settingstext {

// The largest file the memo takes: 1 MiB. A settings file holds a few kilobytes; the limit
// refuses at once a huge file picked by mistake. Laying out a megabyte of text takes the memo
// from a tenth of a second (ordinary lines) to a few seconds (one endless line of control
// characters); sixteen times that would stall the window for minutes. Windows-1252 has one
// byte per character, so this is also the most characters the memo holds.
inline constexpr qint64 MemoCapacity = 1024 * 1024;

QString textFromFile(QByteArrayView bytes);
// Takes '\n', CR LF, a lone CR and the editor's own line and paragraph separators as breaks.
QByteArray fileFromText(QStringView text);

// Reads the file whole. Throws EditorError "Datei <path> kann nicht geöffnet werden" if it
// cannot be opened or read, and "Text überschreitet Memo-Kapazität" if it is larger than
// MemoCapacity.
QString read(const QString& path);

// Creates the file or replaces its content, holding its WriteLock. The text goes to a
// temporary file beside the real file (a link is followed to it and kept) that replaces the old
// one only when it is complete and keeps its permissions, and its owner and group where the
// running user may give them; a name that is no regular file is refused. On any failure
// nothing of the old file is lost and EditorError "Datei <path> kann nicht erstellt werden" is
// thrown. The file as it is on disk is first kept as a version (save/versions/), told as kept
// before a write of `by`, unless the store holds those bytes already; a version that cannot be
// kept stops the write.
void write(const QString& path, QStringView text, versions::By by = versions::By::Editor);
// The same write of the bytes `bytes` as they are: what a restore of a kept version writes.
void writeBytes(const QString& path, const QByteArray& bytes, versions::By by);

} // namespace settingstext
