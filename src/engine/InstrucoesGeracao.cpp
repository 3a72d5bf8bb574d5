#include "engine/InstrucoesGeracao.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLDataSet.h"
#include "engine/UdmGeraBimestral.h"
#include "engine/UdmSIOPS.h"

#include <QHash>

QString InstrucaoReceita(const QString &ano, const QString &dataInicial, const QString &dataFinal,
                         const QString &filtroUF)
{
    // The per-code totals and the deductions of the period grouped once by
    // the SIOPS code of the record they deduct from, brought together per
    // code: a code keeps its row only when it has totals, and its
    // deductions are those of a sub-select per code (NULL where it has
    // none; a record without a code matches no deduction). The join keys
    // are expressions (+ 0) so that no index serves them: the engine then
    // joins by hashing the records instead of ranging over the year's
    // postings by date once for every record. The deductions are the few
    // postings with a deducted record: every record number is at least the
    // smallest INTEGER, so the range reads just them through the index,
    // where "IS NOT NULL" would read every posting; their dates are
    // expressions (+ 0) as well, so that the engine does not also range
    // over the date index, which from 1 January holds most of the year's
    // postings. The outer join to the
    // commitments (by their primary key, and no column of theirs used) left
    // the rows as they were and is gone.
    return QStringLiteral(
               "SELECT X.CODRE, SUM(X.ORCADA_INICIAL) AS ORCADA_INICIAL, SUM(X.ORCADA_ATUAL) AS ORCADA_ATUAL, "
               "SUM(X.REALIZADO) AS REALIZADO, SUM(X.DEDUCOES) AS DEDUCOES, SUM(X.FUNDEB) AS FUNDEB FROM "
               "(SELECT R.conta_siops_2016 AS CODRE, SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL, "
               "SUM(A.ORCADA_ATUAL) AS ORCADA_ATUAL, SUM(A.ATUAL) AS REALIZADO, "
               "CAST(NULL AS NUMERIC(18,2)) AS DEDUCOES, CAST(NULL AS NUMERIC(18,2)) AS FUNDEB, 1 AS TOTAIS "
               "FROM RECEITA_NIVEL('%2','%3') A INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
               "WHERE (R.EXTRA = 'N') AND %4 "
               "GROUP BY R.conta_siops_2016 "
               "HAVING (SUM(A.ORCADA_INICIAL) <> 0 or SUM(A.ORCADA_ATUAL) <> 0 or (SUM(A.MES) <> 0)) "
               "UNION ALL "
               "SELECT B.conta_siops_2016, NULL, NULL, NULL, "
               "SUM(IIF((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'), "
               "RECEIT.VAREC, NULL)) * -1, "
               "SUM(IIF((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'), RECEIT.VAREC, NULL)) * -1, NULL "
               "FROM RECEIT INNER JOIN RECDIS A ON A.FICHA + 0 = RECEIT.FICHA + 0 "
               "INNER JOIN RECDIS B ON B.FICHA + 0 = RECEIT.FICHADEDUZ + 0 "
               "WHERE (A.EXTRA = 'N') AND RECEIT.FICHADEDUZ >= -2147483648 AND B.conta_siops_2016 IS NOT NULL "
               "AND RECEIT.DTLAN + 0 >= '01.01.%1' AND RECEIT.DTLAN + 0 <= '%3' "
               "GROUP BY B.conta_siops_2016) X "
               "GROUP BY X.CODRE HAVING COUNT(X.TOTAIS) > 0 "
               "ORDER BY 1")
        .arg(ano, dataInicial, dataFinal, filtroUF);
}

