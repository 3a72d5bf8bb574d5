#pragma once
// The generation with its statements as given, kept as the reference of
// the statements the program runs instead: the revenue statement with a
// sub-select per SIOPS code for the deductions, one statement per
// funding-source type for the unpaid commitments, one per exercise for
// the make-up spending, and the cash statement comparing dates directly.
// ConfereDiferencial runs a bimester both ways on the same databases and
// requires the same source rows, working tables and files.

#include "engine/UdmGeraBimestral.h"

#include "geracao_ambiente.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLDataSet.h"
#include "engine/UdmSIOPS.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace diferencial {

// The revenue statement as given, the deductions of each code summed by
// two sub-selects over the postings.
inline QString ReceitaDada(const QString &Y, const QString &DATA_INICIAL, const QString &DATA_FINAL,
                           const QString &FILTRO_RECEITA_UF)
{
    return QStringLiteral("SELECT    R.conta_siops_2016 AS CODRE,    SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\", "
                          "   SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\",    SUM(A.ATUAL) AS \"REALIZADO\", ")
        + QStringLiteral("(select sum(receit.varec) * -1  from RECEIT  inner join RECDIS A on A.FICHA = RECEIT.FICHA "
                         " left join DESPES on DESPES.PKEMP = RECEIT.PKEMP  left join RECDIS B on B.FICHA = "
                         "RECEIT.FICHADEDUZ  where (A.EXTRA = 'N')    AND ((NOT A.CODRE LIKE '95%') AND (NOT "
                         "A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'))    AND RECEIT.DTLAN >= '01.01.")
        + Y + QStringLiteral("' ") + QStringLiteral("   AND RECEIT.DTLAN <= '") + DATA_FINAL + QStringLiteral("' ")
        + QStringLiteral("   AND B.conta_siops_2016 = R.conta_siops_2016)  AS \"DEDUCOES\", ")
        + QStringLiteral("(select sum(receit.varec) * -1 ") + QStringLiteral(" from RECEIT ")
        + QStringLiteral(" inner join RECDIS A on A.FICHA = RECEIT.FICHA ")
        + QStringLiteral(" left join DESPES on DESPES.PKEMP = RECEIT.PKEMP ")
        + QStringLiteral(" left join RECDIS B on B.FICHA = RECEIT.FICHADEDUZ ")
        + QStringLiteral(" where (A.EXTRA = 'N') ")
        + QStringLiteral("   AND ((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%')) ")
        + QStringLiteral("   AND RECEIT.DTLAN >= '") + QStringLiteral("01.01.") + Y + QStringLiteral("' ")
        + QStringLiteral("   AND RECEIT.DTLAN <= '") + DATA_FINAL + QStringLiteral("' ")
        + QStringLiteral("   AND B.conta_siops_2016 = R.conta_siops_2016) AS \"FUNDEB\" ")
        + QStringLiteral(" FROM RECEITA_NIVEL('") + DATA_INICIAL + QStringLiteral("','") + DATA_FINAL
        + QStringLiteral("') A ") + QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA ")
        + QStringLiteral(" WHERE ") + QStringLiteral("     (R.EXTRA = 'N') AND ") + FILTRO_RECEITA_UF
        + QStringLiteral(" GROUP BY R.conta_siops_2016 ")
        + QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or SUM(A.ORCADA_ATUAL) <> 0 or (SUM(A.MES) <> 0)) ")
        + QStringLiteral("ORDER BY 1");
}

// The health-expense section's unprocessed unpaid commitments as given,
// reading the procedure on its own.
inline QString RestosDespesaDada()
{
    return QStringLiteral("SELECT C.fonte_stn as FONTE_RECURSO_STN, COALESCE(c.COMPFR_STN,0) AS COMPFR_STN, "
                          "COALESCE(C.TIPO_MSC, 'N') AS TIPO_MSC , D.CONTA_SIOPS_2016 AS CODIGO ,C.SUBFUNCAO "
                          ",CAST(COALESCE(SUM(A.NPROCESSADO),0) AS DOUBLE PRECISION) AS \"NPROCESSADO\" FROM "
                          "CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A INNER JOIN DESPES B ON "
                          "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = A.FICHA INNER JOIN TABCATEC AS D "
                          "ON D.CATEC = A.catec WHERE  C.funcao = '10' ")
        + QStringLiteral("group by 1,2,3,4,5 ") + QStringLiteral("order by 1");
}

