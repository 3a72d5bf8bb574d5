#pragma once
// A control carries its system name as object name, by which tests and the
// program find it. What assistive technology announces is left to what the
// user sees: a window's title, a button's caption, a label's text, and for an
// edit, grid or combo box the label that names it (its buddy).

#include <QString>

class QAbstractButton;
class QWidget;

void SetControlName(QWidget *control, const QString &name);

// A button whose caption is signs alone ("...", "|<") says what it does
// through its hint: shown when pointed at, and its name when read out.
void SetButtonHint(QAbstractButton *button, const QString &hint);

// A caption as read out: "&&" is an ampersand, a single one marks the mnemonic.
QString WithoutMnemonic(const QString &text);

// The text that names a control on its window: a label whose buddy it is,
// else the title of the group box it sits in, else the caption of its page's
// tab; "" when nothing names it.
QString NamingText(const QWidget *control);
