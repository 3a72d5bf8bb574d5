#pragma once
// The SIOPS code lists (XML data packets) of the table-definition folder.

#include <QString>

class TClientDataSet;

// Loads the list `arquivo` of the table-definition folder into `lista`,
// indexed on CODIGO and on its first row. Raises with a Portuguese message
// when the file is absent, unreadable, or lacks a field the files take from
// it (a list of another shape).
void CarregaListaCodigosSIOPS(TClientDataSet &lista, const QString &arquivo);
