/*
 * Keeps the module path texts as globals, filled by splitting an executable path and by asking the
 * system for the temporary and system folders.
 */
#include "base/System_log.h"

#include "platform/os/SystemServices.h"


QString CAMINHO_MODULO;
QString NOME_MODULO;
QString PASTA_MODULO;
QString BASE_MODULO;
QString PASTA_TEMP;
QString PASTA_SISTEMA;

void setModulePath(const QString &executablePath)
{
    QString path = executablePath;
    if (path.startsWith(QLatin1String("\\\\?\\")))
        path.remove(0, 4);
    const QString sep = os::pathSeparator();
    // Without a separator cut is -1, so NOME_MODULO is the whole path and PASTA_MODULO is empty.
    const int cut = path.lastIndexOf(sep);
    CAMINHO_MODULO = path;
    NOME_MODULO = path.mid(cut + 1);
    PASTA_MODULO = path.left(cut + 1);
    const int dot = NOME_MODULO.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that starts with a dot whole; "app.exe" gives "app".
    BASE_MODULO = dot > 0 ? NOME_MODULO.left(dot) : NOME_MODULO;
    PASTA_TEMP = os::tempFolder();
    PASTA_SISTEMA = os::systemFolder();
}

namespace {
// Fills the texts when the program starts (the unit's initialisation).
const bool g_moduleTextsFilled = [] {
    setModulePath(os::executablePath());
    return true;
}();
}  // namespace
