#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252, the single-byte code page of the systems the game runs on. Save-file names
// and the settings file are in it. Each of the 256 bytes decodes to one character and encodes
// back to the same byte (the five bytes the code page leaves undefined map to U+0081 etc.).
namespace windows1252 {

QString decode(QByteArrayView bytes);

// A fixed-size name field: the bytes up to the first zero byte, all of them if there is none.
QString decodeName(QByteArrayView field);

// Characters outside the code page have no byte; each comes out as '?'.
QByteArray encode(QStringView text);

} // namespace windows1252
