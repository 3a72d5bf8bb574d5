#include "app/Programa.h"
#include "platform/ui/Application.h"

int main(int argc, char *argv[])
{
    TQtApplication app(argc, argv);
    TPrograma programa;
    programa.Run();
    return 0;
}
