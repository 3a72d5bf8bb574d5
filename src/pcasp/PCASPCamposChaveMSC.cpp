// Key fragments of the balance matrix (MSC): the complementary-information
// codes of an account (power or body, financial attribute, funding source,
// revenue or expense nature...) as select items ("S"), the joins they need
// ("L"), grouping items ("G") and, by entity type, the key columns ("A").
// Each row is a list of information codes; the texts are assembled from the
// expressions of the codes.

#include "pcasp/PCASP.h"

#include "platform/os/SysUtils.h"

#include <QStringList>
#include <vector>

namespace {

// One information item: its code (the alias in "S") and its expression;
// constant items are left out of the grouping.
struct TItem
{
    // Only the code and the expression are required; Constante defaults to false and an empty
    // ExpressaoGrupo means the grouping repeats Expressao.
    TItem(const char *codigo, const QString &expressao, bool constante = false, const QString &expressaoGrupo = QString())
        : Codigo(codigo), Expressao(expressao), Constante(constante), ExpressaoGrupo(expressaoGrupo)
    {
    }
    // Borrowed C string: every item here is built from a string literal, which lives for the whole
    // run.
    const char *Codigo;
    QString Expressao;
    bool Constante;
    QString ExpressaoGrupo;   // when the grouping differs from the select item
};

// Builds one "expression AS code, " pair per item, so the text starts with a blank and ends with a
// comma and a blank, and the caller must append further columns after it. Example: {PO} gives "
// C.CONTA_MATRIZ AS PO, "; an empty list gives " ".
QString selecao(const std::vector<TItem> &itens)
{
    QString texto = QStringLiteral(" ");
    for (const TItem &item : itens)
        texto += item.Expressao + QStringLiteral(" AS ") + QLatin1String(item.Codigo) + QStringLiteral(", ");
    return texto;
}

// The text starts with " ," so it continues a GROUP BY that already lists columns. Constant items
// are skipped because a literal needs no grouping. Example: {PO, FP, DCconstante} gives "
// ,C.CONTA_MATRIZ, case when ... end ", with no '0'.
QString agrupamento(const std::vector<TItem> &itens)
{
    QStringList partes;
    for (const TItem &item : itens)
        if (!item.Constante)
            partes.append(item.ExpressaoGrupo.isEmpty() ? item.Expressao : item.ExpressaoGrupo);
    return QStringLiteral(" ,") + partes.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

// Every "L" text includes this join, and alias C is the table PO reads in CamposChaveMSC.
const QString juncaoEmpresa = QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG ");
// Alias E is the table the FS item reads.
const QString juncaoFuncao = QStringLiteral(" LEFT JOIN TABFUNCAOSUBFUNCAO E ON E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO = A.CDSUBFUNCAO ");

// Year bands of CamposChaveMSC, chosen on the year text.
enum TFaixaMSC { Faixa2018, Faixa2019, Faixa2020e2021, FaixaOutros };

// Exact text match, so "2022", an empty year or a padded year all fall into FaixaOutros.
TFaixaMSC faixaMSC(const QString &exercicio)
{
    if (exercicio == QLatin1String("2018"))
        return Faixa2018;
    if (exercicio == QLatin1String("2019"))
        return Faixa2019;
    if (exercicio == QLatin1String("2020") || exercicio == QLatin1String("2021"))
        return Faixa2020e2021;
    return FaixaOutros;
}

// The key of the revenue join: a CASE over A.CODRE that gives the code
// the revenue table keeps for the row's code.
QString chaveReceita(TFaixaMSC faixa, int niveis, const QString &ufReceita, const QString &estado)
{
    // m is how many leading characters of A.CODRE are kept and s is the padding appended. By
    // level: 8 keeps 8 plus '00'; 9 keeps 8 plus '0000'; 10 keeps 12 plus '00'; 11 keeps 14 plus
    // '00'.
    int m = 8;
    QString s = QStringLiteral("'00'");
    if (niveis == 9)
        s = QStringLiteral("'0000'");
    else if (niveis == 10)
        m = 12;
    else if (niveis == 11)
        m = 14;
    const QString M = QString::number(m);
    // True for both 2020-2021 and every later or unknown year.
    const bool desde2020 = faixa == Faixa2020e2021 || faixa == FaixaOutros;

    struct TRamo
    {
        QString Condicao;
        QString Valor;
    };
    std::vector<TRamo> ramos;
    // ELSE branch, used for ordinary (non-9) revenue codes.
    QString senao = QStringLiteral("substring(A.CODRE from 1 for ") + M + QStringLiteral(")||") + s;
    // For PA with 9 levels from 2020, the ELSE keeps 10 characters plus '00' instead of 8 plus
    // '0000'.
    if (niveis == 9 && desde2020 && estado == QLatin1String("PA"))
        senao = QStringLiteral("substring(A.CODRE from 1 for 10)||'00'");
    // Default for 999 codes: the code itself with one '0' appended.
    QString ramo999 = QStringLiteral("A.CODRE ||'0'");

    // For PB with 8 levels, the only special branch maps 9 codes (not 999) through
    // RECORC_DEDUCOES, reading the dot-free first 8 characters plus '00'. No 97 branch is added.
    if (niveis == 8 && ufReceita == QLatin1String("PB")) {
        ramos.push_back({QStringLiteral("A.CODRE LIKE '9%' AND A.CODRE NOT LIKE '999%'"),
                         QStringLiteral("(SELECT FIRST 1 SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM "
                                        "RECORC_DEDUCOES Z WHERE Z.COD_TCE = A.CODRE )")});
    } else {
        // With 8 levels in later years, 999 codes are replaced by the number of their origin
        // revenue in RECTAB.
        if (niveis == 8 && faixa == FaixaOutros)
            ramo999 = QStringLiteral("(SELECT (SELECT H.NUMERO FROM PEGA_NUMERO(Y.CODRE_ORIGEM) H) FROM RECTAB Y WHERE "
                                     "Y.CODRENUMERO = A.CODRE)");
        // Deductions (97...) stand for the revenue with the same code
        // after the leading 9: only that first digit becomes 1.
        ramos.push_back({QStringLiteral("A.CODRE LIKE '97%'"), QStringLiteral("'1' || substring(A.CODRE from 2) ||") + s});
        // Other deductions drop the leading 9. The 97 and 999 prefixes are excluded so that each
        // code matches exactly one WHEN.
        const QString deducao = QStringLiteral("(A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%')");
        // For MS with 10 levels from 2020, the 10th character being empty means the code has fewer
        // than 10 characters. Both cases keep characters 2 to 13, padded with '00' or '0000' by
        // band for longer codes and with '000000' for shorter ones.
        if (niveis == 10 && desde2020 && estado == QLatin1String("MS")) {
            ramos.push_back({deducao + QStringLiteral(" AND (substring(a.codre from 10 for 1) <> '')"),
                             QStringLiteral("substring(A.CODRE from 2 for 12) ||")
                                 + (faixa == FaixaOutros ? QStringLiteral("'0000'") : QStringLiteral("'00'"))});
            ramos.push_back({deducao + QStringLiteral(" AND (substring(a.codre from 10 for 1) = '')"),
                             QStringLiteral("substring(A.CODRE from 2 for 12) ||'000000'")});
        } else {
            ramos.push_back({deducao, QStringLiteral("substring(A.CODRE from 2 for ") + M + QStringLiteral(") ||") + s});
        }
    }
    // 999 codes are tested last with whatever value was chosen above.
    ramos.push_back({QStringLiteral("(A.CODRE LIKE '999%')"), ramo999});

    // Result shape, for example with 8 levels in 2019 outside PB: "CASE WHEN A.CODRE LIKE '97%'
    // THEN '1' || substring(A.CODRE from 2) ||'00' WHEN ... ELSE substring(A.CODRE from 1 for
    // 8)||'00' END".
    QString chave = QStringLiteral("CASE");
    for (const TRamo &r : ramos)
        chave += QStringLiteral(" WHEN ") + r.Condicao + QStringLiteral(" THEN ") + r.Valor;
    return chave + QStringLiteral(" ELSE ") + senao + QStringLiteral(" END");
}

// "L" of Tipo 6; an invalid QVariant when there is none.
QVariant juncaoReceita(TFaixaMSC faixa, int niveis, const QString &ufReceita, const QString &estado)
{
    // Alias RE is the fallback NR reads in the band of other years.
    const QString juncaoOrigem = QStringLiteral(" LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM ");
    // Without the levels the table knows, no join can name the nature's
    // table; the band of other years still adds its origin join.
    if (niveis < 8 || niveis > 11)
        return faixa == FaixaOutros ? QVariant(juncaoOrigem) : QVariant();

    // In 2018 there is no CASE: the code is cut to a fixed length. With more than 8 levels, F
    // matches the detailed code and D is its origin row.
    if (faixa == Faixa2018) {
        if (niveis == 8)
            return juncaoEmpresa + QStringLiteral("LEFT JOIN RECTAB D ON D.CODRENUMERO = substring(A.CODRE FROM 1 FOR 8)||'00'");
        // The length by level: 9 keeps 10, 10 keeps 12 and 11 keeps 14.
        const QString m = QString::number(niveis == 9 ? 10 : niveis == 10 ? 12 : 14);
        return juncaoEmpresa + QStringLiteral("LEFT JOIN RECTAB F ON F.CODRENUMERO = substring(A.CODRE FROM 1 FOR ") + m
            + QStringLiteral(")||'00' LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM");
    }

    const QString chave = chaveReceita(faixa, niveis, ufReceita, estado);
    // NR always reads D. With 8 levels the key joins D directly; otherwise it joins F, and D comes
    // from F's origin below.
    const QString tabela = niveis == 8 ? QStringLiteral("D") : QStringLiteral("F");
    QString texto = juncaoEmpresa + QStringLiteral("LEFT JOIN RECTAB ") + tabela + QStringLiteral(" ON ") + tabela
        + QStringLiteral(".CODRENUMERO = ") + chave + QStringLiteral(" AND ") + tabela + QStringLiteral(".VALIDO = 'S'");
    // Only 2019 accepts revenue rows without a CONTA_MATRIZ.
    if (faixa != Faixa2019)
        texto += QStringLiteral(" AND ") + tabela + QStringLiteral(".CONTA_MATRIZ IS NOT NULL");
    if (niveis != 8)
        texto += QStringLiteral(" LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM");
    if (faixa == FaixaOutros)
        texto += juncaoOrigem;
    return texto;
}

}  // namespace

// Tipo may run from 0 to 8 in 2018 and from 0 to 9 otherwise. Any other Tipo or Modo gives an
// invalid QVariant, and Tipo 0 gives an empty string for every mode. "S" and "G" are built from
// the same item list, so select and grouping stay in step.
QVariant TPCASP::CamposChaveMSC(int Tipo, const QString &Modo)
{
    const TFaixaMSC faixa = faixaMSC(FExercicio);
    if (Tipo < 0 || Tipo > (faixa == Faixa2018 ? 8 : 9))
        return QVariant();
    if (Modo != QLatin1String("S") && Modo != QLatin1String("L") && Modo != QLatin1String("G"))
        return QVariant();
    if (Tipo == 0)
        return QString(QLatin1String(""));

    // Items read aliases A, B, C, D, E, RE and X; aliases X and B are not added by any "L" text
    // here.
    const TItem PO{"PO", QStringLiteral("C.CONTA_MATRIZ")};
    const TItem FP{"FP", QStringLiteral("case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
                                        "X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end")};
    const TItem DCconstante{"DC", QStringLiteral("'0'"), true};
    const TItem DCcalculado{"DC", QStringLiteral("case when B.CONTA_MATRIZ like '21%' THEN '1' when B.CONTA_MATRIZ like "
                                                 "'22%' AND coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else "
                                                 "null end")};
    const TItem FR{"FR", QStringLiteral("A.FONTE_STN")};
    const TItem CF{"CF", QStringLiteral("CASE WHEN CAST(COALESCE(A.COMPFR_STN, '0') AS INTEGER) = 0 THEN NULL ELSE "
                                        "A.COMPFR_STN END")};
    // In later years NR falls back to RE, the origin join that juncaoReceita adds only in that
    // band.
    const TItem NR{"NR", faixa == FaixaOutros ? QStringLiteral("COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ)")
                                              : QStringLiteral("D.CONTA_MATRIZ")};
    const TItem FS{"FS", QStringLiteral("E.CONTA_MATRIZ")};
    // In 2018 ND reads TABCATEC D, which is joined only by the "L" of Tipo 7.
    const TItem ND{"ND", faixa == Faixa2018 ? QStringLiteral("SUBSTRING(D.CONTA_MATRIZ FROM 1 FOR 8)")
                                            : QStringLiteral("A.CDCATEC_STN")};
    const TItem ES{"ES", QStringLiteral("CASE WHEN A.TIPO_MSC = 'ED' THEN '1' WHEN A.TIPO_MSC = 'SD' THEN '2' END")};
    const TItem AI{"AI", QStringLiteral("A.ANO_DOC")};

    const bool outros = faixa == FaixaOutros;
    const bool de2020 = faixa == Faixa2020e2021;
    std::vector<TItem> itens;
    switch (Tipo) {
    case 1: itens = {PO}; break;
    case 2: itens = {PO, FP}; break;
    case 3: itens = {PO, FP, DCconstante}; break;
    case 4: itens = outros ? std::vector<TItem>{PO, FP, FR, CF} : std::vector<TItem>{PO, FP, FR}; break;
    case 5: itens = outros ? std::vector<TItem>{PO, FR, CF} : std::vector<TItem>{PO, FR}; break;
    // From 2020 Tipo 6 also carries CF, placed before NR.
    case 6: itens = (outros || de2020) ? std::vector<TItem>{PO, FR, CF, NR} : std::vector<TItem>{PO, FR, NR}; break;
    case 7:
        if (faixa == Faixa2018)
            itens = {PO, FS, FR, ND};
        else if (faixa == Faixa2019)
            itens = {PO, FS, FR, ND, ES};
        else if (de2020)
            itens = {PO, FS, FR, CF, ND, ES};
        else
            itens = {PO, FS, FR, CF, ND};
        break;
    // In 2018 DC is the constant '0', so "G" leaves it out; in later years the calculated DC is
    // grouped.
    case 8: itens = faixa == Faixa2018 ? std::vector<TItem>{PO, FP, DCconstante, FR} : std::vector<TItem>{PO, FP, FR, DCcalculado}; break;
    case 9:
        if (faixa == Faixa2019)
            itens = {PO, FS, FR, ND, ES, AI};
        else if (de2020)
            itens = {PO, FS, FR, CF, ND, ES, AI};
        else
            itens = {PO, FS, FR, CF, ND, AI};
        break;
    }

    if (Modo == QLatin1String("S"))
        return selecao(itens);
    if (Modo == QLatin1String("G"))
        return agrupamento(itens);
    // "L": only types 6, 7 and 9 need joins beyond the company table.
    switch (Tipo) {
    case 6:
        // This may return an invalid QVariant when the levels are outside 8 to 11 and the year is
        // not in the later band.
        return juncaoReceita(faixa, NiveisReceita(), F_UF_RECEITA, FEstado);
    case 7:
        if (faixa == Faixa2018)
            return juncaoEmpresa + QStringLiteral(" LEFT JOIN TABCATEC D ON D.CATEC = A.CDCATEC ") + juncaoFuncao;
        return juncaoEmpresa + juncaoFuncao;
    case 9:
        return juncaoEmpresa + juncaoFuncao;
    default:
        return juncaoEmpresa;
    }
}

// Gives nothing before 2022. Unlike CamposChaveMSC, it also serves Modo "A", the key column names
// per Tipo.
QVariant TPCASP::CamposChaveMSCTipoEmpresa(int Tipo, const QString &Modo)
{
    if (Ano() < 2022 || Tipo < 0 || Tipo > 9)
        return QVariant();

    // Rows are padded to 8 with null pointers, so the loop below stops reading names at the first
    // null. Row index equals Tipo.
    static const char *const nomes[10][8] = {
        {"UG", "BALCO"},
        {"UG", "BALCO"},
        {"UG", "BALCO", "ISF"},
        {"UG", "BALCO", "ISF"},
        {"UG", "BALCO", "ISF", "FONRO"},
        {"UG", "BALCO", "FONRO"},
        {"UG", "BALCO", "CODRE", "FONRO"},
        {"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO"},
        {"UG", "BALCO", "ISF", "FONRO"},
        {"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO", "ANO_DOC", "NDOC"},
    };
    // "A" is checked before Tipo 0 is handled, so Tipo 0 gives {"UG", "BALCO"} rather than an
    // empty string.
    if (Modo == QLatin1String("A")) {
        QStringList lista;
        for (const char *nome : nomes[Tipo])
            if (nome)
                lista.append(QLatin1String(nome));
        return lista;
    }
    if (Modo != QLatin1String("S") && Modo != QLatin1String("L") && Modo != QLatin1String("G"))
        return QVariant();
    if (Tipo == 0)
        return QString(QLatin1String(""));
    // Every item reads A, B or C, and only C is joined here, whatever Tipo is.
    if (Modo == QLatin1String("L"))
        return juncaoEmpresa;

    // C.TIPO 1, 2 and 8 map to fixed codes; any other value, including NULL, gives '10131'.
    const TItem PO{"PO", QStringLiteral("CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN C.TIPO = 8 "
                                        "THEN '10132' ELSE '10131' END")};
    const TItem FP{"FP", QStringLiteral("case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
                                        "B.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end")};
    const TItem DCconstante{"DC", QStringLiteral("'0'"), true};
    const TItem DCcalculado{"DC", QStringLiteral("case when A.BALCO like '21%' THEN '1' when A.BALCO like '22%' AND "
                                                 "coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end")};
    // FR is the first 4 characters of A.FONRO and CO is characters 5 to 8, NULL when those are
    // empty or zero. Example: '15000001' gives FR '1500' and CO '0001'; '15000000' gives CO NULL.
    const TItem FR{"FR", QStringLiteral("SUBSTRING(A.FONRO FROM 1 FOR 4)")};
    const TItem CO{"CO", QStringLiteral("CASE   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS "
                                        "varchar(4)) = '' THEN NULL   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') "
                                        "FROM 5 FOR 4) AS INTEGER) = 0 THEN NULL   ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END")};
    const TItem NR{"NR", QStringLiteral("SUBSTRING(A.CODRE FROM 1 FOR 8)")};
    // Selected as one concatenated column but grouped on the two columns.
    const TItem FS{"FS", QStringLiteral("A.CDFUNCAO||A.CDSUBFUNCAO"), false, QStringLiteral("A.CDFUNCAO, A.CDSUBFUNCAO")};
    const TItem ND{"ND", QStringLiteral("A.CDCATEC")};
    const TItem AI{"AI", QStringLiteral("A.ANO_DOC")};

    std::vector<TItem> itens;
    switch (Tipo) {
    case 1: itens = {PO}; break;
    case 2: itens = {PO, FP}; break;
    case 3: itens = {PO, FP, DCconstante}; break;
    case 4: itens = {PO, FP, FR, CO}; break;
    case 5: itens = {PO, FR, CO}; break;
    case 6: itens = {PO, FR, CO, NR}; break;
    case 7: itens = {PO, FS, FR, CO, ND}; break;
    case 8: itens = {PO, FP, FR, DCcalculado}; break;
    case 9: itens = {PO, FS, FR, CO, ND, AI}; break;
    }
    // Only "S" and "G" reach here.
    return Modo == QLatin1String("S") ? selecao(itens) : agrupamento(itens);
}
