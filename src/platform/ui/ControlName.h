#pragma once
// A control carries its system name as object name, by which tests and the
// program find it. What assistive technology announces is left to what the
// user sees: a window's title, a button's caption, a label's text, for an
// edit or grid the label that names it (its buddy), for a combo box its
// chosen item.

#include <QString>

class QAbstractButton;
class QWidget;

void SetControlName(QWidget *control, const QString &name);

// A button whose caption is signs alone ("...", "|<") says what it does
// through its hint: shown when pointed at, and its name when read out.
void SetButtonHint(QAbstractButton *button, const QString &hint);

// A caption as read out: "&&" is an ampersand, a single one marks the mnemonic.
QString WithoutMnemonic(const QString &text);

// What names a control on its window: a label whose buddy it is, else the
// group box it sits in, else its page of a page control; null when none.
QWidget *NamingWidget(const QWidget *control);

// The text of that widget: the label's text, the group box's title or the
// caption of the page's tab; "" when nothing names it.
QString NamingText(const QWidget *control);
