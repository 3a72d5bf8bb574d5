#pragma once
// The SIOPS code lists (XML data packets) of the table-definition folder.

#include <QString>
#include <QStringList>

class TClientDataSet;

// Loads the list `arquivo` of the table-definition folder into `lista`,
// indexed on CODIGO and on its first row. Raises with a Portuguese message
// when the file is absent, unreadable, or lacks a field the files take from
// it (a list of another shape).
void CarregaListaCodigosSIOPS(TClientDataSet &lista, const QString &arquivo);

// Raises, closing `lista`, when the list loaded from `arquivo` lacks one of
// the fields named: "O arquivo <arquivo> não tem o campo <campo> (lista de
// códigos SIOPS em formato diferente)".
void ConfereCamposListaSIOPS(TClientDataSet &lista, const QString &arquivo, const QStringList &campos);
