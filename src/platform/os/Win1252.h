#pragma once
// Windows-1252, the code page of the system's databases, code lists and
// import files. Text becomes bytes only at those boundaries.

#include <QByteArray>
#include <QString>

namespace Win1252 {
// The five bytes the code page leaves undefined decode to the C1 control
// of the same number, so every byte string survives a round trip.
QString Decode(const QByteArray &bytes);
// A character the code page lacks (a surrogate pair counting as one) becomes '?'.
QByteArray Encode(const QString &text);
// The character of one byte.
QChar ToUnicode(unsigned char byte);
}
