#include "siops/RelacionamentoAutomatico.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SQLDataSet.h"
#include "engine/UdmSIOPS.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace {

const QString kCodigo = QStringLiteral("CONTA_SIOPS_2016");

QString SemPontos(QString texto)
{
    return texto.remove(QLatin1Char('.'));
}

// Sets the account's code when it differs; an unchanged code leaves no
// pending change behind.
void DefineCodigo(TClientDataSet &contas, const QString &codigo)
{
    TField *campo = contas.FieldByName(kCodigo);
    if (campo->AsString() == codigo && campo->IsNull() == codigo.isNull())
        return;
    contas.Edit();
    if (codigo.isNull())
        campo->Clear();
    else
        campo->setAsString(codigo);
    contas.Post();
}

// Walks every record from the first with the grid's updates suspended and
// goes back to the first record.
template <typename F>
void PercorreContas(TClientDataSet &contas, F &&porConta)
{
    contas.DisableControls();
    try {
        for (contas.First(); !contas.Eof(); contas.Next())
            porConta();
        contas.First();
    } catch (...) {
        contas.EnableControls();
        throw;
    }
    contas.EnableControls();
}

// The first row of the prefix whose LINHA is not "N".
const TListaSIOPS::Linha *PrimeiraLinhaDeValor(const TListaSIOPS &lista, const QString &prefixo)
{
    for (const TListaSIOPS::Linha *linha : lista.ComPrefixo(prefixo))
        if (linha->LINHA != QLatin1String("N"))
            return linha;
    return nullptr;
}

} // namespace

bool IsSyntheticSiopsCode(const QString &code)
{
    if (!code.endsWith(QLatin1String("0000")))
        return false;
    const QString inicio = code.left(4);
    return inicio != QLatin1String("1113") && inicio != QLatin1String("1122") && inicio != QLatin1String("1240");
}

void TListaSIOPS::Carrega(TClientDataSet &lista, const QString &campoChave)
{
    FLinhas.clear();
    const TField *codigo = lista.FieldByName(QStringLiteral("CODIGO"));
    const TField *linha = lista.FindField(QStringLiteral("LINHA"));
    const TField *tag = lista.FindField(QStringLiteral("TAG"));
    const TField *chave = lista.FindField(campoChave);
    const bool filtrada = lista.Filtered();
    lista.setFiltered(false);
    for (lista.First(); !lista.Eof(); lista.Next()) {
        Linha l;
        l.CODIGO = codigo->AsString();
        l.LINHA = linha ? linha->AsString() : QString();
        l.TAG = tag ? tag->AsString() : QString();
        l.Chave = chave ? chave->AsString() : QString();
        FLinhas.append(l);
    }
    lista.setFiltered(filtrada);
    lista.First();
    std::stable_sort(FLinhas.begin(), FLinhas.end(),
                     [](const Linha &a, const Linha &b) { return a.CODIGO < b.CODIGO; });
}

QList<const TListaSIOPS::Linha *> TListaSIOPS::ComPrefixo(const QString &prefixo) const
{
    QList<const Linha *> achadas;
    if (prefixo.isEmpty())
        return achadas;
    auto it = std::lower_bound(FLinhas.begin(), FLinhas.end(), prefixo,
                               [](const Linha &l, const QString &p) { return l.CODIGO < p; });
    for (; it != FLinhas.end() && it->CODIGO.startsWith(prefixo); ++it)
        achadas.append(&*it);
    return achadas;
}

bool TListaSIOPS::ExisteLinha(const QString &codigo) const
{
    for (const Linha *l : ComPrefixo(codigo))
        if (l->Chave.startsWith(QLatin1Char('#')))
            return true;
    return false;
}

bool TListaSIOPS::Existe(const QString &codigo) const
{
    // The rows a prefix reaches come in ascending order: the code itself first.
    const QList<const Linha *> linhas = ComPrefixo(codigo);
    return !linhas.isEmpty() && linhas.first()->CODIGO == codigo;
}

