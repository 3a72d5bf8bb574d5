#pragma once
// Small text routines of the platform's run-time library that the
// program's code relies on.

#include <QString>

// The text between single quotes, every quote inside doubled: the one way
// a value goes into SQL text.
QString QuotedStr(const QString &text);

// The platform's integer conversion: leading blanks allowed, trailing ones
// not; decimal or "$"/"0x" hexadecimal; anything else raises EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const QString &text);

// Like StrToInt, answering `defaultValue` instead of raising.
int StrToIntDef(const QString &text, int defaultValue);
