#pragma once
// The OK / Cancela row at the foot of a parameter screen.

class QHBoxLayout;
class QPushButton;
class QWidget;

// Creates "OK" (the default button, named BitBtn1) and "Cancela" (BitBtn2)
// on `tela`, and the row that holds them at the right.
QHBoxLayout *LinhaOkCancela(QWidget *tela, QPushButton *&BitBtn1, QPushButton *&BitBtn2);