TBuscaCorrelacao CarregaCorrelacoesReceita(TSQLConnection &conexao, const QString &uf)
{
    // One statement for the whole state in place of one per account and
    // prefix length; the state goes in as a value, never as statement text.
    // The order is the one a search by prefix takes its first row in, so
    // the first row that reaches a prefix is the answer for it.
    TSQLQuery consulta;
    consulta.setSQLConnection(&conexao);
    consulta.SQL.setText(QStringLiteral("select CODRE_ATUAL, CODRE_ANT from correlacao_receita "
                                        "where UF = :UF order by CODRE_ATUAL, CODRE_ANT"));
    consulta.ParamByName(QStringLiteral("UF"))->setAsString(uf);
    consulta.Open();
    auto primeiro = std::make_shared<QHash<QString, QString>>();
    const TField *atual = consulta.FieldByName(QStringLiteral("CODRE_ATUAL"));
    const TField *anterior = consulta.FieldByName(QStringLiteral("CODRE_ANT"));
    for (; !consulta.Eof(); consulta.Next()) {
        const QString codigo = atual->AsString();
        const QString resposta = anterior->AsString();
        for (qsizetype n = 0; n <= codigo.size(); ++n) {
            const QString prefixo = codigo.left(n);
            if (!primeiro->contains(prefixo))
                primeiro->insert(prefixo, resposta);
        }
    }
    consulta.Close();
    return [primeiro](const QString &prefixo) -> std::optional<QString> {
        const auto achado = primeiro->constFind(prefixo);
        if (achado == primeiro->constEnd())
            return std::nullopt;
        return *achado;
    };
}

void RelacionaReceitaAtual(TClientDataSet &receita, const TListaSIOPS &lista)
{
    TField *codre = receita.FieldByName(QStringLiteral("CODRE"));
    TField *tipo = receita.FieldByName(QStringLiteral("TIPO"));
    TField *codigo = receita.FieldByName(kCodigo);
    PercorreContas(receita, [&] {
        QString C = SemPontos(TdmSIOPS::RETORNA_CODRE_ANTERIOR(codre->AsString()));
        if (C.startsWith(QLatin1Char('7')))
            C[0] = QLatin1Char('1');
        for (int n = int(C.size()); n >= 1; --n) {
            const QList<const TListaSIOPS::Linha *> achadas = lista.ComPrefixo(C.left(n));
            const QString atual = codigo->AsString();
            if (!achadas.isEmpty() && tipo->AsString() != QLatin1String("S")
                && (atual.isEmpty() || atual.endsWith(QLatin1String("0000")))) {
                const QString proposto = achadas.first()->CODIGO;
                // A list code that only totals others is no code for an
                // account: the search goes on with a shorter prefix.
                DefineCodigo(receita, IsSyntheticSiopsCode(proposto) ? QString() : proposto);
            }
            if (!codigo->AsString().isEmpty())
                break;
        }
    });
}

void RelacionaReceitaSeguinte(TClientDataSet &receita, const TListaSIOPS &lista, const TBuscaCorrelacao &busca)
{
    TField *codre = receita.FieldByName(QStringLiteral("CODRE"));
    TField *codigo = receita.FieldByName(kCodigo);
    PercorreContas(receita, [&] {
        // Only an account without a code can take one: the others need
        // no trip to the reference database.
        if (!codigo->AsString().isEmpty())
            return;
        QString C = SemPontos(codre->AsString());
        const bool intraOrcamentaria = C.startsWith(QLatin1Char('7'));
        if (intraOrcamentaria)
            C[0] = QLatin1Char('1');
        QString P;
        for (int n = int(C.size()); n >= 1; --n) {
            if (const std::optional<QString> achado = busca(C.left(n))) {
                P = *achado;
                break;
            }
        }
        // Without a correlation there is nothing to propose: a bare "7"
        // would match whatever intra-budget code the list holds first.
        if (intraOrcamentaria && !P.isEmpty())
            P = QLatin1Char('7') + P.mid(1);
        for (int n = int(P.size()); n >= 1; --n) {
            if (const TListaSIOPS::Linha *linha = PrimeiraLinhaDeValor(lista, P.left(n))) {
                if (codigo->AsString().isEmpty())
                    DefineCodigo(receita, linha->CODIGO);
            }
            if (!codigo->AsString().isEmpty())
                break;
        }
    });
}

void RelacionaDespesa(TClientDataSet &despesa, const TListaSIOPS &lista)
{
    TField *catec = despesa.FieldByName(QStringLiteral("CATEC"));
    TField *codigo = despesa.FieldByName(kCodigo);
    PercorreContas(despesa, [&] {
        const QString C = SemPontos(catec->AsString());
        for (int k = 0; k <= 8; ++k) {
            // An empty prefix would hand the category the first code of
            // the whole list: it matches nothing.
            const int tamanho = int(C.size()) - k;
            if (tamanho <= 0)
                break;
            if (const TListaSIOPS::Linha *linha = PrimeiraLinhaDeValor(lista, C.left(tamanho))) {
                if (codigo->AsString().isEmpty())
                    DefineCodigo(despesa, linha->CODIGO);
            }
            if (!codigo->AsString().isEmpty())
                break;
        }
    });
}
