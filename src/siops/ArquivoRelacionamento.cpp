/*
 * Writes and reads files that pair a CONTA_SIOPS_2016 code with an account code (CODIGO). Export
 * saves the tab's accounts that have a CONTA_SIOPS_2016 code into a two-column client data set.
 * Import checks the file and the code lengths before it changes anything, then sorts the tab's
 * account keys (CODRE on revenue, CATEC otherwise) and matches each file row's CODIGO as a prefix.
 * Changed accounts are then written record by record and sorted into the result's lists by the
 * situacao callback.
 */
#include "siops/ArquivoRelacionamento.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/os/Exceptions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kConta = QStringLiteral("CONTA_SIOPS_2016");
const QString kCodigoConta = QStringLiteral("CODIGO");

} // namespace

void ExportaRelacionamento(TClientDataSet &contas, const QString &campoCodigo, const QString &arquivo)
{
    TClientDataSet pacote;
    pacote.AddField(kConta, ftString, 30);
    pacote.AddField(kCodigoConta, ftString, 30);
    pacote.CreateDataSet();

    // codigo reads CONTA_SIOPS_2016 and conta reads the caller's code field; rows without a
    // CONTA_SIOPS_2016 code are not exported.
    const TField *codigo = contas.FieldByName(kConta);
    const TField *conta = contas.FieldByName(campoCodigo);
    contas.DisableControls();
    try {
        for (contas.First(); !contas.Eof(); contas.Next()) {
            if (codigo->AsString().isEmpty())
                continue;
            pacote.Append();
            pacote.FieldByName(kConta)->setAsString(codigo->AsString());
            pacote.FieldByName(kCodigoConta)->setAsString(conta->AsString());
            pacote.Post();
        }
        // The cursor goes back to the first row, and controls are enabled again on failure too.
        contas.First();
    } catch (...) {
        contas.EnableControls();
        throw;
    }
    contas.EnableControls();
    // The rows are the file's content, not changes waiting to be applied.
    pacote.MergeChangeLog();
    pacote.SaveToFile(arquivo);
}

namespace {

// The accounts of a tab by their own code (case-folded on the revenue page),
// sorted, so that the accounts a file row's code begins are one run of
// entries; each keeps its record number in the tab's order.
struct TIndiceContas
{
    struct TConta
    {
        QString chave;
        int registro = 0;  // record number in the tab's order
    };
    std::vector<TConta> contas;
    // Smallest record number of each power-of-two run of entries, for the
    // first account (in the tab's order) of a run.
    std::vector<std::vector<int>> menores;

    QString Prepara(const QString &chave, bool receita) const
    {
        return receita ? chave.toCaseFolded() : chave;
    }

    void Ordena()
    {
        std::sort(contas.begin(), contas.end(), [](const TConta &a, const TConta &b) {
            return a.chave < b.chave || (a.chave == b.chave && a.registro < b.registro);
        });
        // menores[k][i] is the smallest record number among the 2^k entries starting at i; each
        // level combines two halves of the level below, so for 5 entries, levels of widths 1, 2
        // and 4 are built.
        menores.assign(1, {});
        for (const TConta &c : contas)
            menores[0].push_back(c.registro);
        for (size_t largura = 2; largura <= contas.size(); largura *= 2) {
            const std::vector<int> &antes = menores.back();
            std::vector<int> nivel(contas.size() - largura + 1);
            for (size_t i = 0; i < nivel.size(); ++i)
                nivel[i] = std::min(antes[i], antes[i + largura / 2]);
            menores.push_back(std::move(nivel));
        }
    }

    // The entries [inicio, fim) whose key begins with the prefix.
    std::pair<size_t, size_t> Faixa(const QString &prefixo) const
    {
        // Keys that begin with the prefix sort together, starting at the first key not less than
        // it, so the run ends where a key stops beginning with it.
        auto primeiro = std::lower_bound(contas.begin(), contas.end(), prefixo,
                                         [](const TConta &c, const QString &p) { return c.chave < p; });
        auto ultimo = std::partition_point(primeiro, contas.end(),
                                           [&](const TConta &c) { return c.chave.startsWith(prefixo); });
        return {size_t(primeiro - contas.begin()), size_t(ultimo - contas.begin())};
    }

    int PrimeiroRegistro(size_t inicio, size_t fim) const
    {
        int nivel = 0;
        // The minimum is taken over two overlapping blocks of the largest power of two that fits
        // in the range: for [3, 8), nivel is 2 and blocks [3, 7) and [4, 8) are compared. The
        // range must not be empty.
        while ((size_t(2) << nivel) <= fim - inicio)
            ++nivel;
        return std::min(menores[nivel][inicio], menores[nivel][fim - (size_t(1) << nivel)]);
    }
};

} // namespace

