// Unpaid health commitments ("restos a pagar") of the last nine exercises
// by exercise of registration and funding-source type, and the spending of
// the exercise that makes up for cancelled commitments and for a minimum
// application not met in earlier exercises.

#include "engine/UdmGeraBimestral.h"

#include "base/BaseDados.Rotinas.h"
#include "engine/ArquivoIMPT.h"
#include "engine/InstrucoesGeracao.h"
#include "engine/UdmSIOPS.h"

namespace {

// Condition on the exercise a commitment was registered in: ANO_RESTO when it is set, otherwise
// the year of DATAE. For example, Exercicio(2020) compares with '2020'.
QString Exercicio(int ano)
{
    return QStringLiteral(" AND COALESCE(DESPES.ANO_RESTO,EXTRACT(YEAR FROM DESPES.DATAE)) = '") + QString::number(ano)
        + QStringLiteral("' ");
}

// Processed commitments have RPROC 'S' and unprocessed ones 'N'.
QString Processado(bool processado)
{
    return processado ? QStringLiteral(" AND DESDIS.RPROC = 'S' ") : QStringLiteral(" AND DESDIS.RPROC = 'N' ");
}

// A statement whose columns each sum `soma` over `origem` under the shared
// conditions and those of the column; the column named `externa` is the
// outer query's own sum, the others sub-selects.
struct TColunaRestos
{
    // Column number n, written as Vn.
    int coluna;
    // Appended after the shared conditions, so it starts with " AND".
    QString condicao;
};

// `extras` come first, as given, followed by the columns in list order. The `externa` column is
// the outer SUM, filtered by condicoes plus its own condition; each other column is a sub-select
// over `origem` with its own condition. With Pares(0, 0, 2023) and externa 0, V1 is a sub-select
// on RPROC 'N' and 2023, and the outer query sums RPROC 'S' and 2023 as V0. The outer sum has no
// GROUP BY, so the statement returns one row even when nothing matches.
QString MontaRestos(const QString &soma, const QString &origem, const QString &condicoes,
                    const QList<TColunaRestos> &colunas, int externa, const QStringList &extras = {})
{
    QStringList campos = extras;
    QString condicaoExterna;
    for (const TColunaRestos &c : colunas) {
        const QString nome = QStringLiteral("V") + QString::number(c.coluna);
        if (c.coluna == externa) {
            condicaoExterna = c.condicao;
            campos << QStringLiteral("COALESCE(SUM(") + soma + QStringLiteral("),0) AS ") + nome;
        } else {
            campos << QStringLiteral("(SELECT COALESCE(SUM(") + soma + QStringLiteral("),0) FROM ") + origem
                    + QStringLiteral(" WHERE ") + condicoes + c.condicao + QStringLiteral(") AS ") + nome;
        }
    }
    return QStringLiteral("SELECT ") + campos.join(QStringLiteral(", \n")) + QStringLiteral(" FROM ") + origem
        + QStringLiteral(" WHERE ") + condicoes + condicaoExterna;
}

// The pairs of columns and the exercise each refers to: pair n holds columns
// 3n (processed) and 3n + 1 (unprocessed).
QList<TColunaRestos> Pares(int primeiroPar, int ultimoPar, int anoDoPar0)
{
    // Pares(1, 9, 2024) gives V3/V4 for 2023 through V27/V28 for 2015. Columns 3n + 2 are never
    // made.
    QList<TColunaRestos> colunas;
    for (int n = primeiroPar; n <= ultimoPar; ++n) {
        // Pair n refers to anoDoPar0 - n, so higher pairs reach further back.
        const QString ano = Exercicio(anoDoPar0 - n);
        colunas << TColunaRestos{3 * n, Processado(true) + ano} << TColunaRestos{3 * n + 1, Processado(false) + ano};
    }
    return colunas;
}

} // namespace

