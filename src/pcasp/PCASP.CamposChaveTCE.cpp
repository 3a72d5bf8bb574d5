/*
 * Answers a key-field query from a state's table. Responde wraps the year in a TAno that converts
 * it at most once, forces that conversion early when the TLeituraAno asks, and hands over to
 * Busca. Busca takes the first row matching Tipo, Modo and year band, follows IgualA and ComoTipo
 * references up to a fixed depth, and lets Resultado turn the answer into a QVariant.
 * CamposChaveTCE picks the builder by chart state and falls back to a generic key set.
 */
#include "pcasp/PCASP.CamposChaveTCE.h"

#include "platform/os/SysUtils.h"

#include <optional>

namespace CamposChave {

namespace {

// The exercise year, read at most once per call and only when a band asks.
class TAno
{
public:
    explicit TAno(const QString &exercicio)
        : FExercicio(exercicio)
    {
    }

    // The first call converts FExercicio and caches it, and later calls reuse that value.
    // FExercicio is a reference, so a TAno must not outlive the context it was built from.
    int Valor()
    {
        if (!FValor)
            FValor = StrToInt(FExercicio);
        return *FValor;
    }

private:
    const QString &FExercicio;
    std::optional<int> FValor;
};

QVariant Resultado(const TResposta &resposta, const QString &filtroFonte)
{
    if (resposta.Forma == TResposta::Nomes)
        return QVariant(resposta.Textos);
    // The parts are joined with the filter: parts {"a ", " b"} with filter "X" give "a X b", and a
    // single part comes back unchanged.
    QString texto = resposta.Textos.join(filtroFonte);
    if (texto.isNull())
        texto = QLatin1String("");   // the empty text is an answer, unlike no answer
    return QVariant(texto);
}

// Deep enough for a reference to a reference; the tables hold no cycles.
constexpr int MAX_REFERENCIAS = 4;

QVariant Busca(const TTabela &tabela, const TContexto &contexto, TAno &ano, int tipo, const QString &modo, int nivel)
{
    if (nivel > MAX_REFERENCIAS)
        return QVariant();
    for (const TLinha &linha : tabela) {
        if (linha.Tipo != tipo || (!linha.TodosModos && linha.Modo != modo))
            continue;
        // The year is converted only for a matching row that has a band. A row outside its band is
        // skipped, so a later row for the same Tipo and Modo can still answer.
        if (linha.TemFaixa() && (ano.Valor() < linha.AnoInicial || ano.Valor() > linha.AnoFinal))
            continue;
        const TResposta &r = linha.Resposta;
        // The first matching row decides: if its reference leads nowhere, the result is invalid
        // and later rows are not tried.
        switch (r.Forma) {
        case TResposta::IgualA:
            return Busca(tabela, contexto, ano, tipo, r.Modo, nivel + 1);
        case TResposta::ComoTipo:
            return Busca(r.Tabela ? *r.Tabela : tabela, contexto, ano, r.Tipo, modo, nivel + 1);
        default:
            return Resultado(r, contexto.FiltroFonte);
        }
    }
    return QVariant();
}

// Whether an answer of row `tipo` depends on the year, through references too.
bool LinhaTemFaixa(const TTabela &tabela, int tipo, int nivel)
{
    if (nivel > MAX_REFERENCIAS)
        return false;
    for (const TLinha &linha : tabela) {
        if (linha.Tipo != tipo)
            continue;
        if (linha.TemFaixa())
            return true;
        // IgualA is not followed because it stays on the same Tipo, whose rows this loop already
        // scans.
        if (linha.Resposta.Forma == TResposta::ComoTipo
            && LinhaTemFaixa(linha.Resposta.Tabela ? *linha.Resposta.Tabela : tabela, linha.Resposta.Tipo, nivel + 1))
            return true;
    }
    return false;
}

// States without a table of their own key every account alike.
QVariant ChaveGenerica(const QString &Modo)
{
    if (Modo == QLatin1String("A"))
        return QVariant(QStringList{QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("ISF")});
    if (Modo == QLatin1String("S"))
        return QVariant(QStringLiteral(
            "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "));
    if (Modo == QLatin1String("G"))
        return QVariant(QStringLiteral(
            "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"));
    return QVariant();
}

using TConstrutor = QVariant (*)(const TContexto &, int, const QString &);

struct TDespacho
{
    const char *UF;
    TConstrutor Construtor;
};

// Compared in this order; the first equal chart state answers.
const TDespacho DESPACHO[] = {
    {"AC", CamposChaveAC}, {"AM", CamposChaveAM}, {"BA", CamposChaveBA}, {"MT", CamposChaveMT},
    {"MG", CamposChaveMG}, {"PA", CamposChavePA}, {"PB", CamposChavePB}, {"PR", CamposChavePR},
    {"PE", CamposChavePE}, {"PI", CamposChavePI}, {"RO", CamposChaveRO}, {"RR", CamposChaveRR},
    {"SE", CamposChaveSE}, {"SP", CamposChaveSP}, {"GO", CamposChaveSP},
};

}  // namespace

QVariant Responde(const TTabela &Tabela, TLeituraAno Leitura, const TContexto &Contexto, int Tipo, const QString &Modo)
{
    TAno ano(Contexto.Exercicio);
    // This read only forces the conversion; the value stays cached in ano for Busca.
    if (Leitura == TLeituraAno::NoInicio)
        ano.Valor();
    else if (Leitura == TLeituraAno::NaLinha && LinhaTemFaixa(Tabela, Tipo, 0))
        ano.Valor();
    return Busca(Tabela, Contexto, ano, Tipo, Modo, 0);
}

int AnoExercicio(const TContexto &Contexto)
{
    return StrToInt(Contexto.Exercicio);
}

QVariant CamposChaveTCE(const TContexto &Contexto, int Tipo, const QString &Modo)
{
    // UFPlano must equal the code exactly, case included. GO is answered by the SP builder.
    for (const TDespacho &d : DESPACHO)
        if (Contexto.UFPlano == QLatin1String(d.UF))
            return d.Construtor(Contexto, Tipo, Modo);
    return ChaveGenerica(Modo);
}

}  // namespace CamposChave
