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
        : m_exercicio(exercicio)
    {
    }

    int Valor()
    {
        if (!m_valor)
            m_valor = StrToInt(m_exercicio);
        return *m_valor;
    }

private:
    const QString &m_exercicio;
    std::optional<int> m_valor;
};

QVariant Resultado(const TResposta &resposta, const QString &filtroFonte)
{
    if (resposta.Forma == TResposta::Nomes)
        return QVariant(resposta.Textos);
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
        if (linha.TemFaixa() && (ano.Valor() < linha.AnoInicial || ano.Valor() > linha.AnoFinal))
            continue;
        const TResposta &r = linha.Resposta;
        switch (r.Forma) {
        case TResposta::IgualA:
            return Busca(tabela, contexto, ano, tipo, r.Modo, nivel + 1);
        case TResposta::ComoTipo:
            return Busca(tabela, contexto, ano, r.Tipo, modo, nivel + 1);
        default:
            return Resultado(r, contexto.FiltroFonte);
        }
    }
    return QVariant();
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
    {"AC", CamposChaveAC},
    {"AM", CamposChaveAM},
    {"MG", CamposChaveMG},
    {"PB", CamposChavePB},
    {"PE", CamposChavePE},
};

}  // namespace

QVariant Responde(const TTabela &Tabela, TLeituraAno Leitura, const TContexto &Contexto, int Tipo, const QString &Modo)
{
    TAno ano(Contexto.Exercicio);
    if (Leitura == TLeituraAno::NoInicio)
        ano.Valor();
    else if (Leitura == TLeituraAno::NaLinha) {
        for (const TLinha &linha : Tabela)
            if (linha.Tipo == Tipo && linha.TemFaixa()) {
                ano.Valor();
                break;
            }
    }
    return Busca(Tabela, Contexto, ano, Tipo, Modo, 0);
}

QVariant CamposChaveTCE(const TContexto &Contexto, int Tipo, const QString &Modo)
{
    for (const TDespacho &d : DESPACHO)
        if (Contexto.UFPlano == QLatin1String(d.UF))
            return d.Construtor(Contexto, Tipo, Modo);
    return ChaveGenerica(Modo);
}

}  // namespace CamposChave
