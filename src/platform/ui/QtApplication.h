#pragma once
// The Qt application of the program: every event Qt dispatches passes
// through notify, where an exception that escaped the receiver's handler is
// handed to Application.HandleException instead of ending the program.
// Creating it installs the window layer's dialog presenter.

#include <QApplication>

class TQtApplication : public QApplication
{
public:
    TQtApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