// Function-10 unpaid commitments of one funding-source type. V0 and V1 hold the processed and
// unprocessed amounts that CALCULA_APAGAR gives for the date '31.12.' followed by CADCLI's MEXER.
// Pairs 1 to 9 sum the registrations of the nine exercises before ANO_EXERCICIO: for 2024, V3/V4
// hold 2023 and V27/V28 hold 2015.
QString TdmGeraBimestral::SQL_RAP_INSCRITOS(int tipo) const
{
    // The source-type condition on DESPES, used by both unpaid-amount sub-selects, every column
    // and the outer query.
    const QString F = FILTRO_FONTE(tipo, QStringLiteral("DESPES"));
    const QString apagar =
        QStringLiteral("CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A "
                       "INNER JOIN DESPES ON DESPES.PKEMP = A.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA");
    // A row counts by its current function CFPRO when EXTRA is 'N' and by its previous function
    // CFPRO_ANT when EXTRA is 'S'.
    const QString condicaoApagar =
        QStringLiteral("((DESDIS.CFPRO LIKE '10%' AND DESDIS.EXTRA = 'N') OR (DESPES.CFPRO_ANT LIKE '10%' AND "
                       "DESDIS.EXTRA = 'S')) AND ")
        + F;
    const QStringList extras = {
        QStringLiteral("(SELECT COALESCE(SUM(A.PROCESSADO),0) FROM ") + apagar + QStringLiteral(" WHERE ")
            + condicaoApagar + QStringLiteral(") AS V0"),
        QStringLiteral("(SELECT COALESCE(SUM(A.NPROCESSADO),0) FROM ") + apagar + QStringLiteral(" WHERE ")
            + condicaoApagar + QStringLiteral(") AS V1"),
    };
    const QString condicoes = QStringLiteral("DESPES.DATAE <= '") + DATA_FINAL
        + QStringLiteral("' AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND ") + F
        + QStringLiteral(" AND DESPES.CFPRO_ANT LIKE '10%' ");
    // V3, the processed amount of the most recent exercise, is the outer sum. V0 and V1 come from
    // extras, and V2 is never made.
    return MontaRestos(QStringLiteral("DESPES.VADEM"),
                       QStringLiteral("DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA"), condicoes,
                       Pares(1, 9, ANO_EXERCICIO), 3, extras);
}

// Payments dated up to DATA_FINAL, by exercise of registration. Pairs 0 to 8 start at the previous
// exercise, so for 2024 V0/V1 hold 2023 and V24/V25 hold 2015, the same nine exercises as V3 to
// V28 of SQL_RAP_INSCRITOS.
QString TdmGeraBimestral::SQL_RAP_PAGOS(int tipo) const
{
    const QString F = FILTRO_FONTE(tipo, QStringLiteral("DESPES"));
    const QString condicoes = QStringLiteral("RATEIO_PAGAMENTO.DTLAN <= '") + DATA_FINAL
        + QStringLiteral("' AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND DESPES.CFPRO_ANT LIKE '10%' AND ")
        + F;
    return MontaRestos(QStringLiteral("RATEIO_PAGAMENTO.VALOR"),
                       QStringLiteral("RATEIO_PAGAMENTO INNER JOIN DESPES ON DESPES.PKEMP = RATEIO_PAGAMENTO.PKEMP "
                                      "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA"),
                       condicoes, Pares(0, 8, ANO_EXERCICIO - 1), 0);
}

// Only rows with negative VADEM count, multiplied by -1, so a row of -150.00 adds 150.00. The
// columns are laid out as in SQL_RAP_PAGOS.
QString TdmGeraBimestral::SQL_RAP_CANCELADOS_PRESCRITOS(int tipo) const
{
    const QString F = FILTRO_FONTE(tipo, QStringLiteral("DESPES"));
    const QString condicoes = QStringLiteral("DESPES.VADEM < 0 AND DESPES.DATAE <= '") + DATA_FINAL
        + QStringLiteral("' AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND ") + F
        + QStringLiteral(" AND DESPES.CFPRO_ANT LIKE '10%' ");
    return MontaRestos(QStringLiteral("DESPES.VADEM * -1"),
                       QStringLiteral("DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA"), condicoes,
                       Pares(0, 8, ANO_EXERCICIO - 1), 0);
}