namespace {

constexpr int kTipos = 13;

// One grouped source of a per-type statement: its rows summed by funding
// source (FONTE_STN, TIPO_MSC of the commitment) and by what the columns
// tell apart (ORIGEM, PROC, ANO), into S1 and S2.
struct TOrigemTipos
{
    QString origem;    // number of the source (ORIGEM of its rows)
    QString rproc;     // the record's RPROC, or NULL
    QString ano;       // expression or NULL
    QString soma1;
    QString soma2;     // expression or NULL
    QString tabelas;
    QString condicoes;
};

// A value column: the sum of S1 or S2 over the grouped rows that meet
// `condicao` (written on alias G).
struct TColunaTipos
{
    int coluna;
    QString condicao;
    QString soma;
};

QString Agrupada(const TOrigemTipos &o)
{
    // RPROC goes through a number (1 'S', 2 'N') compared as the column
    // is, so that the grouped rows do not depend on its width.
    const QString proc = o.rproc == QLatin1String("NULL")
        ? o.rproc
        : QStringLiteral("IIF(") + o.rproc + QStringLiteral(" = 'S', 1, IIF(") + o.rproc + QStringLiteral(" = 'N', 2, 0))");
    QString agrupamento = QStringLiteral("DESPES.FONTE_STN, DESPES.TIPO_MSC");
    for (const QString &chave : {proc, o.ano}) {
        if (chave != QLatin1String("NULL"))
            agrupamento += QStringLiteral(", ") + chave;
    }
    const QString soma2 =
        o.soma2 == QLatin1String("NULL") ? o.soma2 : QStringLiteral("SUM(") + o.soma2 + QLatin1Char(')');
    return QStringLiteral("SELECT DESPES.FONTE_STN, DESPES.TIPO_MSC, CAST(") + o.origem
        + QStringLiteral(" AS INTEGER) AS ORIGEM, CAST(") + proc + QStringLiteral(" AS INTEGER) AS PROC, CAST(")
        + o.ano + QStringLiteral(" AS INTEGER) AS ANO, CAST(SUM(") + o.soma1
        + QStringLiteral(") AS NUMERIC(18,2)) AS S1, CAST(") + soma2 + QStringLiteral(" AS NUMERIC(18,2)) AS S2 FROM ")
        + o.tabelas + QStringLiteral(" WHERE ") + o.condicoes + QStringLiteral(" GROUP BY ") + agrupamento;
}

// The grouped rows of every source are matched to the types whose funding
// sources they belong to (a row may belong to more than one) and summed
// per type and column.
QString PorTipo(const TdmGeraBimestral &g, const QList<TOrigemTipos> &origens, const QList<TColunaTipos> &colunas)
{
    QStringList agrupadas;
    for (const TOrigemTipos &o : origens)
        agrupadas << Agrupada(o);
    QStringList tipos;
    QStringList juncao;
    for (int tipo = 1; tipo <= kTipos; ++tipo) {
        tipos << QStringLiteral("SELECT ") + QString::number(tipo) + QStringLiteral(" AS TIPO FROM RDB$DATABASE");
        juncao << QStringLiteral("(T.TIPO = ") + QString::number(tipo) + QStringLiteral(" AND (")
                + g.FILTRO_FONTE(tipo, QStringLiteral("G")) + QStringLiteral("))");
    }
    QStringList campos{QStringLiteral("T.TIPO")};
    for (const TColunaTipos &c : colunas) {
        campos << QStringLiteral("COALESCE(SUM(IIF(") + c.condicao + QStringLiteral(", G.") + c.soma
                + QStringLiteral(", NULL)), 0) AS V") + QString::number(c.coluna);
    }
    // The outer join keeps the grouped rows as the outer stream, so that
    // the sources are read once and only the list of types is read again.
    return QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
        + agrupadas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") G LEFT JOIN (")
        + tipos.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") T ON ") + juncao.join(QStringLiteral(" OR "))
        + QStringLiteral(" GROUP BY T.TIPO");
}

