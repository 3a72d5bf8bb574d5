/*
 * Implements TPCASP over an IPCASPDataAccess. Entity queries go through Dados and
 * reference-database queries through DadosPCASP; both return a TDataPacket, of which the texto
 * helpers read only the first row. The constructor reads the entity count (when _DB is negative),
 * the pcasp flag, and for MG the funding-source filter, in that order. CarregaPadroesEstado then
 * settles which state's revenue, expense and chart tables apply; later calls only read those
 * fields.
 */
#include "pcasp/PCASP.h"

#include "base/funcoes.h"

#include "pcasp/PCASP.CamposChaveTCE.h"

#include "base/classe.cadcli.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <QStringList>
#include <array>

namespace {

const QStringList &listaUF()
{
    // The list keeps the order of TPCASPUF, so an index here is the enum's ordinal (RO is 20 in
    // both). A code added to one must go in the same place in the other.
    static const QStringList lista = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
        QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
        QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return lista;
}

// Zero fill of the expense sub-detail, one per TPCASPUF value.
const char *zerosSubdesdobro(TPCASPUF uf)
{
    switch (uf) {
    case UfAL:
    case UfTO:
        return "00000000";
    case UfRO:
    case UfRS:
        return "000000";
    case UfMT:
    case UfPA:
    case UfPR:
        return "0000";
    default:
        return "00";
    }
}

// A cell of the answer as text; empty for NULL, no row or no such column.
QString texto(const TDataPacket &dados, int coluna)
{
    // Only the first row is read. A column outside the row, negative included, gives an empty
    // text, as a NULL does.
    if (dados.Rows.isEmpty() || coluna < 0 || coluna >= dados.Rows.first().Values.size())
        return QString();
    const QVariant &v = dados.Rows.first().Values.at(coluna);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QString texto(const TDataPacket &dados, const QString &campo)
{
    return texto(dados, dados.FieldIndex(campo));
}

TDataPacket pacote(const QVariant &Data)
{
    if (!Data.isValid())
        return TDataPacket();
    // A Data holding something that cannot convert yields a default-constructed TDataPacket, by
    // the rules of QVariant::value.
    return Data.value<TDataPacket>();
}

}  // namespace

int IndiceUF(const QString &UF)
{
    // Case is ignored but spaces are not: "ro" gives 20, while " RO" gives -1.
    return int(listaUF().indexOf(UF.toUpper()));
}

TPCASP::TPCASP(const QString &Estado, const QString &Exercicio, IPCASPDataAccessRef DataAccess, int _DB)
    : FDataAccess(std::move(DataAccess))
    , FExercicio(Exercicio)
    , FDB(_DB)
    , FEstado(Estado)
{
    _CdsNMSC = std::make_unique<TClientDataSet>();
    // A cadcli with zero or one row passes; only more than one entity requires a non-negative _DB.
    if (_DB < 0) {
        const TDataPacket contagem = Dados(QStringLiteral("select count(CGC) from cadcli "));
        if (texto(contagem, 0).toLongLong() > 1)
            throw Exception(QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"));
    }

    FPCASPAtivo = texto(Dados(QStringLiteral("select pcasp from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE"))), 0)
        == QLatin1String("S");

    if (FEstado == QLatin1String("MG")) {
        const QString cgc = texto(Dados(QStringLiteral("select cgc from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE"))),
                                  QStringLiteral("CGC"));
        // The first form needs the CNPJ_CONFIGURADO check to pass and a year up to 2017. Otherwise
        // the substring form applies up to 2022 (2020 gets it), and the three-column concatenation
        // applies after that. Every MG object converts the year here.
        if (CNPJ_CONFIGURADO(QStringLiteral("CNPJ_Fonte_Grupo_Codigo_MG"), cgc) && Ano() <= 2017)
            FFiltroFonte = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
        else if (Ano() <= 2022)
            FFiltroFonte = QStringLiteral("SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                                          "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
        else
            FFiltroFonte = QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    }

    CarregaPadroesEstado();
}

TPCASP::~TPCASP()
{
    FDataAccess.reset();
    _CdsNMSC->Close();
}

int TPCASP::Ano() const
{
    return StrToInt(FExercicio);
}

TDataPacket TPCASP::Dados(const QString &sql)
{
    QVariant data;
    FDataAccess->RetornaDados(sql, data);
    return pacote(data);
}

TDataPacket TPCASP::DadosPCASP(const QString &sql)
{
    QVariant data;
    FDataAccess->RetornaDadosPCASP(sql, data);
    return pacote(data);
}

void TPCASP::CarregaPadroesEstado()
{
    // A state with no ESTADOS_PCASP row reads all three flags as not "S", so the flags force
    // nothing onto SP.
    const TDataPacket padroes = DadosPCASP(
        QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where uf = ")
        + QuotedStr(FEstado));
    const bool receitaPadrao = texto(padroes, QStringLiteral("UTILIZA_RECEITA_PADRAO")) == QLatin1String("S");
    const bool despesaPadrao = texto(padroes, QStringLiteral("UTILIZA_DESPESA_PADRAO")) == QLatin1String("S");
    const bool planoPadrao = texto(padroes, QStringLiteral("UTILIZA_PLANO_PADRAO")) == QLatin1String("S");

    const bool ma = FEstado == QLatin1String("MA");
    const bool rrPiPb = FEstado == QLatin1String("RR") || FEstado == QLatin1String("PI") || FEstado == QLatin1String("PB");
    const QString sp = QStringLiteral("SP");

    // Revenue and expense tables: MA has its own from 2020; RR, PI and PB
    // kept the standard ones until 2013.
    auto ufTabela = [&](bool padrao) {
        // The checks run in order and the first hit wins. PI in 2013 gets SP whatever its flag; PI
        // in 2015 gets SP only when its flag is "S", and PI otherwise. The year is converted only
        // for MA, RR, PI and PB.
        if (ma && Ano() >= 2020)
            return QStringLiteral("MA");
        if (ma)
            return sp;
        if (rrPiPb && Ano() < 2014)
            return sp;
        if (padrao)
            return sp;
        return FEstado;
    };
    F_UF_RECEITA = ufTabela(receitaPadrao);
    F_UF_DESPESA = ufTabela(despesaPadrao);

    // The chart: the same, with PE also on the standard chart until 2013.
    if (ma && Ano() >= 2020) {
        F_UF_PLANO = QStringLiteral("MA");
        FUtilizaPlanoPadrao = false;
    } else if (ma || ((rrPiPb || FEstado == QLatin1String("PE")) && Ano() < 2014) || planoPadrao) {
        // FUtilizaPlanoPadrao is true exactly when the chart falls back to SP under these rules.
        F_UF_PLANO = sp;
        FUtilizaPlanoPadrao = true;
    } else {
        F_UF_PLANO = FEstado;
        FUtilizaPlanoPadrao = false;
    }
}

QString TPCASP::FiltraDB(const QString &ALIAS, const QString &TPFILTRO) const
{
    return ClausulaFiltroDB(FDB, ALIAS, TPFILTRO);
}

QString TPCASP::SomenteNumeros(const QString &Texto)
{
    QString resultado;
    // Only ASCII digits are kept: "12.345-6" gives "123456".
    for (QChar c : Texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            resultado += c;
    return resultado;
}

bool TPCASP::UtilizaPlanoPadrao()
{
    return FUtilizaPlanoPadrao;
}

QString TPCASP::UFReceita()
{
    return F_UF_RECEITA;
}

QString TPCASP::UFDespesa()
{
    return F_UF_DESPESA;
}

QString TPCASP::UFPlano()
{
    return F_UF_PLANO;
}

int TPCASP::DigitosSubdesdobro(const QString &UF)
{
    return DigitosSubdesdobroUF(UF);
}

int TPCASP::DigitosSubdesdobroUF(const QString &UF)
{
    // Outside the 27 codes the common two-digit fill applies.
    const int indice = IndiceUF(UF);
    // A negative index falls back to SP, whose fill is the two-digit default. So "XX" gives 2, and
    // "ro" gives UfRO and 6.
    return int(qstrlen(zerosSubdesdobro(indice < 0 ? UfSP : TPCASPUF(indice))));
}

QVariant TPCASP::CamposChaveTCE(int Tipo, const QString &Modo)
{
    // The builder is chosen by the chart state, not by FEstado: MA before 2020 has chart SP and
    // gets the SP tables. FFiltroFonte is empty outside MG.
    return CamposChave::CamposChaveTCE({F_UF_PLANO, FExercicio, FFiltroFonte}, Tipo, Modo);
}

bool TPCASP::UtilizaPadrao2022()
{
    static const QStringList estados = {
        QStringLiteral("AL"), QStringLiteral("CE"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    // The year is converted on every call, before the state is checked. The list holds FEstado
    // values, so RO in 2022 gives true and AC gives false in any year.
    return Ano() >= 2022 && estados.contains(FEstado);
}
