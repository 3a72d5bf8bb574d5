#pragma once
// A control carries its system name twice: as object name, by which tests
// and the program find it, and as accessible name, by which screen readers
// and UI-automation clients find it.

#include <QString>

class QWidget;

void SetControlName(QWidget *control, const QString &name);