TResultadoImportacao ImportaRelacionamento(const QString &arquivo, TClientDataSet &contas, bool receita,
                                           const std::function<TSituacaoCodigo(const QString &)> &situacao)
{
    TClientDataSet pacote;
    pacote.LoadFromFile(arquivo);
    pacote.Open();
    const TField *conta = pacote.FindField(kConta);
    const TField *codigoConta = pacote.FindField(kCodigoConta);
    if (!conta || !codigoConta)
        throw Exception(QStringLiteral("O arquivo ") + arquivo
                        + QStringLiteral(" não é um arquivo de relacionamento: faltam os campos CONTA_SIOPS_2016 e "
                                         "CODIGO."));

    TResultadoImportacao resultado;
    // Linhas counts every row of the file, including the rows skipped below.
    resultado.Linhas = pacote.RecordCount();
    TField *codigo = contas.FieldByName(kConta);
    const TField *chave = contas.FieldByName(receita ? QStringLiteral("CODRE") : QStringLiteral("CATEC"));

    struct TLinha
    {
        QString novo;
        QString prefixo;
    };
    std::vector<TLinha> linhas;
    QStringList longos;
    for (pacote.First(); !pacote.Eof(); pacote.Next()) {
        // novo is the file's CONTA_SIOPS_2016 code and prefixo its CODIGO, which is matched
        // against the start of the tab's CODRE or CATEC.
        TLinha linha{conta->AsString(), codigoConta->AsString()};
        // A row without an account code would match every account.
        if (linha.novo.isEmpty() || linha.prefixo.isEmpty())
            continue;
        // A code the column cannot hold would reach the database cut short.
        if (codigo->Size > 0 && linha.novo.size() > codigo->Size)
            longos << linha.novo + QStringLiteral(" (conta ") + linha.prefixo + QLatin1Char(')');
        linhas.push_back(std::move(linha));
    }
    // Every code that is too long is listed in one message, and nothing is written to the
    // accounts.
    if (!longos.isEmpty())
        throw Exception(QStringLiteral("O arquivo ") + arquivo + QStringLiteral(" não foi importado: ")
                        + (longos.size() == 1 ? QStringLiteral("o código ") + longos[0]
                                              : QStringLiteral("os códigos ") + longos.join(QStringLiteral(", ")))
                        + (longos.size() == 1 ? QStringLiteral(" tem mais de ") : QStringLiteral(" têm mais de "))
                        + QString::number(codigo->Size) + QStringLiteral(" caracteres, o tamanho da coluna ")
                        + kConta + QStringLiteral(". Nenhuma conta foi alterada."));

    // One pass over the accounts; the file's text is compared here, never
    // put into a filter.
    TIndiceContas indice;
    std::vector<QString> codigos;  // by record number - 1: the code each account ends with
    std::vector<QString> originais;
    contas.DisableControls();
    try {
        for (contas.First(); !contas.Eof(); contas.Next()) {
            // Record numbers are 1-based positions in this pass, the same numbers later given to
            // setRecNo when the changes are written.
            indice.contas.push_back({indice.Prepara(chave->AsString(), receita), int(codigos.size()) + 1});
            codigos.push_back(codigo->AsString());
        }
        originais = codigos;
        indice.Ordena();

        // Expense: categories already coded are passed over, each next
        // uncoded category of the sorted entries found in one step.
        std::vector<size_t> proximoVazio(indice.contas.size() + 1);
        for (size_t i = 0; i <= indice.contas.size(); ++i)
            proximoVazio[i] = i;
        // vazio follows the links to the first entry without a code at or after i and points every
        // entry it passed straight at it, so coded runs are skipped in one step later. For links
        // 1→2→3 with 3 uncoded, vazio(1) returns 3, and 1 then points at 3.
        auto vazio = [&](size_t i) {
            size_t raiz = i;
            while (proximoVazio[raiz] != raiz)
                raiz = proximoVazio[raiz];
            while (proximoVazio[i] != raiz)
                i = std::exchange(proximoVazio[i], raiz);
            return raiz;
        };
        // On revenue every entry is left linked to itself here, because the revenue branch does
        // not use these links.
        if (!receita)
            for (size_t i = 0; i < indice.contas.size(); ++i)
                if (!codigos[size_t(indice.contas[i].registro - 1)].isEmpty())
                    proximoVazio[i] = i + 1;

        for (const TLinha &linha : linhas) {
            const auto [inicio, fim] = indice.Faixa(indice.Prepara(linha.prefixo, receita));
            if (inicio == fim)
                continue;
            if (receita) {
                // Revenue: only the first account in the tab's order among the matches gets the
                // code; a later row matching the same account overwrites it, and each change
                // counts in Alteradas.
                QString &atual = codigos[size_t(indice.PrimeiroRegistro(inicio, fim) - 1)];
                if (atual != linha.novo) {
                    atual = linha.novo;
                    ++resultado.Alteradas;
                }
                continue;
            }
            // Expense: every matching account without a code gets the code once; an account coded
            // by an earlier row is passed over, so the first row wins.
            for (size_t i = vazio(inicio); i < fim; i = vazio(i)) {
                codigos[size_t(indice.contas[i].registro - 1)] = linha.novo;
                ++resultado.Alteradas;
                proximoVazio[i] = i + 1;
            }
        }

        for (size_t i = 0; i < codigos.size(); ++i) {
            // Only accounts whose final code differs from the one read are written, so a code
            // changed and then set back is not written.
            if (codigos[i] == originais[i])
                continue;
            contas.setRecNo(int(i) + 1);
            contas.Edit();
            codigo->setAsString(codigos[i]);
            contas.Post();
            // Without a callback, every changed account counts as Linha and goes into no list.
            const TSituacaoCodigo onde = situacao ? situacao(codigos[i]) : TSituacaoCodigo::Linha;
            const QString conta = chave->AsString() + QStringLiteral(" - ") + codigos[i];
            switch (onde) {
            case TSituacaoCodigo::Linha: break;
            case TSituacaoCodigo::ForaDasLinhas: resultado.ForaDasLinhas << conta; break;
            case TSituacaoCodigo::ForaDaLista: resultado.ForaDaLista << conta; break;
            case TSituacaoCodigo::ForaDaListaSemDestaque: resultado.ForaDaListaSemDestaque << conta; break;
            }
        }
        contas.First();
    } catch (...) {
        contas.EnableControls();
        throw;
    }
    contas.EnableControls();
    return resultado;
}
