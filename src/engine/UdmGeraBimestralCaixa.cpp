// Funding-source types shared by the per-type files, the cash availability
// of the health fund and the spending executed through public consortia.

#include "engine/UdmGeraBimestral.h"

#include "platform/db/Triplo.h"

#include "base/BaseDados.Rotinas.h"
#include "engine/ArquivoIMPT.h"
#include "engine/UdmSIOPS.h"

namespace {

// Builds and writes two sections of the bimonthly files: the cash availability of the health fund
// and the spending executed through public consortia. Both are split by funding-source type, and
// FILTRO_FONTE turns each type into a SQL condition on a table alias. Each loader (CARREGA_) fills
// an in-memory table, cdsDispCaixa or cdsFonteCons, and the matching writer (GERA_) must run after
// it. The writer copies each row, in order, into a numbered record of the working table and hands
// that table to GravaTabela. The queries read DATA_FINAL and FILTRO_FUNDO from the run's state, so
// the filter must be loaded before these sections run.
struct TLinhaCaixa
{
    const char *nome;
    int tipo;  // funding-source type of the amount; 0 for a line always zero
};

// The rows of the cash-availability file, in file order. An entry's position becomes its ORDEM in
// the query and its row seq in the file. The name is embedded between single quotes in the SQL, so
// it must not contain one.
const TLinhaCaixa kLinhasCaixa[] = {
    {"Fonte: Recursos Ordinários", 1},
    {"Fonte: Receitas de Impostos e de Transferências de Impostos - Saúde", 0},
    {"ASPS", 2},
    {"NÃO ASPS", 0},
    {"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal", 0},
    {"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de "
     "Manutenção ASPS", 4},
    {"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de "
     "Manutenção ASPS - COVID-19 - 21CO", 5},
    {"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de "
     "Estruturação ASPS", 6},
    {"Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco de "
     "Estruturação ASPS - COVID-19 - 21CO", 7},
    {"Fonte: Transferências Fundo a Fundo de recursos do SUS provenientes do Governo Estadual", 8},
    {"Fonte: Transferências de Convênios destinadas à Saúde", 9},
    {"Fonte: Transferências da União - Inciso I do art. 5º da Lei Complementar 173/2020", 10},
    {"Fonte: Operações de Crédito destinadas à Saúde", 11},
    {"Fonte: Royalties do Petróleo destinados à Saúde", 12},
    {"Outros Recursos Destinados à Saúde", 13},
};

} // namespace

// Every non-empty result starts with a space, so it can be appended straight after "WHERE" or
// "AND". For example, tipo 4 with alias "Z" gives " Z.FONTE_STN LIKE '_.600%' ". In each pattern
// the '_' matches any one character before the source code.
QString TdmGeraBimestral::FILTRO_FONTE(int tipo, const QString &A) const
{
    switch (tipo) {
    // Types 1 and 2 share the source pattern and differ only by TIPO_MSC. A null TIPO_MSC counts
    // as 'N', so it falls in type 1.
    case 1:
        return QStringLiteral(" ") + A + QStringLiteral(".FONTE_STN LIKE '_.500%' ") + QStringLiteral(" AND COALESCE(")
            + A + QStringLiteral(".TIPO_MSC, 'N') = 'N' ");
    case 2:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.500%' ")
            + QStringLiteral(" AND COALESCE(") + A + QStringLiteral(".TIPO_MSC, 'N') = 'SD') ");
    case 3:
        // This pattern has no wildcard, so it matches only the literal value '-1'.
        return QStringLiteral(" ") + A + QStringLiteral(".FONTE_STN LIKE '-1' ");
    case 4:
        return QStringLiteral(" ") + A + QStringLiteral(".FONTE_STN LIKE '_.600%' ");
    case 5:
        return QStringLiteral(" ") + A + QStringLiteral(".FONTE_STN LIKE '_.602%' ");
    case 6:
        return QStringLiteral(" ") + A + QStringLiteral(".FONTE_STN LIKE '_.601%' ");
    case 7:
        return QStringLiteral(" ") + A + QStringLiteral(".FONTE_STN LIKE '_.603%' ");
    case 8:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.621%') ");
    case 9:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.631%' OR ") + A
            + QStringLiteral(".FONTE_STN LIKE '_.632%' OR ") + A + QStringLiteral(".FONTE_STN LIKE '_.633%') ");
    case 10:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.707%') ");
    case 11:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.634%') ");
    case 12:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.635%') ");
    case 13:
        return QStringLiteral(" (") + A + QStringLiteral(".FONTE_STN LIKE '_.622%' OR ") + A
            + QStringLiteral(".FONTE_STN LIKE '_.659%') ");
    default:
        return QString();
    }
}