// Column pairs n (columns 3n processed, 3n + 1 unprocessed) of the
// exercise `anoDoPar0` - n, summing S1 of the commitment rows (ORIGEM 2).
QList<TColunaTipos> Pares(int primeiroPar, int ultimoPar, int anoDoPar0)
{
    QList<TColunaTipos> colunas;
    for (int n = primeiroPar; n <= ultimoPar; ++n) {
        const QString ano = QStringLiteral(" AND G.ANO = ") + QString::number(anoDoPar0 - n);
        colunas << TColunaTipos{3 * n, QStringLiteral("G.ORIGEM = 2 AND G.PROC = 1") + ano, QStringLiteral("S1")}
                << TColunaTipos{3 * n + 1, QStringLiteral("G.ORIGEM = 2 AND G.PROC = 2") + ano, QStringLiteral("S1")};
    }
    return colunas;
}

const QString kAno = QStringLiteral("COALESCE(DESPES.ANO_RESTO,EXTRACT(YEAR FROM DESPES.DATAE))");
// The unpaid commitments of earlier exercises hang on their own records
// (extra-budgetary, balance account 3211), registered together when the
// exercise opens: the statements start from those records and reach their
// commitments through the index of the commitment's record, so that they
// read those commitments only, however many the exercise's own are. The
// dates are compared as expressions (+ 0): an index on them would be read
// whole for every record.
const QString kDesdisDespes = QStringLiteral("DESDIS INNER JOIN DESPES ON DESPES.FICHA = DESDIS.FICHA + 0");

} // namespace

namespace {

// The procedure's rows, grouped by what either section tells apart, with a
// flag per section (DESPESA, RESTOS) and the sums. Each row of the
// procedure is told apart by the fields of the health expenses (its record
// and element) and, when its commitment is of health, by the source of its
// commitment; the joins are outer so that one reading serves both, the
// conditions of each becoming a flag. The procedure's rows are first summed
// by what the joins and conditions read of them (record, element, and the
// commitment's record and source), so that the records are looked up and
// the conditions worked out once per such group rather than once per
// commitment. Of the commitment's former programme (CFPRO_ANT) the
// conditions read only whether it is of health, so the rows are summed by
// that alone: fewer groups to look up.
QString ApagarAgrupado()
{
    return QStringLiteral(
        "SELECT Y.FONTE_RECURSO_STN, Y.COMPFR_STN, Y.MSC, Y.CODIGO, Y.SUBFUNCAO, Y.DESPESA, Y.RESTOS, "
        "Y.FONTE_STN, Y.TIPO_MSC, SUM(Y.PROCESSADO) AS PROCESSADO, SUM(Y.NPROCESSADO) AS NPROCESSADO FROM ("
        "SELECT C.FONTE_STN AS FONTE_RECURSO_STN, COALESCE(C.COMPFR_STN,0) AS COMPFR_STN, "
        "COALESCE(C.TIPO_MSC, 'N') AS MSC, D.CONTA_SIOPS_2016 AS CODIGO, C.SUBFUNCAO, "
        "IIF(G.COM_EMPENHO = 1 AND C.FICHA IS NOT NULL AND D.CATEC IS NOT NULL AND C.FUNCAO = '10', 1, 0) "
        "AS DESPESA, "
        "IIF((E.CFPRO LIKE '10%' AND E.EXTRA = 'N') OR (G.CFPRO_SAUDE = 1 AND E.EXTRA = 'S'), 1, 0) "
        "AS RESTOS, G.FONTE_STN, G.TIPO_MSC, G.PROCESSADO, G.NPROCESSADO FROM ("
        "SELECT A.FICHA, A.CATEC, B.FICHA AS FICHA_EMPENHO, IIF(B.PKEMP IS NOT NULL, 1, 0) AS COM_EMPENHO, "
        "B.FONTE_STN, B.TIPO_MSC, IIF(B.CFPRO_ANT LIKE '10%', 1, 0) AS CFPRO_SAUDE, SUM(A.PROCESSADO) AS PROCESSADO, "
        "SUM(A.NPROCESSADO) AS NPROCESSADO "
        "FROM CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A "
        "LEFT JOIN DESPES B ON B.PKEMP = A.PKEMP "
        "GROUP BY 1, 2, 3, 4, 5, 6, 7) G "
        "LEFT JOIN DESDIS C ON C.FICHA = G.FICHA "
        "LEFT JOIN TABCATEC D ON D.CATEC = G.CATEC "
        "LEFT JOIN DESDIS E ON E.FICHA = G.FICHA_EMPENHO) Y "
        "WHERE Y.DESPESA = 1 OR Y.RESTOS = 1 "
        "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9");
}

} // namespace

