#include "app/Programa.h"
#include "platform/os/TerminationSignals.h"
#include "platform/os/Application.h"
#include "platform/ui/QtApplication.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char *argv[])
{
    // Before Qt or the database engine start threads of their own.
    BlockTerminationSignals();
    TQtApplication app(argc, argv);
    // Taken from the start: a signal that arrives while a start-up failure
    // box waits for its OK ends the program too.
    InstallTerminationSignals([] {
        Application.Terminate();
        while (QWidget *modal = QApplication::activeModalWidget()) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog || !dialog->isVisible())
                break;
            dialog->reject();
        }
    });
    TPrograma programa;
    programa.Run();
    // Non-zero after a failed start-up.
    return Application.ExitCode();
}
