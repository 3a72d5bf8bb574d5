#pragma once
// Edit masks as the program writes them ("9.999;1;": the mask, whether the
// literals are kept in the text, the blank character) on Qt line edits.
// The mask characters: 0 digit, 9 optional digit, # optional digit or
// sign, L letter, l optional letter, A letter or digit, a optional letter
// or digit, C any character, c optional any character, > upper case from
// here, < lower case from here, <> no case change, \ the next character as
// it stands, _ a blank; anything else is a literal.

#include <QString>

class QLineEdit;

// The Qt input mask of a mask ("" for ""), with "_" showing the blanks.
QString QtInputMask(const QString &mask);

// The length of the mask's first part, before the first ";" ("9.999;1;" 5).
int EditMaskLength(const QString &mask);

// Puts the mask on the edit; "" removes it. The edit's maximum length
// becomes the mask's length (unlimited again without a mask).
void SetEditMask(QLineEdit *edit, const QString &mask);
// The mask set by SetEditMask ("" when none).
QString EditMask(const QLineEdit *edit);

// The edit's text as the program reads it: position by position, a blank
// position as a blank (so "1.2  " for "1.2" typed into "9.999"), the
// literals left out when the mask says "0" in its second part.
QString EditMaskText(const QLineEdit *edit);