QString InstrucaoApagarExercicio(const TdmGeraBimestral &g)
{
    // The funding-source types are worked out once per grouped source.
    // GRUPO numbers the health-expense fields as the engine compares them.
    QStringList tipos;
    for (int tipo = 1; tipo <= kTipos; ++tipo) {
        tipos << QStringLiteral("IIF(") + g.FILTRO_FONTE(tipo, QStringLiteral("X")) + QStringLiteral(", ")
                + QString::number(1 << (tipo - 1)) + QStringLiteral(", 0)");
    }
    return QStringLiteral(
               "SELECT X.FONTE_RECURSO_STN, X.COMPFR_STN, X.MSC AS TIPO_MSC, X.CODIGO, X.SUBFUNCAO, X.DESPESA, "
               "IIF(X.RESTOS = 1, ")
        + tipos.join(QStringLiteral(" + "))
        + QStringLiteral(
               ", 0) AS TIPOS, X.PROCESSADO, X.NPROCESSADO, "
               "DENSE_RANK() OVER (ORDER BY X.FONTE_RECURSO_STN, X.COMPFR_STN, X.MSC, X.CODIGO, X.SUBFUNCAO) "
               "AS GRUPO FROM (")
        + ApagarAgrupado() + QStringLiteral(") X ORDER BY 10");
}

QString InstrucaoRestosDespesa()
{
    return QStringLiteral("SELECT X.FONTE_RECURSO_STN, X.COMPFR_STN, X.MSC AS TIPO_MSC, X.CODIGO, X.SUBFUNCAO, "
                          "SUM(X.NPROCESSADO) AS NPROCESSADO FROM (")
        + ApagarAgrupado() + QStringLiteral(") X WHERE X.DESPESA = 1 GROUP BY 1, 2, 3, 4, 5");
}

namespace {

// Joins, conditions and grouping shared by the current-year and the
// next-year expense statements.
const QString kDespesaJuncoes = QStringLiteral(
    "INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA "
    "INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC "
    "WHERE (D.EXTRA = 'N') "
    " AND (D.FUNCAO like '10%') ");

} // namespace

QString InstrucaoDespesa(const QString &dataInicial, const QString &dataFinal)
{
    return QStringLiteral("SELECT D.EMPRESA, C.CONTA_SIOPS_2016 AS CODIGO, D.FONTE_STN as FONTE_RECURSO_STN, "
                          "D.SUBFUNCAO, COALESCE(D.TIPO_MSC, 'N') AS TIPO_MSC , COALESCE(D.COMPFR_STN,0) AS "
                          "COMPFR_STN, SUM(A.DOTAC) AS PREV_INICIAL, (SUM(A.DOTAC) + SUM(A.ALTDO)) as PREV_ATUAL, "
                          "SUM(A.EMPATUAL) AS EMPENHADO, SUM(A.LIQATUAL) AS LIQUIDADO, SUM(A.PAGOATUAL) AS PAGO "
                          "FROM DESPESA_NIVEL('")
        + dataInicial + QStringLiteral("', '") + dataFinal + QStringLiteral("') AS A ") + kDespesaJuncoes
        + QStringLiteral("GROUP BY 1, 2, 3, 4, 5,6 ");
}

QString InstrucaoDespesaSeguinte(qint64 anoSeguinte)
{
    const QString ano = QString::number(anoSeguinte);
    return QStringLiteral("SELECT D.EMPRESA, C.CONTA_SIOPS_2016 AS CODIGO, COALESCE(D.COMPFR_STN,0) AS "
                          "COMPFR_STN, COALESCE(D.TIPO_MSC, 'N') AS TIPO_MSC, D.FONTE_STN as "
                          "FONTE_RECURSO_STN, D.SUBFUNCAO,SUM(A.DOTAC) AS PREV_INICIAL FROM DESPESA_NIVEL('01.01.")
        + ano + QStringLiteral("', '31.01.") + ano + QStringLiteral("') AS A ") + kDespesaJuncoes
        + QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6 ");
}