// The value of a field as text, exactly: NULL apart, numbers also as the
// double the working tables take.
inline QString Valor(const TField *f)
{
    if (f->IsNull())
        return QStringLiteral("NULL");
    switch (f->DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return f->AsString() + QLatin1Char('~') + QString::number(f->AsFloat(), 'g', 17);
    default:
        return f->AsString();
    }
}

// The names and types of the fields, then every record in the data set's
// order.
inline QStringList Registros(TDataSet &ds)
{
    QStringList linhas;
    QStringList cabecalho;
    for (int i = 0; i < ds.FieldCount(); ++i)
        cabecalho << ds.Fields[i]->FieldName + QLatin1Char(':') + QString::number(ds.Fields[i]->DataType);
    linhas << cabecalho.join(QLatin1Char(';'));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList campos;
        for (int i = 0; i < ds.FieldCount(); ++i)
            campos << Valor(ds.Fields[i]);
        linhas << campos.join(QLatin1Char(';'));
    }
    return linhas;
}

// The rows of a statement.
inline QStringList Linhas(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(sql);
    q.Open();
    return Registros(q);
}

// A run whose loaders of the rewritten sections use the statements as
// given.
class TGeracaoDada : public TdmGeraBimestral
{
public:
    using TdmGeraBimestral::TdmGeraBimestral;

protected:
    void CARREGA_RECEITA() override
    {
        TdmGeraBimestral::CARREGA_RECEITA();
        cdsReceita.Close();
        cdsReceita.setIndexFieldNames(QString());
        cdsReceita.CommandText =
            ReceitaDada(QString::number(ANO_EXERCICIO), DATA_INICIAL, DATA_FINAL, FILTRO_RECEITA_UF);
        cdsReceita.Open();
        cdsReceita.setIndexFieldNames(QStringLiteral("CODRE"));
        cdsReceita.First();
    }

    void CARREGA_DESPESA() override
    {
        TdmGeraBimestral::CARREGA_DESPESA();
        if (!SextoBimestre())
            return;
        cdsRestos.Close();
        cdsRestos.CommandText = RestosDespesaDada();
        cdsRestos.Open();
    }

    // The cash statement as given compares the movements' date directly;
    // the program's differs only there.
    void CARREGA_DISPONIBILIDADE_CAIXA() override
    {
        TdmGeraBimestral::CARREGA_DISPONIBILIDADE_CAIXA();
        const QString dada = QString(cdsDispCaixa.CommandText)
                                 .replace(QStringLiteral("  AND OD.DTLAN + 0 <= '"), QStringLiteral("  AND OD.DTLAN <= '"));
        EXPECT_NE(dada, cdsDispCaixa.CommandText);
        cdsDispCaixa.Close();
        cdsDispCaixa.CommandText = dada;
        cdsDispCaixa.Open();
    }

    void CARREGA_RAP_INSCRITOS() override { PorTipo(cdsRAPInscritos, &TdmGeraBimestral::SQL_RAP_INSCRITOS); }
    void CARREGA_RAP_PAGOS() override { PorTipo(cdsRAPPagos, &TdmGeraBimestral::SQL_RAP_PAGOS); }
    void CARREGA_RAP_CANCELADOS_PRESCRITOS() override
    {
        PorTipo(cdsRAPCancelPres, &TdmGeraBimestral::SQL_RAP_CANCELADOS_PRESCRITOS);
    }

    void CARREGA_RAP_CANCELADOS() override
    {
        PorExercicio(cdsRAPCancelados, &TdmGeraBimestral::SQL_RAP_CANCELADOS, ANO_EXERCICIO,
                     {2132, 1624, 793, 792, 791, 790, 789, 788, 787, 786});
    }

    void CARREGA_LIMITE_NAO_CUMPRIDO() override
    {
        PorExercicio(cdsRAPNaoCumprido, &TdmGeraBimestral::SQL_LIMITE_NAO_CUMPRIDO, ANO_EXERCICIO - 1,
                     {2133, 1623, 785, 784, 783, 782, 781, 780, 779});
    }

private:
    // One statement per funding-source type 1 to 13, one record each.
    void PorTipo(TClientDataSet &destino, QString (TdmGeraBimestral::*sql)(int) const)
    {
        TSQLQuery consulta;
        consulta.setSQLConnection(&Conexao());
        for (int tipo = 1; tipo <= 13; ++tipo) {
            consulta.Close();
            consulta.SQL.setText((this->*sql)(tipo));
            consulta.Open();
            destino.Append();
            destino.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(tipo);
            for (int i = 0; i < destino.Fields.Count(); ++i) {
                TField *f = destino.Fields[i];
                if (f->FieldName != QLatin1String("CODIGO"))
                    f->setAsFloat(consulta.FieldByName(f->FieldName)->AsFloat());
            }
            destino.Post();
        }
    }

