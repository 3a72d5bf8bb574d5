#pragma once
// Statements of the generation that read each table once, whatever the
// number of SIOPS codes, funding-source types or exercises they report on:
// the tables are grouped once in derived tables and the per-code, per-type
// or per-exercise amounts are picked out of the grouped rows. Each gives
// the rows (or, spread by its loader, the working rows) of a statement
// that reads the tables again for every code, type or exercise.

#include <QList>
#include <QString>

class TdmGeraBimestral;
class TClientDataSet;
class TSQLConnection;

// Revenue of the exercise per SIOPS code: CODRE, ORCADA_INICIAL,
// ORCADA_ATUAL, REALIZADO, DEDUCOES and FUNDEB, ordered by CODRE.
QString InstrucaoReceita(const QString &ano, const QString &dataInicial, const QString &dataFinal,
                         const QString &filtroUF);

// Unpaid commitments by exercise of registration, one row per funding-source
// type with rows (column TIPO, 1 to 13), the value columns named as the
// fields of the section's source table.
QString InstrucaoRestosInscritos(const TdmGeraBimestral &g);
QString InstrucaoRestosPagos(const TdmGeraBimestral &g);
QString InstrucaoRestosCanceladosPrescritos(const TdmGeraBimestral &g);

// Fills `destino` (CODIGO and value fields) with one record per type 1 to
// 13 from the rows of one of the statements above; a type without a row
// has every value 0.
void CarregaRestosPorTipo(TSQLConnection &conexao, TClientDataSet &destino, const QString &sql);

// Spending of the exercise that makes up for cancelled commitments
// (modalities 35, 45, 75, 95) or an unmet minimum (36, 46, 76, 96): one row
// per exercise referred to (ANO_REF) with EMPENHADO, LIQUIDADO and PAGO up
// to the end date.
QString InstrucaoDespesaCusteadaRestos(const QString &dataFinal);
QString InstrucaoDespesaCusteadaLimite(const QString &dataFinal);

// Fills `destino` (LINHA_NUMERO, EMPENHADO, LIQUIDADO, PAGO) with one
// record per line, line n holding the exercise `primeiro` - n; an exercise
// without a row has every value 0.
void CarregaDespesaCusteadaPorExercicio(TSQLConnection &conexao, TClientDataSet &destino, const QString &sql,
                                        int primeiro, const QList<int> &linhas);
