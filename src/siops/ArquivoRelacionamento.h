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

// Where a new code stands in the exercise's code list.
enum class TSituacaoCodigo
{
    Linha,          // on a line marked "#"
    ForaDasLinhas,  // in the list, on a line without "#"
    ForaDaLista,    // not in the list (the grid marks it)
    // Not in the list, but the beginning of a code on a line marked "#":
    // the grid, which marks a code no such line begins, leaves it unmarked.
    ForaDaListaSemDestaque,
};

struct TResultadoImportacao
{
    int Linhas = 0;     // rows of the file
    int Alteradas = 0;  // codes given that differ from the account's code before
    // "<account> - <code>" of the accounts whose new code the exercise's
    // code list lacks, in the tab's order.
    QStringList ForaDaLista;
    // The same of the accounts whose new code is on a line without "#".
    QStringList ForaDasLinhas;
    // The same of the accounts whose new code the list lacks but the grid
    // leaves unmarked.
    QStringList ForaDaListaSemDestaque;
};

// Reads the file into `contas`. Revenue (`receita`): the first account in
// CODRE order whose CODRE begins with the row's CODIGO, ignoring case,
// takes the row's code, replacing its own. Expense: every category whose
// CATEC begins with CODIGO and that has no code takes it. Rows with an
// empty code or an empty CODIGO change nothing. `situacao` tells where a
// code stands in the exercise's code list (none: every code is on a
// line). Raises, changing nothing, when the file is not a relationship
// packet or a code is longer than the account's code field. The data set
// ends on its first row.
TResultadoImportacao ImportaRelacionamento(const QString &arquivo, TClientDataSet &contas, bool receita,
                                           const std::function<TSituacaoCodigo(const QString &)> &situacao = {});