    // One statement per exercise, line n for the exercise `primeiro` - n.
    void PorExercicio(TClientDataSet &destino, QString (TdmGeraBimestral::*sql)(const QString &) const, int primeiro,
                      const QList<int> &linhas)
    {
        TSQLQuery consulta;
        consulta.setSQLConnection(&Conexao());
        for (int n = 0; n < linhas.size(); ++n) {
            consulta.Close();
            consulta.SQL.setText((this->*sql)(QString::number(primeiro - n)));
            consulta.Open();
            destino.Append();
            destino.FieldByName(QStringLiteral("LINHA_NUMERO"))->setAsInteger(linhas[n]);
            for (const char *c : {"EMPENHADO", "LIQUIDADO", "PAGO"})
                destino.FieldByName(QLatin1String(c))->setAsFloat(consulta.FieldByName(QLatin1String(c))->AsFloat());
            destino.Post();
        }
    }
};

// The revenue procedure as it was before the postings were summed per
// record ahead of the final grouping, under another name: its rows are the
// reference of the procedure the databases get now.
inline const QString kReceitaNivelAnterior = QStringLiteral(R"SQL(SET TERM ^ ;
CREATE PROCEDURE RECEITA_NIVEL_ANTERIOR (DATA_INICIAL DATE, DATA_FINAL DATE)
RETURNS (
    FICHA           INTEGER,
    ORCADA_INICIAL  NUMERIC(15,2),
    ORCADA_ATUAL    NUMERIC(15,2),
    ATUAL           NUMERIC(15,2),
    MES             NUMERIC(15,2))
AS
DECLARE VARIABLE INICIO DATE;
DECLARE VARIABLE DESDE DATE;
BEGIN
  INICIO = DATEADD(-EXTRACT(YEARDAY FROM DATA_FINAL) DAY TO DATA_FINAL);
  DESDE = IIF(DATA_INICIAL < INICIO, DATA_INICIAL, INICIO);
  FOR SELECT X.FICHA, SUM(X.INICIAL), SUM(X.INICIAL) + SUM(X.ALTERACAO), SUM(X.ATUAL), SUM(X.MES)
        FROM (SELECT R.FICHA,
                     CAST(R.PREVISAO AS NUMERIC(18,2)) AS INICIAL, CAST(0 AS NUMERIC(18,2)) AS ALTERACAO,
                     CAST(0 AS NUMERIC(18,2)) AS ATUAL, CAST(0 AS NUMERIC(18,2)) AS MES
                FROM RECDIS R
              UNION ALL
              SELECT P.FICHA, 0, P.VALOR, 0, 0
                FROM RECALP P
               WHERE P.DTLAN BETWEEN :INICIO AND :DATA_FINAL
              UNION ALL
              SELECT L.FICHA, 0, 0,
                     IIF(L.DTLAN >= :INICIO, L.VAREC, 0),
                     IIF(L.DTLAN >= :DATA_INICIAL, L.VAREC, 0)
                FROM RECEIT L
               WHERE L.DTLAN BETWEEN :DESDE AND :DATA_FINAL) X
       GROUP BY X.FICHA
        INTO :FICHA, :ORCADA_INICIAL, :ORCADA_ATUAL, :ATUAL, :MES
  DO
    SUSPEND;
END^

SET TERM ; ^)SQL");

