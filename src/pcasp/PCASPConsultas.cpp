// Reference and movement queries of the rules object: the events version,
// whether the entity keeps the PCASP chart, the counterpart account of an
// event line, auxiliary files and the entity's movement in a month.

#include "pcasp/PCASP.h"

#include "platform/db/DataPacket.h"
#include "platform/os/SysUtils.h"

namespace {

// Returns a null QVariant when the row is out of range or the column is absent, so callers can
// probe any row of any answer, an empty one included, without checking its size first.
QVariant valor(const TDataPacket &dados, int linha, const QString &campo)
{
    const int i = dados.FieldIndex(campo);
    if (linha < 0 || linha >= dados.Rows.size() || i < 0)
        return QVariant();
    return dados.Rows.at(linha).Values.value(i);
}

// Turns NULL into an empty string, so a NULL cell and an empty text compare the same in
// ContaPorEvento and ConsultaUtilizaPCASP.
QString texto(const TDataPacket &dados, int linha, const QString &campo)
{
    const QVariant v = valor(dados, linha, campo);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

// Reads the first row of VERSAO in the reference database. COALESCE turns a NULL version into 0,
// and a table with no row also gives 0.
int TPCASP::VersaoEvento()
{
    const TDataPacket dados = DadosPCASP(QStringLiteral("SELECT FIRST 1 COALESCE(NROVERSAOEVENTO,0) VERSAO FROM VERSAO"));
    return dados.Rows.isEmpty() ? 0 : valor(dados, 0, QStringLiteral("VERSAO")).toInt();
}

// Any exception from the query counts as the version being too low. Example: with a stored version
// of 5, asking for 3 gives true, and asking for 6 gives false.
bool TPCASP::VersaoEventoMinima(int Versao)
{
    try {
        return Versao <= VersaoEvento();
    } catch (...) {
        return false;
    }
}

// Caches the answer. The first call made while FCunsultaUtilizaPcasp is set runs the query and
// clears the flag; later calls return FUtilizaPcasp until the flag is set true again.
bool TPCASP::UtilizaPCASP()
{
    if (FCunsultaUtilizaPcasp) {
        FUtilizaPcasp = ConsultaUtilizaPCASP();
        FCunsultaUtilizaPcasp = false;
    }
    return FUtilizaPcasp;
}

// Exercise 2014 in PA with FPCASPAtivo gives true without reading the table. Otherwise the entity
// uses PCASP when its state's starting exercise in ESTADOS_PCASP is not later than FExercicio.
bool TPCASP::ConsultaUtilizaPCASP()
{
    if (FExercicio == QLatin1String("2014") && FEstado == QLatin1String("PA") && FPCASPAtivo)
        return true;
    // Example: exerc_inicial '2015' against FExercicio '2014' compares positive, so the answer is
    // false; '2014' against '2014' compares zero, so the answer is true.
    const TDataPacket dados =
        DadosPCASP(QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ") + QuotedStr(FEstado));
    // Years compared as texts; an empty or missing value counts as earlier.
    return QString::compare(texto(dados, 0, QStringLiteral("EXERC_INICIAL")), FExercicio) <= 0;
}

// UtilizaPCASP is evaluated first in the &&, so its query runs, once, even for a state outside the
// list.
bool TPCASP::UtilizaPCASPDetalhado()
{
    static const QStringList estados = {QStringLiteral("PR"), QStringLiteral("TO"), QStringLiteral("RO"),
                                        QStringLiteral("MT"), QStringLiteral("AL"), QStringLiteral("RS"),
                                        QStringLiteral("PA")};
    return UtilizaPCASP() && estados.contains(FEstado);
}

// Searches the event's lines of the previous year (Ano() - 1) for the plan's state, in GRUPO
// order. A debit match answers the CONTA of the following row; a credit or no match answers empty.
// Example: with rows A(D), B(C) and C(D), A gives B, B gives empty, and C, the last row, gives C.
QString TPCASP::ContaPorEvento(const QString &Conta)
{
    const TDataPacket dados = DadosPCASP(
        QStringLiteral("select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' AND ANO=")
        + QuotedStr(QString::number(Ano() - 1)) + QStringLiteral(" AND UF = ") + QuotedStr(F_UF_PLANO)
        + QStringLiteral(" ORDER BY GRUPO"));
    // Only the first row whose CONTA equals Conta is used, because both branches return; later
    // duplicates are never reached.
    for (int i = 0; i < dados.Rows.size(); ++i) {
        if (texto(dados, i, QStringLiteral("CONTA")) != Conta)
            continue;
        // The counterpart is the next line of the event; a debit on the
        // last line answers itself, as moving past the end stays on it.
        if (texto(dados, i, QStringLiteral("D_C")) == QLatin1String("D"))
            return texto(dados, qMin(i + 1, int(dados.Rows.size()) - 1), QStringLiteral("CONTA"));
        return QString();
    }
    return QString();
}

// The name is sent in upper case, so 'cfg.txt' and 'CFG.TXT' ask for the same row. The answer is
// the DADOS value of the first row, or an invalid QVariant when no row matches.
QVariant TPCASP::RetornaArquivoAuxiliar(const QString &NomeArquivo)
{
    const TDataPacket dados = DadosPCASP(QStringLiteral("select codigo,dados from arq_aux where nomearq = ")
                                         + QuotedStr(NomeArquivo.toUpper()));
    if (dados.Rows.isEmpty())
        return QVariant();
    return valor(dados, 0, QStringLiteral("DADOS"));
}

// Mes 0 asks whether a company has its diary open and is active on 1 January of FExercicio. Months
// 1 to 12 run the queries over ordcai, despes, viewliq, desald and recalp in turn and return true
// at the first one with a row. Any other month is false.
bool TPCASP::PossuiMovimentoMes(quint8 Mes, const QString &Empresa)
{
    // The entity filter, built for the column each query names; the value
    // goes in quoted.
    auto filtro = [&](const char *coluna) {
        // A blank or whitespace-only Empresa adds no condition, so the query spans every entity.
        if (Empresa.trimmed().isEmpty())
            return QString();
        return QStringLiteral("and ") + QLatin1String(coluna) + QStringLiteral("  = ") + QuotedStr(Empresa)
            + QLatin1Char(' ');
    };
    // Dados runs on the entity database, unlike DadosPCASP. Only whether a row came back matters,
    // which is why each query asks for first 1.
    auto temLinha = [&](const QString &sql) { return !Dados(sql).Rows.isEmpty(); };
    const QString ano = FExercicio;

    // The date literals take the dd.mm.yyyy form with FExercicio pasted in, so FExercicio has to
    // be a four-digit year text. A NULL abertura_diario counts as 'S'.
    if (Mes == 0)
        return temLinha(QStringLiteral("select first 1 a.empresa from tabempresa a where coalesce(a.abertura_diario, 'S') = "
                                       "'S'  and (cast(a.data_ext as date) >= '01.01.")
                        + ano + QStringLiteral("' or a.data_ext is null) ")
                        + QStringLiteral("and (cast(a.data_inicio as date) <= '01.01.") + ano
                        + QStringLiteral("' or a.data_inicio is null)") + filtro("a.empresa"));
    if (Mes < 1 || Mes > 12)
        return false;

    // Pads the month to two digits: 3 becomes "03", compared with the month each query extracts.
    const QString mes = QStringLiteral("%1").arg(Mes, 2, 10, QLatin1Char('0'));
    // Only the ordcai query also limits the year, and its entity filter sits mid-text on
    // c.empresa. The others filter b.empresa at the end.
    const QString consultas[] = {
        QStringLiteral("select first 1 a.reg from ordcai a inner join descon_detalhe b on b.conta = a.conta and b.contad "
                       "= a.contad inner join descon c on c.conta = a.conta where a.dtlan > '01.01.")
            + ano + QStringLiteral("' ") + filtro("c.empresa")
            + QStringLiteral("and (cast(a.debit as numeric(14,2)) > 0  or ")
            + QStringLiteral("cast(a.credi as numeric(14,2)) > 0) ") + QStringLiteral("and extract(month from a.dtlan) = '")
            + mes + QStringLiteral("'"),
        QStringLiteral("select first 1 a.pkemp from despes a inner join desdis b on b.ficha = a.ficha where b.extra = 'N' "
                       "and cast(a.vadem as numeric(14,2)) > 0 and extract(month from a.datae) = '")
            + mes + QStringLiteral("' ") + filtro("b.empresa"),
        QStringLiteral("select first 1 v.pkemp from viewliq v inner join despes a on a.pkemp = v.pkemp inner join desdis "
                       "b on b.ficha = a.ficha where b.extra = 'N' and cast(v.vadem as numeric(14,2)) > 0 and extract(month "
                       "from v.datae) = '")
            + mes + QStringLiteral("' ") + filtro("b.empresa"),
        QStringLiteral("select first 1 a.nlanc from desald a inner join desdis b on b.ficha = a.ficha where b.extra = 'N' "
                       "and cast(a.valor as numeric(14,2)) > 0 and extract(month from a.dtlan) = '")
            + mes + QStringLiteral("' ") + filtro("b.empresa"),
        QStringLiteral("select first 1 a.nlanc from recalp a inner join recdis b on b.ficha = a.ficha where b.extra = 'N' "
                       "and cast(a.valor as numeric(14,2)) > 0 and extract(month from a.dtlan) = '")
            + mes + QStringLiteral("' ") + filtro("b.empresa"),
    };
    for (const QString &sql : consultas)
        if (temLinha(sql))
            return true;
    return false;
}
