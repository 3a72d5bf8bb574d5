#pragma once
// The automatic relationship of the SIOPS-code screen: codes proposed for
// the revenue accounts and expense categories of a loaded tab from a SIOPS
// code list, with the correlation of revenue codes of the reference
// database for the next exercise. Only the client data set changes; the
// user saves or discards as with any other change of the screen.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TClientDataSet;
class TSQLConnection;

// A list code that only totals others: its last four characters are "0000"
// and it begins with none of "1113", "1122" and "1240".
bool IsSyntheticSiopsCode(const QString &code);

// A SIOPS code list held in ascending CODIGO order, for the prefix
// searches of the relationship and the colouring of the grids.
class TListaSIOPS
{
public:
    struct Linha
    {
        QString CODIGO;
        QString LINHA;
        QString TAG;
        QString Chave;  // the field that marks a list line: LINHA, or CHAVE in the deduction list
    };

    // Reads every row of the loaded list; `campoChave` names the field
    // whose "#" marks a line that takes amounts.
    void Carrega(TClientDataSet &lista, const QString &campoChave = QStringLiteral("LINHA"));
    void Limpa() { FLinhas.clear(); }
    bool Vazia() const { return FLinhas.isEmpty(); }

    // The rows whose CODIGO begins with the prefix, ascending; an empty
    // prefix matches nothing.
    QList<const Linha *> ComPrefixo(const QString &prefixo) const;
    // Whether some row's CODIGO begins with the code and its key field with "#".
    bool ExisteLinha(const QString &codigo) const;
    // Whether some row's CODIGO is the code.
    bool Existe(const QString &codigo) const;

private:
    QList<Linha> FLinhas;
};

// CODRE_ANT of the first correlation (in a fixed order) whose CODRE_ATUAL
// begins with the prefix, for the state; nothing when there is none.
using TBuscaCorrelacao = std::function<std::optional<QString>(const QString &prefixo)>;
// The state's correlations read once from the reference database: every
// prefix of each CODRE_ATUAL, the empty one included, answered from memory
// with the CODRE_ANT of the first row in CODRE_ATUAL, CODRE_ANT order.
TBuscaCorrelacao CarregaCorrelacoesReceita(TSQLConnection &conexao, const QString &uf);

// Current-exercise revenue accounts (fields CODRE, TIPO, CONTA_SIOPS_2016).
void RelacionaReceitaAtual(TClientDataSet &receita, const TListaSIOPS &lista);
// Next-exercise revenue accounts (fields CODRE, CONTA_SIOPS_2016).
void RelacionaReceitaSeguinte(TClientDataSet &receita, const TListaSIOPS &lista, const TBuscaCorrelacao &busca);
// Expense categories (fields CATEC, CONTA_SIOPS_2016).
void RelacionaDespesa(TClientDataSet &despesa, const TListaSIOPS &lista);
