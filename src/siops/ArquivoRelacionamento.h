#pragma once
// The relationship exchange file: the SIOPS codes of one tab of the
// relationship screen written as an XML data packet with the fields
// CONTA_SIOPS_2016 and CODIGO (the account's own code), and read back into
// a tab of the same or of another database.

#include <QString>
#include <QStringList>
#include <functional>

class TClientDataSet;

// Writes one row per account of `contas` with a non-empty CONTA_SIOPS_2016;
// CODIGO takes the field `campoCodigo` (CODRE or CATEC). The file is
// replaced whole or left as it was. The data set ends on its first row.
void ExportaRelacionamento(TClientDataSet &contas, const QString &campoCodigo, const QString &arquivo);

struct TResultadoImportacao
{
    int Linhas = 0;     // rows of the file
    int Alteradas = 0;  // codes given that differ from the account's code before
    // "<account> - <code>" of the accounts whose new code the exercise's
    // code list lacks, in the tab's order.
    QStringList ForaDaLista;
};

// Reads the file into `contas`. Revenue (`receita`): the first account in
// CODRE order whose CODRE begins with the row's CODIGO, ignoring case,
// takes the row's code, replacing its own. Expense: every category whose
// CATEC begins with CODIGO and that has no code takes it. Rows with an
// empty code or an empty CODIGO change nothing. `naLista` tells whether a
// code is one of the exercise's code list (none: every code is). Raises,
// changing nothing, when the file is not a relationship packet or a code
// is longer than the account's code field. The data set ends on its first
// row.
TResultadoImportacao ImportaRelacionamento(const QString &arquivo, TClientDataSet &contas, bool receita,
                                           const std::function<bool(const QString &)> &naLista = {});
