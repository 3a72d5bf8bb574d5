#pragma once
// A control carries its system name as object name, by which tests and the
// program find it. What assistive technology announces is left to what the
// user sees: a window's title, a button's caption, a label's text, and for an
// edit, grid or combo box the label that names it (its buddy).

#include <QString>

class QWidget;

void SetControlName(QWidget *control, const QString &name);
