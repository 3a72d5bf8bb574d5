#pragma once
// The SIOPS code lists (XML data packets) of the table-definition folder.

#include <QString>
#include <QStringList>

class TClientDataSet;

// Loads the list `arquivo` of the table-definition folder into `lista`,
// indexed on CODIGO and on its first row. Raises with a Portuguese message
// when the file is absent, is no regular file, is unreadable, or lacks a
// field the files take from it (a list of another shape).
void CarregaListaCodigosSIOPS(TClientDataSet &lista, const QString &arquivo);

// For a list at `caminho` that is there but is no regular file (a FIFO, a
// device, also through a link, or a folder): "Não foi possível ler o
// arquivo \"<caminho>\": não é um arquivo comum" (or "é uma pasta"). Empty
// for a regular file and for nothing there.
QString ListaCodigosNaoComum(const QString &caminho);

// Raises, closing `lista`, when the list loaded from `arquivo` lacks one of
// the fields named: "O arquivo <arquivo> não tem o campo <campo> (lista de
// códigos SIOPS em formato diferente)".
void ConfereCamposListaSIOPS(TClientDataSet &lista, const QString &arquivo, const QStringList &campos);
