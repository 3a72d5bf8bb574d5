#pragma once
// Statements of the generation that read each table once, whatever the
// number of SIOPS codes, funding-source types or exercises they report on:
// the tables are grouped once in derived tables and the per-code, per-type
// or per-exercise amounts are picked out of the grouped rows. Each gives
// the rows (or, spread by its loader, the working rows) of a statement
// that reads the tables again for every code, type or exercise.

#include <QList>
#include <QHash>
#include <QString>
#include <QVariantList>

class TdmGeraBimestral;
class TClientDataSet;
class TSQLConnection;

// Revenue of the exercise per SIOPS code: CODRE, ORCADA_INICIAL,
// ORCADA_ATUAL, REALIZADO, DEDUCOES and FUNDEB, ordered by CODRE.
QString InstrucaoReceita(const QString &ano, const QString &dataInicial, const QString &dataFinal,
                         const QString &filtroUF);

// The commitments still unpaid at the end of the exercise (CALCULA_APAGAR),
// read once per run for the two sections that report them: the health
// expenses (unprocessed amounts by source, code and sub-function) and the
// unpaid commitments registered (amounts by funding-source type). The
// procedure's rows come grouped by what either section tells apart; the
// sums are kept in cents, exactly.
struct TApagarExercicio
{
    struct TGrupo
    {
        // FONTE_RECURSO_STN, COMPFR_STN, TIPO_MSC, CODIGO and SUBFUNCAO of
        // the health-expense rows.
        QVariantList chave;
        int grupo = 0;          // rows of equal `chave` share it
        bool despesa = false;   // a row of the health-expense section
        int tipos = 0;          // bit t - 1: counts for funding-source type t
        qint64 processado = 0;  // cents
        qint64 nprocessado = 0;
    };
    QList<TGrupo> grupos;
};

QString InstrucaoApagarExercicio(const TdmGeraBimestral &g);
TApagarExercicio CarregaApagarExercicio(TSQLConnection &conexao, const TdmGeraBimestral &g);

// The health-expense rows of those commitments, as a statement of their
// own: FONTE_RECURSO_STN, COMPFR_STN, TIPO_MSC, CODIGO (the category's SIOPS
// code), SUBFUNCAO and NPROCESSADO, one row per source, code and
// sub-function; the rows PreencheRestosDespesa gives.
QString InstrucaoRestosDespesa();

// The health expenses (function 10) of the period by SIOPS code, funding
// source and sub-function: EMPRESA, CODIGO, FONTE_RECURSO_STN, SUBFUNCAO,
// TIPO_MSC, COMPFR_STN and the amounts PREV_INICIAL, PREV_ATUAL, EMPENHADO,
// LIQUIDADO and PAGO.
QString InstrucaoDespesa(const QString &dataInicial, const QString &dataFinal);
// The next exercise's budget of the health expenses, read in its own
// database: EMPRESA, CODIGO, COMPFR_STN, TIPO_MSC, FONTE_RECURSO_STN,
// SUBFUNCAO and PREV_INICIAL.
QString InstrucaoDespesaSeguinte(qint64 anoSeguinte);

// A statement without rows whose fields are those of the health-expense
// section's unpaid commitments, of the same types.
QString InstrucaoEstruturaRestosDespesa();

// Fills `destino`, opened empty with the fields of the health-expense
// section's unpaid commitments (FONTE_RECURSO_STN, COMPFR_STN, TIPO_MSC,
// CODIGO, SUBFUNCAO, NPROCESSADO), one record per source, code and
// sub-function.
void PreencheRestosDespesa(const TApagarExercicio &apagar, TClientDataSet &destino);

// Sets V0 (processed) and V1 (unprocessed) of the records of `destino`, one
// per funding-source type (CODIGO), from the unpaid commitments.
void PreencheApagarPorTipo(const TApagarExercicio &apagar, TClientDataSet &destino);

// Unpaid commitments by exercise of registration, one row per funding-source
// type with rows (column TIPO, 1 to 13), the value columns named as the
// fields of the section's source table. The registered amounts still
// unpaid at the end of the exercise (V0 and V1) are those of
// PreencheApagarPorTipo.
QString InstrucaoRestosInscritos(const TdmGeraBimestral &g);
QString InstrucaoRestosPagos(const TdmGeraBimestral &g);
QString InstrucaoRestosCanceladosPrescritos(const TdmGeraBimestral &g);

// Fills `destino` (CODIGO and value fields) with one record per type 1 to
// 13 from the rows of one of the statements above; a type without a row
// has every value 0.
void CarregaRestosPorTipo(TSQLConnection &conexao, TClientDataSet &destino, const QString &sql);

// Spending of the exercise that makes up for cancelled commitments
// (modalities 35, 45, 75, 95: CONJUNTO 1) or an unmet minimum (36, 46, 76,
// 96: CONJUNTO 2), both read in one pass: one row per set and exercise
// referred to (ANO_REF) with EMPENHADO, LIQUIDADO and PAGO up to the end
// date.
QString InstrucaoDespesaCusteada(const QString &dataFinal);

// The rows of that statement: per set (1, 2), per exercise referred to,
// EMPENHADO, LIQUIDADO and PAGO.
struct TDespesaCusteada
{
    QHash<int, QList<double>> conjunto[2];
};
TDespesaCusteada CarregaDespesaCusteada(TSQLConnection &conexao, const QString &dataFinal);

// Fills `destino` (LINHA_NUMERO, EMPENHADO, LIQUIDADO, PAGO) with one
// record per line, line n holding the exercise `primeiro` - n of
// `exercicios`; an exercise without a row has every value 0.
void PreencheDespesaCusteadaPorExercicio(const QHash<int, QList<double>> &exercicios, TClientDataSet &destino,
                                         int primeiro, const QList<int> &linhas);
