#pragma once
// Text masks such as "0000.00.0.0" that lay a stored code out with its
// literals, for fields shown through an edit mask and for report fields.

#include <QString>

// The text laid out through a mask: each "0", "9", "#", "A", "a", "L", "l",
// "C" or "c" of the mask takes the next character of the text, any other
// character of the mask is written as it stands (the stored code carries no
// literals). Characters of the text left over are appended; mask positions
// without text stay empty. An empty text gives an empty result.
QString FormatMaskText(const QString &mask, const QString &text);

// The number of characters of text the mask lays out (its placeholders).
int MaskSlots(const QString &mask);
