#pragma once
// The main data module's unit-level routines for versions, dates and
// rounding; they need no database, so the lower layers use them too.

#include <QString>

// The executable's file version: four numbers joined by ".".
QString VERSAO_EXE();

// Number of the last day of a month; raises EConvertError for a month
// outside 1 to 12 or a year outside 1 to 9999.
quint16 ULTIMO_DIA_MES(quint16 mes, quint16 ano);

// The value rounded to `decimais` decimals (0 to 18), halves away from zero
// on the value's exact decimal expansion, at most 18 significant digits.
double ARREDONDA(int decimais, double valor);

// User id given to the usage-analytics client; nothing assigns it. A
// module-wide value of the main data module's unit, kept here so that the
// analytics client can read it without the data module.
extern QString USUARIO_LOGIN;

