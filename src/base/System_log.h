#pragma once
// Module-path texts, filled once when the program starts.

#include <QString>

extern QString CAMINHO_MODULO;  // full path of the executable
extern QString NOME_MODULO;     // its file name
extern QString PASTA_MODULO;    // its folder, ending in the path separator
extern QString BASE_MODULO;     // its file name without extension
extern QString PASTA_TEMP;      // temporary folder, ending in the path separator
extern QString PASTA_SISTEMA;   // system library folder, ending in the path separator

// Fills the module texts from an executable path. Start-up fills them from
// the running executable; tests point them at a laid-out installation.
void setModulePath(const QString &executablePath);