QString InstrucaoEstruturaRestosDespesa()
{
    return QStringLiteral(
        "SELECT C.fonte_stn as FONTE_RECURSO_STN, COALESCE(c.COMPFR_STN,0) AS COMPFR_STN, "
        "COALESCE(C.TIPO_MSC, 'N') AS TIPO_MSC , D.CONTA_SIOPS_2016 AS CODIGO ,C.SUBFUNCAO "
        ",CAST(0 AS DOUBLE PRECISION) AS \"NPROCESSADO\" FROM DESDIS C, TABCATEC D WHERE 1 = 0");
}

namespace {

const char *const kChaveDespesa[] = {"FONTE_RECURSO_STN", "COMPFR_STN", "TIPO_MSC", "CODIGO", "SUBFUNCAO"};

// The amount in cents; NULL adds nothing, as in a sum.
qint64 Centavos(const TField *f)
{
    return f->IsNull() ? 0 : f->AsBCD().rescaled(2).unscaled;
}

double Reais(qint64 centavos)
{
    return Decimal{centavos, 2}.toDouble();
}

} // namespace

TApagarExercicio CarregaApagarExercicio(TSQLConnection &conexao, const TdmGeraBimestral &g)
{
    TApagarExercicio apagar;
    TSQLQuery consulta;
    consulta.setSQLConnection(&conexao);
    consulta.SQL.setText(InstrucaoApagarExercicio(g));
    consulta.Open();
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        TApagarExercicio::TGrupo grupo;
        for (const char *campo : kChaveDespesa)
            grupo.chave << consulta.FieldByName(QLatin1String(campo))->Value();
        grupo.grupo = consulta.FieldByName(QStringLiteral("GRUPO"))->AsInteger();
        grupo.despesa = consulta.FieldByName(QStringLiteral("DESPESA"))->AsInteger() == 1;
        grupo.tipos = consulta.FieldByName(QStringLiteral("TIPOS"))->AsInteger();
        grupo.processado = Centavos(consulta.FieldByName(QStringLiteral("PROCESSADO")));
        grupo.nprocessado = Centavos(consulta.FieldByName(QStringLiteral("NPROCESSADO")));
        apagar.grupos << grupo;
    }
    consulta.Close();
    return apagar;
}

void PreencheRestosDespesa(const TApagarExercicio &apagar, TClientDataSet &destino)
{
    // The groups come ordered by GRUPO: the rows of one source, code and
    // sub-function follow each other, split only by the types they count for.
    const TApagarExercicio::TGrupo *atual = nullptr;
    qint64 soma = 0;
    auto grava = [&] {
        if (!atual)
            return;
        destino.Append();
        for (int i = 0; i < 5; ++i)
            destino.FieldByName(QLatin1String(kChaveDespesa[i]))->setValue(atual->chave[i]);
        destino.FieldByName(QStringLiteral("NPROCESSADO"))->setAsFloat(Reais(soma));
        destino.Post();
    };
    for (const TApagarExercicio::TGrupo &grupo : apagar.grupos) {
        if (!grupo.despesa)
            continue;
        if (!atual || atual->grupo != grupo.grupo) {
            grava();
            atual = &grupo;
            soma = 0;
        }
        soma += grupo.nprocessado;
    }
    grava();
}