// The unpaid-commitment procedure as it was before the commitment's own
// row carried its columns through the grouping: it looked every grouped
// commitment and its record up again.
inline const QString kCalculaApagarAnterior = QStringLiteral(R"SQL(SET TERM ^ ;
CREATE PROCEDURE CALCULA_APAGAR_ANTERIOR (DATA DATE)
RETURNS (
    PKEMP        INTEGER,
    EMPRESA      INTEGER,
    NEMPG        INTEGER,
    APAGAR       NUMERIC(15,2),
    PROCESSADO   NUMERIC(15,2),
    NPROCESSADO  NUMERIC(15,2),
    FICHA        INTEGER,
    CATEC        VARCHAR(12),
    DB           INTEGER)
AS
DECLARE VARIABLE PROCESSADO_ANTES SMALLINT;
DECLARE VARIABLE EMPENHADO NUMERIC(15,2);
DECLARE VARIABLE LIQUIDADO NUMERIC(15,2);
DECLARE VARIABLE PAGO NUMERIC(15,2);
BEGIN
  FOR SELECT X.PKEMP, COALESCE(E.EMPRESA, D.EMPRESA), E.NEMPG, E.FICHA,
             COALESCE(E.CATEC, D.CATEC), E.DB,
             IIF(D.EXTRA = 'S' AND D.RPROC = 'S', 1, 0),
             X.EMPENHADO, X.LIQUIDADO, X.PAGO
        FROM (SELECT M.PKEMP, SUM(M.EMPENHADO) AS EMPENHADO, SUM(M.LIQUIDADO) AS LIQUIDADO, SUM(M.PAGO) AS PAGO
                FROM (SELECT COALESCE(A.PKEMP_ANULADO, A.PKEMP) AS PKEMP,
                             CAST(A.VADEM AS NUMERIC(18,2)) AS EMPENHADO,
                             CAST(0 AS NUMERIC(18,2)) AS LIQUIDADO, CAST(0 AS NUMERIC(18,2)) AS PAGO
                        FROM DESPES A
                       WHERE A.DATAE <= :DATA
                      UNION ALL
                      SELECT L.PKEMP, 0, L.VALIQ, 0 FROM DESLIQ L WHERE L.DATAL <= :DATA
                      UNION ALL
                      SELECT P.PKEMP, 0, 0, P.VALOR FROM RATEIO_PAGAMENTO P WHERE P.DTLAN <= :DATA) M
               GROUP BY M.PKEMP) X
        LEFT JOIN DESPES E ON E.PKEMP = X.PKEMP
        LEFT JOIN DESDIS D ON D.FICHA = E.FICHA
       WHERE E.PKEMP_ANULADO IS NULL AND E.DATAE <= :DATA
        INTO :PKEMP, :EMPRESA, :NEMPG, :FICHA, :CATEC, :DB, :PROCESSADO_ANTES,
             :EMPENHADO, :LIQUIDADO, :PAGO
  DO
  BEGIN
    IF (PROCESSADO_ANTES = 1) THEN
      LIQUIDADO = EMPENHADO;
    APAGAR = EMPENHADO - PAGO;
    PROCESSADO = LIQUIDADO - PAGO;
    NPROCESSADO = EMPENHADO - LIQUIDADO;
    IF (APAGAR <> 0 OR PROCESSADO <> 0 OR NPROCESSADO <> 0) THEN
      SUSPEND;
  END
END^

SET TERM ; ^)SQL");

// The rows of a procedure and of its former body (created by `script`
// under the name `nome` + "_ANTERIOR" through `exec`) for each argument
// list, ordered by `ordem`.
inline void ConfereProcedimento(TSQLConnection &conexao, const std::function<void(const QString &)> &exec,
                                const QString &script, const QString &nome, const QString &ordem,
                                const QStringList &argumentos, const std::string &contexto)
{
    exec(script);
    int linhas = 0;
    for (const QString &args : argumentos) {
        const QString sql = QStringLiteral("SELECT * FROM %1(") + args + QStringLiteral(") ORDER BY ") + ordem;
        const QStringList anteriores = Linhas(conexao, sql.arg(nome + QStringLiteral("_ANTERIOR")));
        linhas += anteriores.size() - 1;
        EXPECT_EQ(Linhas(conexao, sql.arg(nome)), anteriores)
            << contexto << " " << nome.toStdString() << " " << args.toStdString();
    }
    EXPECT_GT(linhas, 0) << contexto << " " << nome.toStdString();
}

// The revenue and the unpaid-commitment procedures against their former
// bodies, for periods and dates of the exercise `ano` and one before it.
inline void ConfereProcedimentos(TSQLConnection &conexao, const std::function<void(const QString &)> &exec, int ano,
                                 const std::string &contexto)
{
    const QString y = QString::number(ano);
    ConfereProcedimento(conexao, exec, kReceitaNivelAnterior, QStringLiteral("RECEITA_NIVEL"),
                        QStringLiteral("FICHA"),
                        {QStringLiteral("'01.01.%1', '28.02.%1'").arg(y), QStringLiteral("'01.03.%1', '30.04.%1'").arg(y),
                         QStringLiteral("'01.01.%1', '31.12.%1'").arg(y), QStringLiteral("'01.12.%1', '31.12.%1'").arg(ano - 1)},
                        contexto);
    ConfereProcedimento(conexao, exec, kCalculaApagarAnterior, QStringLiteral("CALCULA_APAGAR"),
                        QStringLiteral("PKEMP"),
                        {QStringLiteral("'28.02.%1'").arg(y), QStringLiteral("'30.06.%1'").arg(y),
                         QStringLiteral("'31.12.%1'").arg(y), QStringLiteral("'31.12.%1'").arg(ano - 1),
                         QStringLiteral("'31.12.'||(SELECT MEXER FROM CADCLI)")},
                        contexto);
}