void TdmGeraBimestral::CARREGA_DISPONIBILIDADE_CAIXA()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    // Each branch carries its row number so that the rows come back in the
    // file's order whatever order the database gives to the union.
    QStringList ramos;
    // The counter advances for the always-zero rows too, so ORDEM stays equal to the row's index
    // in kLinhasCaixa, running from 0 to 14.
    int ordem = 0;
    for (const TLinhaCaixa &linha : kLinhasCaixa) {
        const QString cabeca = QStringLiteral("SELECT ") + QString::number(ordem++) + QStringLiteral(" AS ORDEM, '")
            + QString::fromUtf8(linha.nome) + QStringLiteral("' AS NOME_LINHA,");
        if (linha.tipo == 0) {
            ramos << cabeca + QStringLiteral("0 AS FUNDO, 0 AS CONSORCIO FROM CADCLI ");
        } else {
            // An aggregate without GROUP BY yields one row even when no movement matches, and
            // COALESCE turns its null sum into 0. FUNDO is credits minus debits up to and
            // including DATA_FINAL, and CONSORCIO is always 0 here.
            ramos << cabeca
                    + QStringLiteral("COALESCE(SUM(OD.CREDI - OD.DEBIT),0) AS FUNDO, 0 AS CONSORCIO FROM ORDCAI OD ")
                    + QStringLiteral("  INNER JOIN DESCON_DETALHE Z ON Z.CONTA = OD.CONTA AND Z.CONTAD = OD.CONTAD ")
                    + QStringLiteral("  INNER JOIN DESCON Y ON Y.CONTA = Z.CONTA ") + QStringLiteral("  WHERE ")
                    + FILTRO_FONTE(linha.tipo, QStringLiteral("Z")) + FILTRO_FUNDO
                    // The date is compared as an expression (+ 0): with its index
                    // the engine would range over every movement up to the date
                    // once for every account detail, instead of reading each
                    // detail's own movements.
                    + QStringLiteral("  AND OD.DTLAN + 0 <= '") + DATA_FINAL + QStringLiteral("'  ");
        }
    }
    LigaTriplo(sqlDispCaixa, dspDispCaixa, cdsDispCaixa, &Conexao(), QStringLiteral("sqlDispCaixa"),
               QStringLiteral("dspDispCaixa"), QStringLiteral("cdsDispCaixa"));
    dspDispCaixa.Options = poAllowCommandText;
    cdsDispCaixa.Close();
    // The index is cleared so that the rows keep the order given by ORDER BY rather than a
    // leftover index order.
    cdsDispCaixa.setIndexFieldNames(QString());
    // "ORDER BY 1" applies to the whole union and sorts on ORDEM.
    cdsDispCaixa.CommandText = ramos.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1");
    cdsDispCaixa.Open();
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

void TdmGeraBimestral::GERA_DISPONIBILIDADE_CAIXA()
{
    const TLayoutIMPT layout = LayoutDisponibilidadeCaixaIMPT();
    TClientDataSet &tabela = cdsGeraArquivoDispCaixa;
    // The table is emptied first so that no record from an earlier run stays in the file.
    tabela.EmptyDataSet();
    // The counter starts at 0 like ORDEM, so each record's seq matches its row in kLinhasCaixa.
    int linha = 0;
    for (cdsDispCaixa.First(); !cdsDispCaixa.Eof(); cdsDispCaixa.Next()) {
        NovaLinhaNumerada(tabela, layout, linha++);
        tabela.FieldByName(QStringLiteral("V0"))
            ->setAsFloat(ARREDONDA(2, cdsDispCaixa.FieldByName(QStringLiteral("FUNDO"))->AsFloat()));
        tabela.FieldByName(QStringLiteral("V1"))
            ->setAsFloat(ARREDONDA(2, cdsDispCaixa.FieldByName(QStringLiteral("CONSORCIO"))->AsFloat()));
        tabela.Post();
    }
    GravaTabela(tabela, layout, QStringLiteral("Disponibilidade de Caixa.IMPT"));
}

