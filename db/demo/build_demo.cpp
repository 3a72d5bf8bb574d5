// siops-demo <folder>: builds the demonstration installation (configuration
// file, databases of 2024 and 2025, reference database and code lists) in
// the folder, replacing an earlier one.

#include "fixtures/Demo.h"
#include "platform/os/Exceptions.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // arguments() includes the program name, so exactly one folder must follow it. Anything else
    // prints the usage text and exits with 2, which is kept apart from 1 for a failed build.
    if (args.size() != 2) {
        err << "Uso: siops-demo <pasta>\n"
               "Cria na pasta a instalação de demonstração (Prefeitura Municipal de Vila Esperança).\n";
        return 2;
    }
    try {
        // The paths printed below come from the returned installation, not from the argument.
        const fixtures::DemoInstallation demo = fixtures::buildDemoInstallation(args.at(1));
        out << "Instalação de demonstração criada em " << demo.folder << "\n"
            << "  " << demo.iniPath << "\n"
            << "  " << demo.exercisePath << "\n"
            << "  " << demo.nextYearPath << "\n"
            << "  " << demo.referencePath << "\n";
        for (const QString &list : demo.codeLists)
            out << "  " << list << "\n";
        return 0;
    } catch (const Exception &e) {
        err << "Erro ao criar a instalação de demonstração: " << e.Message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << "Erro ao criar a instalação de demonstração: " << e.what() << "\n";
        return 1;
    }
}
