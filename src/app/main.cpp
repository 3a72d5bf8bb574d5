#include "app/Programa.h"
#include "platform/os/TerminationSignals.h"
#include "platform/os/Application.h"
#include "platform/ui/QtApplication.h"

int main(int argc, char *argv[])
{
    // Before Qt or the database engine start threads of their own.
    BlockTerminationSignals();
    TQtApplication app(argc, argv);
    TPrograma programa;
    InstallTerminationSignals([] { Application.Terminate(); });
    programa.Run();
    return 0;
}