// The month is characters 3 and 4 of DATA_FINAL (dd.mm.yyyy); for example "30.04.yyyy" gives "04".
// It is compared as text, which orders correctly only because it always has two digits. Each
// amount is net of its ...A column.
QString TdmGeraBimestral::SQL_CONSORCIOS(int tipo) const
{
    return QStringLiteral(
               "SELECT COALESCE(SUM(CONS_P.VLR_EMPENHADO - CONS_P.VLR_EMPENHADOA),0) AS EMPENHADO, "
               "       COALESCE(SUM(CONS_P.VLR_LIQUIDADO - CONS_P.VLR_LIQUIDADOA),0) AS LIQUIDADO, "
               "       COALESCE(SUM(CONS_P.VLR_PAGO - CONS_P.VLR_PAGOA),0) AS PAGO "
               "  FROM CONSORCIO_PDETALHE CONS_P "
               " INNER JOIN CONSORCIO_FICHA CONS_FICHA ON CONS_FICHA.CODIGO = CONS_P.CODFICHA "
               " INNER JOIN CONSORCIO_PREST CONS_PRE ON CONS_PRE.CODIGO = CONS_P.CODIGOPREST "
               " WHERE CONS_PRE.MESREF <= '")
        + DATA_FINAL.mid(3, 2) + QStringLiteral("' AND CONS_FICHA.CFPRO LIKE '10%' AND ")
        + FILTRO_FONTE(tipo, QStringLiteral("CONS_FICHA")) + QStringLiteral("   AND CONS_PRE.ANOREF = ")
        + QString::number(ANO_EXERCICIO);
}

// Issues one aggregate query per type and appends one row to cdsFonteCons for each. cdsFonteCons
// is not emptied here.
void TdmGeraBimestral::CARREGA_CONSORCIOS()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    TSQLQuery consulta;
    consulta.setSQLConnection(&Conexao());
    for (int tipo = 1; tipo <= 13; ++tipo) {
        // Types 2 and 3 get no row, so the consortia file has 11 records.
        if (tipo == 2 || tipo == 3)
            continue;
        consulta.Close();
        consulta.SQL.setText(SQL_CONSORCIOS(tipo));
        // The aggregate always returns one row, so the fields below read the totals directly.
        consulta.Open();
        cdsFonteCons.Append();
        cdsFonteCons.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(tipo);
        cdsFonteCons.FieldByName(QStringLiteral("V0"))->setAsFloat(consulta.FieldByName(QStringLiteral("EMPENHADO"))->AsFloat());
        cdsFonteCons.FieldByName(QStringLiteral("V1"))->setAsFloat(consulta.FieldByName(QStringLiteral("LIQUIDADO"))->AsFloat());
        cdsFonteCons.FieldByName(QStringLiteral("V2"))->setAsFloat(consulta.FieldByName(QStringLiteral("PAGO"))->AsFloat());
        cdsFonteCons.Post();
    }
    consulta.Close();
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

void TdmGeraBimestral::GERA_CONSORCIOS()
{
    const TLayoutIMPT layout = LayoutConsorciosIMPT();
    TClientDataSet &tabela = cdsGeraArquivoFonteCons;
    tabela.EmptyDataSet();
    // Indexing on CODIGO reads the types in order 1, 4, 5, …, 13. The seq below runs from 0 to 10,
    // so it is not the type number.
    cdsFonteCons.setIndexFieldNames(QStringLiteral("CODIGO"));
    int linha = 0;
    for (cdsFonteCons.First(); !cdsFonteCons.Eof(); cdsFonteCons.Next()) {
        NovaLinhaNumerada(tabela, layout, linha++);
        for (const char *v : {"V0", "V1", "V2"})
            tabela.FieldByName(QLatin1String(v))->setAsFloat(ARREDONDA(2, cdsFonteCons.FieldByName(QLatin1String(v))->AsFloat()));
        tabela.Post();
    }
    GravaTabela(tabela, layout, QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT"));
}
