/*
 * Forwards each event to QApplication::notify; an exception escaping it goes to
 * Application.HandleException, and Qt is told the event was not handled.
 */
#include "platform/ui/QtApplication.h"

#include "platform/os/Application.h"
#include "platform/ui/DialogsQt.h"

TQtApplication::TQtApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    InstallQtDialogPresenter();
}

bool TQtApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application.HandleException(receiver, std::current_exception());
        return false;
    }
}