void PreencheApagarPorTipo(const TApagarExercicio &apagar, TClientDataSet &destino)
{
    for (destino.First(); !destino.Eof(); destino.Next()) {
        const int tipo = destino.FieldByName(QStringLiteral("CODIGO"))->AsInteger();
        qint64 processado = 0;
        qint64 nprocessado = 0;
        for (const TApagarExercicio::TGrupo &grupo : apagar.grupos) {
            if (tipo >= 1 && tipo <= kTipos && (grupo.tipos & (1 << (tipo - 1)))) {
                processado += grupo.processado;
                nprocessado += grupo.nprocessado;
            }
        }
        destino.Edit();
        destino.FieldByName(QStringLiteral("V0"))->setAsFloat(Reais(processado));
        destino.FieldByName(QStringLiteral("V1"))->setAsFloat(Reais(nprocessado));
        destino.Post();
    }
}

QString InstrucaoRestosInscritos(const TdmGeraBimestral &g)
{
    const TOrigemTipos empenhos{
        QStringLiteral("2"), QStringLiteral("DESDIS.RPROC"), kAno, QStringLiteral("DESPES.VADEM"), QStringLiteral("NULL"),
        kDesdisDespes,
        QStringLiteral("DESPES.DATAE + 0 <= '") + g.DATA_FINAL
            + QStringLiteral("' AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND DESPES.CFPRO_ANT LIKE '10%'")};
    return PorTipo(g, {empenhos}, Pares(1, 9, ANO_EXERCICIO));
}

QString InstrucaoRestosPagos(const TdmGeraBimestral &g)
{
    const TOrigemTipos pagamentos{
        QStringLiteral("2"), QStringLiteral("DESDIS.RPROC"), kAno, QStringLiteral("RATEIO_PAGAMENTO.VALOR"),
        QStringLiteral("NULL"),
        kDesdisDespes + QStringLiteral(" INNER JOIN RATEIO_PAGAMENTO ON RATEIO_PAGAMENTO.PKEMP = DESPES.PKEMP + 0"),
        QStringLiteral("RATEIO_PAGAMENTO.DTLAN + 0 <= '") + g.DATA_FINAL
            + QStringLiteral("' AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND DESPES.CFPRO_ANT LIKE '10%'")};
    return PorTipo(g, {pagamentos}, Pares(0, 8, ANO_EXERCICIO - 1));
}

QString InstrucaoRestosCanceladosPrescritos(const TdmGeraBimestral &g)
{
    const TOrigemTipos cancelamentos{
        QStringLiteral("2"), QStringLiteral("DESDIS.RPROC"), kAno, QStringLiteral("DESPES.VADEM * -1"),
        QStringLiteral("NULL"), kDesdisDespes,
        QStringLiteral("DESPES.VADEM < 0 AND DESPES.DATAE + 0 <= '") + g.DATA_FINAL
            + QStringLiteral("' AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND DESPES.CFPRO_ANT LIKE '10%'")};
    return PorTipo(g, {cancelamentos}, Pares(0, 8, ANO_EXERCICIO - 1));
}

void CarregaRestosPorTipo(TSQLConnection &conexao, TClientDataSet &destino, const QString &sql)
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&conexao);
    consulta.SQL.setText(sql);
    consulta.Open();
    QHash<int, QHash<QString, double>> linhas;
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        const TField *tipo = consulta.FieldByName(QStringLiteral("TIPO"));
        if (tipo->IsNull())
            continue;  // grouped rows of no type
        QHash<QString, double> &valores = linhas[tipo->AsInteger()];
        for (int i = 0; i < consulta.FieldCount(); ++i)
            valores.insert(consulta.Fields[i]->FieldName, consulta.Fields[i]->AsFloat());
    }
    consulta.Close();
    for (int tipo = 1; tipo <= kTipos; ++tipo) {
        const QHash<QString, double> valores = linhas.value(tipo);
        destino.Append();
        destino.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(tipo);
        for (int i = 0; i < destino.Fields.Count(); ++i) {
            TField *f = destino.Fields[i];
            if (f->FieldName != QLatin1String("CODIGO"))
                f->setAsFloat(valores.value(f->FieldName, 0.0));
        }
        destino.Post();
    }
}