void TdmGeraBimestral::CARREGA_RAP_INSCRITOS()
{
    // The part bar is reset to 0 with a maximum of 2 before loading and stepped once after.
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    CarregaRestosPorTipo(Conexao(), cdsRAPInscritos, InstrucaoRestosInscritos(*this));
    // Only the registered commitments get the unpaid amounts of ApagarExercicio() filled in after
    // loading.
    PreencheApagarPorTipo(ApagarExercicio(), cdsRAPInscritos);
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

void TdmGeraBimestral::CARREGA_RAP_PAGOS()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    CarregaRestosPorTipo(Conexao(), cdsRAPPagos, InstrucaoRestosPagos(*this));
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

void TdmGeraBimestral::CARREGA_RAP_CANCELADOS_PRESCRITOS()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    CarregaRestosPorTipo(Conexao(), cdsRAPCancelPres, InstrucaoRestosCanceladosPrescritos(*this));
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

namespace {

// One record per funding-source type; `deslocamento` is how many columns
// ahead of the written one the source column lies.
void GeraRestos(TClientDataSet &origem, TClientDataSet &tabela, const TLayoutIMPT &layout, int deslocamento)
{
    // Writes one output record per origem row, in CODIGO order, numbered from 0 by
    // NovaLinhaNumerada.
    tabela.EmptyDataSet();
    origem.setIndexFieldNames(QStringLiteral("CODIGO"));
    int linha = 0;
    for (origem.First(); !origem.Eof(); origem.Next()) {
        TdmGeraBimestral::NovaLinhaNumerada(tabela, layout, linha++);
        // Nine pairs: columns 3k and 3k + 1 for k from 0 to 8, 18 values between V0 and V25, each
        // rounded to two places. With deslocamento 3, V0 is taken from V3 and V25 from V28.
        // Columns 3k + 2 are left as NovaLinhaNumerada sets them.
        for (int k = 0; k < 9; ++k) {
            for (int c : {3 * k, 3 * k + 1}) {
                const TField *fonte = origem.FieldByName(QStringLiteral("V") + QString::number(c + deslocamento));
                tabela.FieldByName(QStringLiteral("V") + QString::number(c))->setAsFloat(ARREDONDA(2, fonte->AsFloat()));
            }
        }
        tabela.Post();
    }
}

} // namespace

void TdmGeraBimestral::GERA_RAP_INSCRITOS()
{
    // Before the year closes the first triple is the previous exercise's
    // registration; in the sixth bimester it is what stays unpaid at its end.
    const TLayoutIMPT layout = LayoutRestosPorExercicioIMPT(TRestosIMPT::Inscritos, ANO_EXERCICIO);
    // Outside the sixth bimester the shift of 3 makes the written V0/V1 come from the source's
    // V3/V4. In the sixth bimester the written V0/V1 are the source's own V0/V1.
    GeraRestos(cdsRAPInscritos, cdsGeraArquivoRAPInscritos, layout, SextoBimestre() ? 0 : 3);
    GravaTabela(cdsGeraArquivoRAPInscritos, layout,
                QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição.IMPT"));
}

void TdmGeraBimestral::GERA_RAP_PAGOS()
{
    const TLayoutIMPT layout = LayoutRestosPorExercicioIMPT(TRestosIMPT::Pagos, ANO_EXERCICIO);
    // No shift: V0/V1 of the source already refer to the previous exercise.
    GeraRestos(cdsRAPPagos, cdsGeraArquivoRAPPagos, layout, 0);
    GravaTabela(cdsGeraArquivoRAPPagos, layout,
                QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição.IMPT"));
}

void TdmGeraBimestral::GERA_RAP_CANCELADOS_PRESCRITOS()
{
    const TLayoutIMPT layout = LayoutRestosPorExercicioIMPT(TRestosIMPT::CanceladosPrescritos, ANO_EXERCICIO);
    GeraRestos(cdsRAPCancelPres, cdsGeraArquivoRAPCancelPres, layout, 0);
    GravaTabela(cdsGeraArquivoRAPCancelPres, layout,
                QStringLiteral("Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição.IMPT"));
}

// ---------------------------------------------------------------------------
// Spending in place of cancelled commitments and towards an unmet minimum

namespace {

// Returns one row from RDB$DATABASE, Firebird's one-row table, holding three sums up to dataFinal.
// EMPENHADO sums DESPES.VADEM by DATAE, LIQUIDADO sums VIEWLIQ by its DATAE, and PAGO sums
// RATEIO_PAGAMENTO by DTLAN. Each counts only function 10, EXTRA 'N', the given modalities and
// ANO_REF equal to exercicio, and COALESCE turns an empty sum into 0.
QString SqlDespesaCusteada(const QString &modalidades, const QString &dataFinal, const QString &exercicio)
{
    const QString condicoes = QStringLiteral(" AND ") + modalidades
        + QStringLiteral(" AND D.FUNCAO = '10' AND D.EXTRA = 'N' AND Y.ANO_REF = '") + exercicio
        + QStringLiteral("' ");
    return QStringLiteral("SELECT (SELECT COALESCE(SUM(Y.VADEM),0) FROM DESPES Y "
                          "INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE Y.DATAE <= '")
        + dataFinal + QStringLiteral("'") + condicoes + QStringLiteral(") AS EMPENHADO, ")
        + QStringLiteral("(SELECT COALESCE(SUM(V.VADEM),0) FROM VIEWLIQ V INNER JOIN DESPES Y ON Y.PKEMP = V.PKEMP "
                         "INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE V.DATAE <= '")
        + dataFinal + QStringLiteral("'") + condicoes + QStringLiteral(") AS LIQUIDADO, ")
        + QStringLiteral("(SELECT COALESCE(SUM(V.VALOR),0) FROM RATEIO_PAGAMENTO V INNER JOIN DESPES Y ON Y.PKEMP = "
                         "V.PKEMP INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE V.DTLAN <= '")
        + dataFinal + QStringLiteral("'") + condicoes + QStringLiteral(") AS PAGO FROM RDB$DATABASE");
}

// Walks origem from the highest LINHA_NUMERO to the lowest, labelling lines L1, L2 and so on in
// that order while copying LINHA_NUMERO unchanged. Rows numbered 30, 20 and 10 become L1, L2 and
// L3.
void GeraDespesaCusteada(TClientDataSet &origem, TClientDataSet &tabela, const TLayoutIMPT &layout)
{
    tabela.EmptyDataSet();
    origem.IndexDefs.Clear();
    origem.IndexDefs.Add(QStringLiteral("IndiceDecrescenteLinha"), QStringLiteral("LINHA_NUMERO"), ixDescending);
    origem.setIndexName(QStringLiteral("IndiceDecrescenteLinha"));
    int linha = 1;
    for (origem.First(); !origem.Eof(); origem.Next()) {
        tabela.Append();
        tabela.FieldByName(QStringLiteral("TIPO"))->setAsString(layout.TIPO);
        tabela.FieldByName(QStringLiteral("LINHA"))->setAsString(QStringLiteral("L") + QString::number(linha++));
        tabela.FieldByName(QStringLiteral("LINHA_NUMERO"))
            ->setAsInteger(origem.FieldByName(QStringLiteral("LINHA_NUMERO"))->AsInteger());
        tabela.FieldByName(QStringLiteral("TAG"))->setAsString(layout.TAG);
        tabela.FieldByName(QStringLiteral("V0"))
            ->setAsFloat(ARREDONDA(2, origem.FieldByName(QStringLiteral("EMPENHADO"))->AsFloat()));
        tabela.FieldByName(QStringLiteral("V1"))
            ->setAsFloat(ARREDONDA(2, origem.FieldByName(QStringLiteral("LIQUIDADO"))->AsFloat()));
        tabela.FieldByName(QStringLiteral("V2"))->setAsFloat(ARREDONDA(2, origem.FieldByName(QStringLiteral("PAGO"))->AsFloat()));
        tabela.Post();
    }
    // The temporary index is dropped, so origem keeps no index from this pass.
    origem.setIndexName(QString());
    origem.IndexDefs.Clear();
}

} // namespace

// Differs from SQL_LIMITE_NAO_CUMPRIDO only in its modality list.
QString TdmGeraBimestral::SQL_RAP_CANCELADOS(const QString &exercicio) const
{
    return SqlDespesaCusteada(QStringLiteral("D.MODALIDADE IN (35,45,75,95)"), DATA_FINAL, exercicio);
}

QString TdmGeraBimestral::SQL_LIMITE_NAO_CUMPRIDO(const QString &exercicio) const
{
    return SqlDespesaCusteada(QStringLiteral("D.MODALIDADE IN (36,46,76,96)"), DATA_FINAL, exercicio);
}

void TdmGeraBimestral::CARREGA_RAP_CANCELADOS()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    // Uses the first statement of DespesaCusteada(), starting at ANO_EXERCICIO, with a list of ten
    // numbers. CARREGA_LIMITE_NAO_CUMPRIDO uses the second statement, ANO_EXERCICIO - 1 and a list
    // of nine.
    PreencheDespesaCusteadaPorExercicio(DespesaCusteada().conjunto[0], cdsRAPCancelados, ANO_EXERCICIO,
                                        {2132, 1624, 793, 792, 791, 790, 789, 788, 787, 786});
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

void TdmGeraBimestral::CARREGA_LIMITE_NAO_CUMPRIDO()
{
    Progresso(TBarraProgresso::Parte, 0, false, 2);
    PreencheDespesaCusteadaPorExercicio(DespesaCusteada().conjunto[1], cdsRAPNaoCumprido, ANO_EXERCICIO - 1,
                                        {2133, 1623, 785, 784, 783, 782, 781, 780, 779});
    Progresso(TBarraProgresso::Parte, -99, true, -99);
}

void TdmGeraBimestral::GERA_RAP_CANCELADOS()
{
    // Layout "52" here and "53" for the unmet limit. The output table is emptied and rebuilt on
    // each call.
    const TLayoutIMPT layout = LayoutDespesaCusteadaIMPT(QStringLiteral("52"));
    GeraDespesaCusteada(cdsRAPCancelados, cdsGeraArquivoRAPCancelados, layout);
    GravaTabela(cdsGeraArquivoRAPCancelados, layout, QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT"));
}

void TdmGeraBimestral::GERA_LIMITE_NAO_CUMPRIDO()
{
    const TLayoutIMPT layout = LayoutDespesaCusteadaIMPT(QStringLiteral("53"));
    GeraDespesaCusteada(cdsRAPNaoCumprido, cdsGeraArquivoRAPNaoCumprido, layout);
    GravaTabela(cdsGeraArquivoRAPNaoCumprido, layout, QStringLiteral("Despesa Custeada Limite Não Cumprido.IMPT"));
}