// What a run leaves to compare: the source rows of the revenue and of the
// cash, and the working tables of the rewritten sections.
inline QList<QStringList> Tabelas(TdmGeraBimestral &g)
{
    QList<QStringList> tabelas;
    for (TClientDataSet *cds : {&g.cdsReceita, &g.cdsDispCaixa, &g.cdsRAPInscritos, &g.cdsRAPPagos, &g.cdsRAPCancelPres,
                                &g.cdsRAPCancelados, &g.cdsRAPNaoCumprido, &g.cdsGeraArquivoRECEITA,
                                &g.cdsGeraArquivoRAPInscritos, &g.cdsGeraArquivoRAPPagos,
                                &g.cdsGeraArquivoRAPCancelPres, &g.cdsGeraArquivoRAPCancelados,
                                &g.cdsGeraArquivoRAPNaoCumprido}) {
        tabelas << (cds->Active() ? Registros(*cds) : QStringList{cds->Name + QStringLiteral(" fechada")});
    }
    // The given statement orders the unpaid commitments of the health
    // expenses by source alone: the records, not their order, must match.
    // The run leaves them filtered by its last file.
    g.cdsRestos.setFiltered(false);
    QStringList restos = g.cdsRestos.Active() ? Registros(g.cdsRestos) : QStringList{QStringLiteral("cdsRestos fechada")};
    std::sort(restos.begin() + 1, restos.end());
    tabelas << restos;
    return tabelas;
}

inline QByteArray Conteudo(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// Runs the bimester ending on `dataFinal` with the program's statements
// and with the given ones, each into its own folder under `pasta`, and
// compares rows, working tables and files. `contexto` names the case in
// failure messages.
inline void ConfereDiferencial(GeracaoAmbiente &ambiente, const QString &pasta, int bimestre,
                               const QString &dataFinal, const std::string &contexto)
{
    const QString prefixo = QString::number(bimestre) + QStringLiteral("º_Bimestre_");
    auto executa = [&](TdmGeraBimestral &g, const QString &sub) {
        const QString saida = pasta + sub + QLatin1Char('/');
        QDir(saida).removeRecursively();
        QDir().mkpath(saida);
        GeraComoTela(g, ambiente.entrada(prefixo, saida, QStringLiteral("01.01.") + dataFinal.right(4), dataFinal));
        return saida;
    };
    TdmGeraBimestral programa(ambiente.conexaoAtual());
    const QString saidaPrograma = executa(programa, QStringLiteral("programa"));
    TGeracaoDada dada(ambiente.conexaoAtual());
    const QString saidaDada = executa(dada, QStringLiteral("dada"));

    const QList<QStringList> tabelasPrograma = Tabelas(programa);
    const QList<QStringList> tabelasDada = Tabelas(dada);
    ASSERT_EQ(tabelasPrograma.size(), tabelasDada.size());
    for (int t = 0; t < tabelasPrograma.size(); ++t) {
        EXPECT_EQ(tabelasPrograma[t], tabelasDada[t])
            << contexto << ", bimestre " << bimestre << ", tabela " << t << ":\n"
            << tabelasPrograma[t].join(QLatin1Char('\n')).toStdString() << "\n--- dada:\n"
            << tabelasDada[t].join(QLatin1Char('\n')).toStdString();
    }

    const QStringList arquivos = QDir(saidaPrograma).entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(arquivos.isEmpty()) << contexto;
    EXPECT_EQ(arquivos, QDir(saidaDada).entryList(QDir::Files, QDir::Name)) << contexto;
    for (const QString &a : arquivos) {
        EXPECT_EQ(Conteudo(saidaPrograma + a), Conteudo(saidaDada + a))
            << contexto << ", bimestre " << bimestre << ": " << a.toStdString();
    }
}

} // namespace diferencial