namespace {

// The records of each set of make-up spending, by their modality.
const QString kRestosCancelados = QStringLiteral("D.MODALIDADE IN (35,45,75,95)");
const QString kLimiteNaoCumprido = QStringLiteral("D.MODALIDADE IN (36,46,76,96)");

} // namespace

QString InstrucaoDespesaCusteada(const QString &dataFinal)
{
    // The commitments are read once, in the order they are stored, and kept
    // when their record has one of the modalities of either set (the
    // records are hashed: their key is an expression, + 0, so that no index
    // serves it); each kept commitment looks its liquidations and payments
    // up through the index of the table that references it, in about the
    // order they were stored too. Reaching the commitments from the records
    // through their index instead reads their pages in no order at all,
    // once per commitment, which costs more than its share once the table
    // outgrows the engine's cache. The amounts are summed per commitment and
    // then per set and exercise referred to, which gives the sums over the
    // rows.
    const QString data = QStringLiteral("'") + dataFinal + QStringLiteral("'");
    return QStringLiteral("SELECT X.CONJUNTO, X.ANO_REF, COALESCE(SUM(X.EMPENHADO),0) AS EMPENHADO, "
                          "COALESCE(SUM(X.LIQUIDADO),0) AS LIQUIDADO, COALESCE(SUM(X.PAGO),0) AS PAGO FROM ("
                          "SELECT IIF(")
        + kRestosCancelados + QStringLiteral(", 1, 2) AS CONJUNTO, Y.ANO_REF, IIF(Y.DATAE <= ")
        + data
        + QStringLiteral(", Y.VADEM, NULL) AS EMPENHADO, "
                         "(SELECT SUM(V.VADEM) FROM VIEWLIQ V WHERE V.PKEMP = Y.PKEMP AND V.DATAE + 0 <= ")
        + data
        + QStringLiteral(") AS LIQUIDADO, "
                         "(SELECT SUM(V.VALOR) FROM RATEIO_PAGAMENTO V WHERE V.PKEMP = Y.PKEMP AND V.DTLAN + 0 <= ")
        + data
        + QStringLiteral(") AS PAGO FROM DESPES Y INNER JOIN DESDIS D ON D.FICHA + 0 = Y.FICHA + 0 WHERE (")
        + kRestosCancelados + QStringLiteral(" OR ") + kLimiteNaoCumprido
        + QStringLiteral(") AND D.FUNCAO = '10' AND D.EXTRA = 'N') X GROUP BY X.CONJUNTO, X.ANO_REF");
}

namespace {

const char *const kCamposCusteada[] = {"EMPENHADO", "LIQUIDADO", "PAGO"};

} // namespace

TDespesaCusteada CarregaDespesaCusteada(TSQLConnection &conexao, const QString &dataFinal)
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&conexao);
    consulta.SQL.setText(InstrucaoDespesaCusteada(dataFinal));
    consulta.Open();
    TDespesaCusteada custeada;
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        const TField *ano = consulta.FieldByName(QStringLiteral("ANO_REF"));
        if (ano->IsNull())
            continue;
        const int conjunto = consulta.FieldByName(QStringLiteral("CONJUNTO"))->AsInteger();
        QList<double> &valores = custeada.conjunto[conjunto - 1][ano->AsInteger()];
        for (const char *c : kCamposCusteada)
            valores << consulta.FieldByName(QLatin1String(c))->AsFloat();
    }
    consulta.Close();
    return custeada;
}

void PreencheDespesaCusteadaPorExercicio(const QHash<int, QList<double>> &exercicios, TClientDataSet &destino,
                                         int primeiro, const QList<int> &linhas)
{
    for (int n = 0; n < linhas.size(); ++n) {
        const QList<double> valores = exercicios.value(primeiro - n, QList<double>{0.0, 0.0, 0.0});
        destino.Append();
        destino.FieldByName(QStringLiteral("LINHA_NUMERO"))->setAsInteger(linhas[n]);
        for (int c = 0; c < 3; ++c)
            destino.FieldByName(QLatin1String(kCamposCusteada[c]))->setAsFloat(valores[c]);
        destino.Post();
    }
}
