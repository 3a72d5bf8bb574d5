// Generation figures: builds a synthetic exercise database (revenue
// records and postings; expense records over several funding sources and
// sub-functions with their commitments, liquidations, payments and
// annulments; unpaid commitments of earlier exercises; cash accounts with
// their movements; consortium statements) and its next exercise, then
// times a full run of the sixth bimester section by section.
//
// Printed: the floor (one plain SUM scan of the posting table and of the
// commitment table); for every section, the time the database spends in
// its statements (executed again alone and fetched whole after the run)
// and the section's own time (its loader and writer minus those
// statements: loading rows, accumulating, writing files); the whole run;
// the peak memory. Targets: all statements within 5 times the floor; own
// time under 10% of the run and under 1 s at the largest size; peak memory
// under 300 MB.
//
//   bench_geracao_bench [--receitas N] [--lancamentos N] [--despesas N] [--empenhos N]
//                       [--restos N] [--contas N] [--movimentos N] [--consorcios N]
//                       [--medio | --grande]
//
// --grande: 5000 revenue records, 2,000,000 postings, 20,000 expense
// records, 200,000 commitments, 50,000 commitments of earlier exercises,
// 500 cash accounts with 200,000 movements, 20,000 consortium rows.
// --medio: a tenth of that.

#include "fixtures/Installation.h"
#include "frame/base/System_log.h"
#include "frame/base/UTCE_verifica.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "siops/engine/UdmGeraBimestral.h"
#include "siops/engine/UdmSIOPS.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

namespace {

struct Tamanho
{
    int receitas = 200;
    int lancamentos = 20000;
    int despesas = 200;
    int empenhos = 2000;
    int restos = 500;
    int contas = 30;
    int movimentos = 2000;
    int consorcios = 200;
};

// SIOPS codes the synthetic revenue records are related to.
constexpr int kCodigosSIOPS = 40;

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Tempo
{
    double wall = 0;
    double cpu = 0;
};

Tempo mede(const std::function<void()> &trabalho)
{
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    trabalho();
    return {t.nsecsElapsed() / 1e6, cpuMs() - c0};
}

// Peak resident memory of the process in MB.
double picoMemoriaMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

QString CodigoSIOPS(int i)
{
    return QStringLiteral("1%1").arg(1000000 + i * 137, 7, 10, QLatin1Char('0'));
}

QByteArray ListaReceita()
{
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                     "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                     "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                     "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>"
                     "<FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"i4\"/>"
                     "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>"
                     "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (int i = 0; i < kCodigosSIOPS; ++i) {
        xml += QStringLiteral("<ROW CODIGO=\"%1\" DESCRICAO=\"Receita %2\" LINHA=\"#%2\" LINHA_NUMERO=\"%2\" TAG=\"#C1\"/>")
                   .arg(CodigoSIOPS(i))
                   .arg(i + 1)
                   .toUtf8();
    }
    return xml + "</ROWDATA></DATAPACKET>\n";
}

// Revenue records 1..R related to the SIOPS codes in turn; deduction
// records R+1..R+R/20 (FUNDEB "9510..." and others "9210...").
QString ScriptReceitas(int receitas, int anoFator)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = 1; DECLARE CODRE VARCHAR(25); DECLARE SIOPS VARCHAR(25); "
               "BEGIN "
               "  WHILE (I <= %1) DO BEGIN "
               "    CODRE = '1' || LPAD(I, 9, '0'); "
               "    SIOPS = '1' || LPAD(1000000 + MOD(I - 1, %2) * 137, 7, '0'); "
               "    INSERT INTO RECTAB (CODRE, NOMRE) VALUES (:CODRE, 'RECEITA ' || :I); "
               "    INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) "
               "      VALUES (:I, :CODRE, 'N', 1000 * %3 + MOD(:I, 97), :SIOPS); "
               "    I = I + 1; "
               "  END "
               "  I = 1; "
               "  WHILE (I <= %1 / 20 + 1) DO BEGIN "
               "    CODRE = IIF(MOD(I, 2) = 0, '95', '92') || LPAD(I, 8, '0'); "
               "    INSERT INTO RECTAB (CODRE, NOMRE) VALUES (:CODRE, 'DEDUCAO ' || :I); "
               "    INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (%1 + :I, :CODRE, 'N', -10); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(receitas)
        .arg(kCodigosSIOPS)
        .arg(anoFator);
}

// Postings first..last: every 20th a deduction of a revenue record.
QString ScriptLancamentos(int receitas, int primeiro, int ultimo)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = %2; "
               "BEGIN "
               "  WHILE (I <= %3) DO BEGIN "
               "    IF (MOD(I, 20) = 0) THEN "
               "      INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES "
               "        (%1 + 1 + MOD(:I / 20, %1 / 20 + 1), DATEADD(MOD(:I * 37, 366) DAY TO DATE '2024-01-01'), "
               "         -1.25, 1 + MOD(:I * 7919, %1)); "
               "    ELSE "
               "      INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES "
               "        (1 + MOD(:I * 7919, %1), DATEADD(MOD(:I * 37, 366) DAY TO DATE '2024-01-01'), "
               "         10 + MOD(:I, 1000) / 100.0); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(receitas)
        .arg(primeiro)
        .arg(ultimo);
}

// Funding sources the synthetic rows take in turn: every group of the
// expense files and every type of the per-type files, plus one outside them
// all. Position 1 is the "SD" variant of the ordinary resources.
const QStringList kFontes = {
    QStringLiteral("1.500.0000"), QStringLiteral("1.500.0000"), QStringLiteral("1.600.0000"),
    QStringLiteral("1.601.0000"), QStringLiteral("1.602.0000"), QStringLiteral("1.603.0000"),
    QStringLiteral("1.604.0000"), QStringLiteral("1.621.0000"), QStringLiteral("1.622.0000"),
    QStringLiteral("1.631.0000"), QStringLiteral("1.632.0000"), QStringLiteral("1.634.0000"),
    QStringLiteral("1.635.0000"), QStringLiteral("1.659.0000"), QStringLiteral("1.706.0000"),
    QStringLiteral("1.707.0000"), QStringLiteral("1.700.0000"),
};

// Every sub-function with a file of its own and one gathered with the rest.
const QStringList kSubfuncoes = {
    QStringLiteral("122"), QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303"),
    QStringLiteral("304"), QStringLiteral("305"), QStringLiteral("306"), QStringLiteral("331"),
};

// Categories: codes of the expense code list, and the modalities of the
// spending that makes up for cancelled commitments (35, 45) and for an
// unmet minimum (36, 46).
const QStringList kCategorias = {
    QStringLiteral("3190110000"), QStringLiteral("3190130000"), QStringLiteral("3390300000"),
    QStringLiteral("3390390000"), QStringLiteral("4490520000"), QStringLiteral("3335390000"),
    QStringLiteral("3345390000"), QStringLiteral("3336390000"), QStringLiteral("3346390000"),
};

// The value of `lista` at position MOD(expr, size), as an SQL expression.
QString Escolha(const QString &expr, const QStringList &lista)
{
    QString sql = QStringLiteral("DECODE(MOD(") + expr + QStringLiteral(", ") + QString::number(lista.size())
        + QLatin1Char(')');
    for (int i = 0; i < lista.size(); ++i)
        sql += QStringLiteral(", ") + QString::number(i) + QStringLiteral(", '") + lista[i] + QLatin1Char('\'');
    return sql + QLatin1Char(')');
}

// Funding source, its MSC type and its complement for source position K.
const QString kFonteK = Escolha(QStringLiteral("K"), kFontes);
const QString kTipoMscK = QStringLiteral("IIF(K = 1, 'SD', 'N')");
const QString kCompfrK = QStringLiteral("IIF(K = 1, 1002, 0)");

QString ScriptCategorias()
{
    return QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3190110000', 'VENCIMENTOS', '3', '1', '90', '11', '0000', '3190110000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3190130000', 'OBRIGACOES PATRONAIS', '3', '1', '90', '13', '0000', '3190130000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3390300000', 'MATERIAL DE CONSUMO', '3', '3', '90', '30', '0000', '3390300000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3390390000', 'SERVICOS DE TERCEIROS', '3', '3', '90', '39', '0000', '3390390000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('4490520000', 'EQUIPAMENTOS', '4', '4', '90', '52', '0000', '4490520000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3335390000', 'RESTOS CANCELADOS 35', '3', '3', '35', '39', '0000', '3390390000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3345390000', 'RESTOS CANCELADOS 45', '3', '3', '45', '39', '0000', '3390390000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3336390000', 'LIMITE NAO CUMPRIDO 36', '3', '3', '36', '39', '0000', '3390390000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "  VALUES ('3346390000', 'LIMITE NAO CUMPRIDO 46', '3', '3', '46', '39', '0000', '3390390000');");
}

// Budget records 1..N over every source, sub-function and category; one
// in ten outside health (function 04); one in five with a supplementary
// credit.
QString ScriptFichasDespesa(int despesas, int ano, int anoFator)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE F VARCHAR(2); DECLARE S VARCHAR(3); "
               "DECLARE C VARCHAR(12); DECLARE FS VARCHAR(10); DECLARE TM VARCHAR(2); DECLARE CP INTEGER; "
               "BEGIN "
               "  WHILE (I <= %1) DO BEGIN "
               "    K = MOD(I, 17); "
               "    F = IIF(MOD(I, 10) = 9, '04', '10'); "
               "    S = %2; C = %3; FS = %4; TM = %5; CP = %6; "
               "    INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CFPRO, CATEC, DOTAC, FONTE_STN, "
               "                        TIPO_MSC, COMPFR_STN) "
               "      VALUES (:I, 1, 'N', :F, :S, :F || :S || LPAD(:I, 8, '0'), :C, "
               "              100000 * %7 + MOD(:I, 1000) * 10, :FS, :TM, :CP); "
               "    IF (MOD(I, 5) = 0) THEN "
               "      INSERT INTO DESALD (FICHA, DTLAN, VALOR) VALUES (:I, DATE '%8-06-30', 5000); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(QString::number(despesas), Escolha(QStringLiteral("I / 17"), kSubfuncoes),
             Escolha(QStringLiteral("I / 3"), kCategorias), kFonteK, kTipoMscK, kCompfrK, QString::number(anoFator),
             QString::number(ano));
}

// Commitments of the exercise on the budget records: three in four
// liquidated, one in four paid, one in ten partly annulled; each refers
// to one of the last ten exercises (ANO_REF).
QString ScriptEmpenhos(int despesas, int empenhos)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = 1; DECLARE P INTEGER; DECLARE FI INTEGER; DECLARE D DATE; "
               "DECLARE V NUMERIC(15,2); "
               "BEGIN "
               "  WHILE (I <= %2) DO BEGIN "
               "    FI = 1 + MOD(I * 7919, %1); "
               "    D = DATEADD(MOD(I * 37, 366) DAY TO DATE '2024-01-01'); "
               "    V = 100 + MOD(I, 50); "
               "    INSERT INTO DESPES (FICHA, NEMPG, DATAE, VADEM, ANO_REF) "
               "      VALUES (:FI, :I, :D, :V, 2024 - MOD(:I, 10)) RETURNING PKEMP INTO :P; "
               "    IF (MOD(I, 4) <> 0) THEN "
               "      INSERT INTO DESLIQ (PKEMP, NLIQ, DATAL, VALIQ) VALUES (:P, 1, :D, :V - 10); "
               "    IF (MOD(I, 4) = 2) THEN "
               "      INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (:P, :D, :V - 20); "
               "    IF (MOD(I, 10) = 5) THEN "
               "      INSERT INTO DESPES (PKEMP_ANULADO, FICHA, DATAE, VADEM) VALUES (:P, :FI, :D, -5); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(despesas)
        .arg(empenhos);
}

// Extra-budget records of unpaid commitments (processed and unprocessed,
// every source) after the budget records, and commitments of the nine
// previous exercises registered on them: some liquidated, most paid in
// part, one in eight partly cancelled, one in seven outside health.
int FichasRestos(int restos)
{
    return std::max(2 * int(kFontes.size()), restos / 20);
}

QString ScriptRestos(int despesas, int restos)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE J INTEGER = 1; DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE FS VARCHAR(10); "
               "DECLARE TM VARCHAR(2); DECLARE CP INTEGER; DECLARE P INTEGER; DECLARE FI INTEGER; DECLARE D DATE; "
               "DECLARE V NUMERIC(15,2); DECLARE CF VARCHAR(21); "
               "BEGIN "
               "  WHILE (J <= %2) DO BEGIN "
               "    K = MOD(J / 2, 17); FS = %4; TM = %5; CP = %6; "
               "    INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEC, DOTAC, BALCO, RPROC, FONTE_STN, TIPO_MSC, "
               "                        COMPFR_STN) "
               "      VALUES (%1 + :J, 1, 'S', '3390300000', 0, '321110000000000', IIF(MOD(:J, 2) = 0, 'S', 'N'), "
               "              :FS, :TM, :CP); "
               "    J = J + 1; "
               "  END "
               "  WHILE (I <= %3) DO BEGIN "
               "    J = 1 + MOD(I * 7919, %2); "
               "    FI = %1 + J; "
               "    D = DATEADD(MOD(I * 37, 366) DAY TO DATE '2024-01-01'); "
               "    V = 500 + MOD(I, 100); "
               "    CF = IIF(MOD(I, 7) = 6, '04122', '10' || %7) || LPAD(I, 8, '0'); "
               "    INSERT INTO DESPES (FICHA, NEMPG, DATAE, VADEM, ANO_RESTO, CFPRO_ANT) "
               "      VALUES (:FI, :I, DATE '2024-01-01', :V, 2023 - MOD(:I, 9), :CF) RETURNING PKEMP INTO :P; "
               "    IF (MOD(J, 2) = 1 AND MOD(I, 3) = 0) THEN "
               "      INSERT INTO DESLIQ (PKEMP, NLIQ, DATAL, VALIQ) VALUES (:P, 1, :D, :V); "
               "    IF ((MOD(J, 2) = 0 OR MOD(I, 3) = 0) AND MOD(I, 5) <> 4) THEN "
               "      INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (:P, :D, :V / 2); "
               "    IF (MOD(I, 8) = 3) THEN "
               "      INSERT INTO DESPES (PKEMP_ANULADO, FICHA, DATAE, VADEM) VALUES (:P, :FI, :D, -50); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(QString::number(despesas), QString::number(FichasRestos(restos)), QString::number(restos), kFonteK,
             kTipoMscK, kCompfrK, Escolha(QStringLiteral("I"), kSubfuncoes));
}

// Bank accounts of two details each (every source in turn) and their cash
// movements over the year, two in three in and one in three out.
QString ScriptCaixa(int contas, int movimentos)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE J INTEGER = 1; DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE FS VARCHAR(10); "
               "DECLARE TM VARCHAR(2); "
               "BEGIN "
               "  WHILE (J <= %1) DO BEGIN "
               "    IF (MOD(J, 2) = 1) THEN "
               "      INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA, NOME, BALCO) "
               "        VALUES (1 + (:J - 1) / 2, 1 + (:J - 1) / 2, 1, 'CONTA ' || :J, '111110000000000'); "
               "    K = MOD(J, 17); FS = %3; TM = %4; "
               "    INSERT INTO DESCON_DETALHE (FK_DESCON, CONTA, CONTAD, DESCRICAO, FONTE_STN, TIPO_MSC) "
               "      VALUES (1 + (:J - 1) / 2, 1 + (:J - 1) / 2, 1 + MOD(:J - 1, 2), 'DETALHE ' || :J, :FS, :TM); "
               "    J = J + 1; "
               "  END "
               "  WHILE (I <= %2) DO BEGIN "
               "    J = 1 + MOD(I * 7919, %1); "
               "    INSERT INTO ORDCAI (CONTA, CONTAD, DTLAN, CREDI, DEBIT) "
               "      VALUES (1 + (:J - 1) / 2, 1 + MOD(:J - 1, 2), DATEADD(MOD(:I * 37, 366) DAY TO DATE '2024-01-01'), "
               "              IIF(MOD(:I, 3) = 0, 0, 100 + MOD(:I, 50)), IIF(MOD(:I, 3) = 0, 80, 0)); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(QString::number(contas), QString::number(movimentos), kFonteK, kTipoMscK);
}

// Consortium records (every source; one in five outside health), the
// monthly statements of two consortia over this exercise and the previous
// one, and the statements' rows.
QString ScriptConsorcios(int consorcios)
{
    return QStringLiteral(
               "SET TERM ^ ;"
               "EXECUTE BLOCK AS "
               "DECLARE J INTEGER = 1; DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE FS VARCHAR(10); "
               "DECLARE TM VARCHAR(2); "
               "BEGIN "
               "  WHILE (J <= %2) DO BEGIN "
               "    K = MOD(J, 17); FS = %3; TM = %4; "
               "    INSERT INTO CONSORCIO_FICHA (CODIGO, NOME, CNPJ, FICHA, CFPRO, FONTE_STN, TIPO_MSC) "
               "      VALUES (:J, 'FICHA ' || :J, IIF(MOD(:J, 2) = 0, '11.111.111/0001-11', '22.222.222/0001-22'), "
               "              :J, IIF(MOD(:J, 5) = 4, '04122', '10301') || LPAD(:J, 8, '0'), :FS, :TM); "
               "    J = J + 1; "
               "  END "
               "  J = 1; "
               "  WHILE (J <= 48) DO BEGIN "
               "    INSERT INTO CONSORCIO_PREST (CODIGO, CNPJ, MESREF, ANOREF) "
               "      VALUES (:J, IIF(MOD(:J, 2) = 0, '11.111.111/0001-11', '22.222.222/0001-22'), "
               "              LPAD(1 + MOD((:J - 1) / 2, 12), 2, '0'), IIF(:J > 24, 2023, 2024)); "
               "    J = J + 1; "
               "  END "
               "  WHILE (I <= %1) DO BEGIN "
               "    INSERT INTO CONSORCIO_PDETALHE (CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, "
               "                                    VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) "
               "      VALUES (1 + MOD(:I, 48), 1 + MOD(:I * 7919, %2), 300 + MOD(:I, 70), IIF(MOD(:I, 9) = 0, 20, 0), "
               "              250 + MOD(:I, 50), 0, 200 + MOD(:I, 40), IIF(MOD(:I, 11) = 0, 10, 0)); "
               "    I = I + 1; "
               "  END "
               "END^"
               "SET TERM ; ^")
        .arg(QString::number(consorcios), QString::number(std::max(int(kFontes.size()) + 3, consorcios / 100)),
             kFonteK, kTipoMscK);
}

// Fresh selectivity figures for every index after the bulk load.
const QString kEstatisticas = QStringLiteral(
    "SET TERM ^ ;"
    "EXECUTE BLOCK AS "
    "DECLARE N VARCHAR(63); "
    "BEGIN "
    "  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :N DO "
    "    EXECUTE STATEMENT 'SET STATISTICS INDEX ' || :N; "
    "END^"
    "SET TERM ; ^");

// The sections of a run, in loading order.
enum Secao {
    sReceita,
    sDespesa,
    sRAPCancelados,
    sLimiteNaoCumprido,
    sDispCaixa,
    sConsorcios,
    sRAPInscritos,
    sRAPPagos,
    sRAPCancelPres,
    kSecoes
};

const char *const kNomesSecao[kSecoes] = {
    "receita",
    "despesa (fontes e subfuncoes)",
    "custeada restos cancelados",
    "custeada limite nao cumprido",
    "disponibilidade de caixa",
    "consorcios",
    "restos inscritos",
    "restos pagos",
    "restos cancelados/prescritos",
};

using Gravador = void (TdmGeraBimestral::*)();

// The writers of the sections after the expenses.
const Gravador kGravadoresFinais[kSecoes] = {
    nullptr,
    nullptr,
    &TdmGeraBimestral::GERA_RAP_CANCELADOS,
    &TdmGeraBimestral::GERA_LIMITE_NAO_CUMPRIDO,
    &TdmGeraBimestral::GERA_DISPONIBILIDADE_CAIXA,
    &TdmGeraBimestral::GERA_CONSORCIOS,
    &TdmGeraBimestral::GERA_RAP_INSCRITOS,
    &TdmGeraBimestral::GERA_RAP_PAGOS,
    &TdmGeraBimestral::GERA_RAP_CANCELADOS_PRESCRITOS,
};

// A run that times the loader and the writer of every section.
class TGeracaoMedida : public TdmGeraBimestral
{
public:
    Tempo carga[kSecoes];
    Tempo gravacao[kSecoes];
    mutable bool todasGravadas = true;  // every final section's writer was found

protected:
    void CARREGA_RECEITA() override { carga[sReceita] = mede([this] { TdmGeraBimestral::CARREGA_RECEITA(); }); }
    void CARREGA_DESPESA() override { carga[sDespesa] = mede([this] { TdmGeraBimestral::CARREGA_DESPESA(); }); }
    void CARREGA_RAP_CANCELADOS() override
    {
        carga[sRAPCancelados] = mede([this] { TdmGeraBimestral::CARREGA_RAP_CANCELADOS(); });
    }
    void CARREGA_LIMITE_NAO_CUMPRIDO() override
    {
        carga[sLimiteNaoCumprido] = mede([this] { TdmGeraBimestral::CARREGA_LIMITE_NAO_CUMPRIDO(); });
    }
    void CARREGA_DISPONIBILIDADE_CAIXA() override
    {
        carga[sDispCaixa] = mede([this] { TdmGeraBimestral::CARREGA_DISPONIBILIDADE_CAIXA(); });
    }
    void CARREGA_CONSORCIOS() override
    {
        carga[sConsorcios] = mede([this] { TdmGeraBimestral::CARREGA_CONSORCIOS(); });
    }
    void CARREGA_RAP_INSCRITOS() override
    {
        carga[sRAPInscritos] = mede([this] { TdmGeraBimestral::CARREGA_RAP_INSCRITOS(); });
    }
    void CARREGA_RAP_PAGOS() override { carga[sRAPPagos] = mede([this] { TdmGeraBimestral::CARREGA_RAP_PAGOS(); }); }
    void CARREGA_RAP_CANCELADOS_PRESCRITOS() override
    {
        carga[sRAPCancelPres] = mede([this] { TdmGeraBimestral::CARREGA_RAP_CANCELADOS_PRESCRITOS(); });
    }

    void GERA_ARQUIVO_RECEITA() override
    {
        gravacao[sReceita] = mede([this] { TdmGeraBimestral::GERA_ARQUIVO_RECEITA(); });
    }
    void GERA_DESPESAS() override { gravacao[sDespesa] = mede([this] { TdmGeraBimestral::GERA_DESPESAS(); }); }

    // The same sections, each writer replaced by a timed call of itself.
    QList<TSecaoArquivo> SecoesFinais() const override
    {
        QList<TSecaoArquivo> secoes = TdmGeraBimestral::SecoesFinais();
        for (TSecaoArquivo &secao : secoes) {
            bool achado = false;
            for (int s = 0; s < kSecoes && !achado; ++s) {
                if (secao.gera && secao.gera == kGravadoresFinais[s]) {
                    secao.gera = Cronometrados()[s];
                    achado = true;
                }
            }
            if (!achado)
                todasGravadas = false;
        }
        return secoes;
    }

private:
    template <int S>
    void Grava()
    {
        gravacao[S] = mede([this] { (this->*kGravadoresFinais[S])(); });
    }

    template <int... S>
    static std::array<Gravador, kSecoes> Tabela(std::integer_sequence<int, S...>)
    {
        return {static_cast<Gravador>(&TGeracaoMedida::Grava<S>)...};
    }

    static const std::array<Gravador, kSecoes> &Cronometrados()
    {
        static const std::array<Gravador, kSecoes> tabela = Tabela(std::make_integer_sequence<int, kSecoes>());
        return tabela;
    }
};

// Every row of a statement, each as the texts of its columns.
QStringList Linhas(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(sql);
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i)
            campos << (q.Fields[i]->IsNull() ? QStringLiteral("NULL") : q.Fields[i]->AsString());
        linhas << campos.join(QLatin1Char(';'));
    }
    return linhas;
}

// The revenue statement of the run computed in one pass over the postings:
// the deductions of each SIOPS code summed beside the procedure's rows
// instead of in two sub-selects run again for every record.
QString ReceitaPassagemUnica(const QString &ano, const QString &inicio, const QString &fim, const QString &filtroUF)
{
    return QStringLiteral(
               "SELECT X.CODRE, SUM(X.ORCADA_INICIAL) AS \"ORCADA_INICIAL\", SUM(X.ORCADA_ATUAL) AS \"ORCADA_ATUAL\", "
               "SUM(X.REALIZADO) AS \"REALIZADO\", SUM(X.DEDUCOES) * -1 AS \"DEDUCOES\", SUM(X.FUNDEB) * -1 AS \"FUNDEB\" "
               "FROM (SELECT R.conta_siops_2016 AS CODRE, A.ORCADA_INICIAL, A.ORCADA_ATUAL, A.ATUAL AS REALIZADO, "
               "A.MES, CAST(NULL AS NUMERIC(18,2)) AS DEDUCOES, CAST(NULL AS NUMERIC(18,2)) AS FUNDEB "
               "FROM RECEITA_NIVEL('%2','%3') A INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
               "WHERE (R.EXTRA = 'N') AND %4 "
               "UNION ALL "
               "SELECT B.conta_siops_2016, NULL, NULL, NULL, NULL, "
               "IIF((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'), RECEIT.VAREC, NULL), "
               "IIF((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'), RECEIT.VAREC, NULL) "
               "FROM RECEIT INNER JOIN RECDIS A ON A.FICHA = RECEIT.FICHA "
               "INNER JOIN RECDIS B ON B.FICHA = RECEIT.FICHADEDUZ "
               "WHERE (A.EXTRA = 'N') AND RECEIT.DTLAN >= '01.01.%1' AND RECEIT.DTLAN <= '%3' "
               "AND B.conta_siops_2016 IS NOT NULL) X "
               "GROUP BY X.CODRE "
               "HAVING (SUM(X.ORCADA_INICIAL) <> 0 or SUM(X.ORCADA_ATUAL) <> 0 or (SUM(X.MES) <> 0)) ORDER BY 1")
        .arg(ano, inicio, fim, filtroUF);
}

// Runs a statement and fetches every row.
void Executa(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.setParamCheck(false);
    q.SQL.setText(sql);
    q.Open();
    q.Close();
}

struct TInstrucao
{
    TSQLConnection *conexao;
    QString sql;
};

// The statements each section of a finished run executed, rebuilt from
// the run's own state: the texts of its data sets and, for the per-type
// and per-exercise sections, the statement of every row they loaded.
std::array<QList<TInstrucao>, kSecoes> InstrucoesDaExecucao(TGeracaoMedida &g, TSQLConnection &conexao,
                                                            TSQLConnection &conexaoSeg)
{
    std::array<QList<TInstrucao>, kSecoes> instrucoes;
    auto junta = [&](Secao s, TSQLConnection &c, const QString &sql) {
        if (!sql.isEmpty())
            instrucoes[s].append({&c, sql});
    };
    junta(sReceita, conexao, g.cdsReceita.CommandText);
    junta(sReceita, conexaoSeg, g.cdsReceitaSEG.CommandText);
    junta(sDespesa, conexao, g.cdsDespesa.CommandText);
    junta(sDespesa, conexao, g.cdsRestos.CommandText);
    junta(sDespesa, conexaoSeg, g.cdsDespesaSEG.CommandText);
    for (int n = 0; n < g.cdsRAPCancelados.RecordCount(); ++n)
        junta(sRAPCancelados, conexao, g.SQL_RAP_CANCELADOS(QString::number(ANO_EXERCICIO - n)));
    for (int n = 0; n < g.cdsRAPNaoCumprido.RecordCount(); ++n)
        junta(sLimiteNaoCumprido, conexao, g.SQL_LIMITE_NAO_CUMPRIDO(QString::number(ANO_EXERCICIO - 1 - n)));
    junta(sDispCaixa, conexao, g.cdsDispCaixa.CommandText);
    auto porTipo = [&](Secao s, TClientDataSet &carregada, QString (TdmGeraBimestral::*sql)(int) const) {
        for (carregada.First(); !carregada.Eof(); carregada.Next())
            junta(s, conexao, (g.*sql)(carregada.FieldByName(QStringLiteral("CODIGO"))->AsInteger()));
    };
    porTipo(sConsorcios, g.cdsFonteCons, &TdmGeraBimestral::SQL_CONSORCIOS);
    porTipo(sRAPInscritos, g.cdsRAPInscritos, &TdmGeraBimestral::SQL_RAP_INSCRITOS);
    porTipo(sRAPPagos, g.cdsRAPPagos, &TdmGeraBimestral::SQL_RAP_PAGOS);
    porTipo(sRAPCancelPres, g.cdsRAPCancelPres, &TdmGeraBimestral::SQL_RAP_CANCELADOS_PRESCRITOS);
    return instrucoes;
}

double Razao(double a, double b)
{
    return a / std::max(b, 0.001);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);

    Tamanho t;
    for (int i = 1; i < argc; ++i) {
        auto valor = [&](int &campo) {
            if (i + 1 < argc)
                campo = std::atoi(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--receitas"))
            valor(t.receitas);
        else if (!std::strcmp(argv[i], "--lancamentos"))
            valor(t.lancamentos);
        else if (!std::strcmp(argv[i], "--despesas"))
            valor(t.despesas);
        else if (!std::strcmp(argv[i], "--empenhos"))
            valor(t.empenhos);
        else if (!std::strcmp(argv[i], "--restos"))
            valor(t.restos);
        else if (!std::strcmp(argv[i], "--contas"))
            valor(t.contas);
        else if (!std::strcmp(argv[i], "--movimentos"))
            valor(t.movimentos);
        else if (!std::strcmp(argv[i], "--consorcios"))
            valor(t.consorcios);
        else if (!std::strcmp(argv[i], "--medio"))
            t = {500, 200000, 2000, 20000, 5000, 50, 20000, 2000};
        else if (!std::strcmp(argv[i], "--grande"))
            t = {5000, 2000000, 20000, 200000, 50000, 500, 200000, 20000};
        else {
            std::fprintf(stderr, "opção desconhecida: %s\n", argv[i]);
            return 2;
        }
    }
    if (t.receitas < 20 || t.lancamentos < 1 || t.despesas < 1 || t.empenhos < 1 || t.restos < 1 || t.contas < 1
        || t.movimentos < 1 || t.consorcios < 1) {
        std::fprintf(stderr, "tamanhos inválidos\n");
        return 2;
    }
    std::printf("receitas %d, lancamentos %d, despesas %d, empenhos %d, restos %d, contas %d, movimentos %d, "
                "consorcios %d\n",
                t.receitas, t.lancamentos, t.despesas, t.empenhos, t.restos, t.contas, t.movimentos, t.consorcios);

    try {
        fixtures::Installation inst(2024, QStringLiteral("ES"));
        setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), ListaReceita());
        inst.copyIntoTabdef(QStringLiteral(SIOPS_DB_DIR) + QStringLiteral("/tabdef/SIOPS_DESPESA_2018.XML"));

        const Tempo carga = mede([&] {
            inst.exec(ScriptReceitas(t.receitas, 1));
            const int bloco = 250000;
            for (int p = 1; p <= t.lancamentos; p += bloco)
                inst.exec(ScriptLancamentos(t.receitas, p, std::min(t.lancamentos, p + bloco - 1)));
            inst.exec(QStringLiteral("INSERT INTO RECALP (FICHA, DTLAN, VALOR) "
                                     "SELECT FICHA, DATE '2024-06-30', 100 FROM RECDIS WHERE MOD(FICHA, 10) = 0 "
                                     "AND CONTA_SIOPS_2016 IS NOT NULL;"));
            inst.exec(ScriptCategorias());
            inst.exec(ScriptFichasDespesa(t.despesas, 2024, 1));
            inst.exec(ScriptEmpenhos(t.despesas, t.empenhos));
            inst.exec(ScriptRestos(t.despesas, t.restos));
            inst.exec(ScriptCaixa(t.contas, t.movimentos));
            inst.exec(ScriptConsorcios(t.consorcios));
            inst.exec(kEstatisticas);
            inst.addNextYearDatabase();
            inst.exec(2025, ScriptReceitas(t.receitas, 2));
            inst.exec(2025, ScriptCategorias());
            inst.exec(2025, ScriptFichasDespesa(t.despesas, 2025, 2));
            inst.exec(2025, kEstatisticas);
        });
        std::printf("base gerada em %.1f s\n", carga.wall / 1000.0);

        auto conexao = inst.connect();
        auto conexaoSeg = inst.connect(2025);
        TComponentRegistration registro(QStringLiteral("dm"), QStringLiteral("Conexao"), conexao.get());
        TComponentRegistration registroSeg(QStringLiteral("dm"), QStringLiteral("ConexaoSeg"), conexaoSeg.get());
        TSQLQuery qrCliente;
        qrCliente.setSQLConnection(conexao.get());
        qrCliente.SQL.setText(QStringLiteral("select * from cadcli"));
        qrCliente.Open();
        setClientQuery(&qrCliente);
        QStringList erros;
        Application.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
        TDialogRecorder dialogos;

        // Floor: one plain scan of each large table, warm.
        const QString sumLanc = QStringLiteral("SELECT SUM(VAREC) FROM RECEIT");
        const QString sumEmp = QStringLiteral("SELECT SUM(VADEM) FROM DESPES");
        Executa(*conexao, sumLanc);
        Executa(*conexao, sumEmp);
        const Tempo pisoLanc = mede([&] { Executa(*conexao, sumLanc); });
        const Tempo pisoEmp = mede([&] { Executa(*conexao, sumEmp); });
        const double piso = pisoLanc.wall + pisoEmp.wall;

        QTemporaryDir saida;
        // The floor's scans have warmed the caches.
        TGeracaoMedida g;
        g.BIMESTRE_REF = QStringLiteral("6º_Bimestre_");
        g.CAMINHO_ARQUIVO = saida.path() + QLatin1Char('/');
        g.DATA_INICIAL = QStringLiteral("01.01.2024");
        g.DATA_FINAL = QStringLiteral("31.12.2024");
        QString falha;
        const Tempo execucao = mede([&] {
            try {
                g.CALCULA_ARQUIVO();
            } catch (const Exception &e) {
                falha = e.Message();
            }
        });
        if (!falha.isEmpty() || !dialogos.texts().isEmpty() || !erros.isEmpty()) {
            std::fprintf(stderr, "falha na geração: %s\n", qPrintable(falha));
            std::fprintf(stderr, "falha na geração: %s %s\n", qPrintable(dialogos.texts().join(QLatin1Char('|'))),
                         qPrintable(erros.join(QLatin1Char('|'))));
            return 1;
        }
        if (!g.todasGravadas)
            std::fprintf(stderr, "aviso: secao final sem medida de gravacao\n");

        // The statements of every section, executed again alone; the
        // cheap ones a few times, keeping the fastest, so that a moment's
        // load on the machine does not count as the database's time.
        const std::array<QList<TInstrucao>, kSecoes> instrucoes = InstrucoesDaExecucao(g, *conexao, *conexaoSeg);
        std::array<Tempo, kSecoes> banco{};
        QStringList linhasReceita;
        for (int s = 0; s < kSecoes; ++s) {
            double gasto = 0;
            for (int vez = 0; vez < 3 && gasto < 1000; ++vez) {
                const Tempo tempo = mede([&] {
                    for (const TInstrucao &i : instrucoes[s]) {
                        if (s == sReceita && &i == &instrucoes[s].first())
                            linhasReceita = Linhas(*i.conexao, i.sql);
                        else
                            Executa(*i.conexao, i.sql);
                    }
                });
                if (vez == 0 || tempo.wall < banco[s].wall)
                    banco[s] = tempo;
                gasto += tempo.wall;
            }
        }

        // Each amount procedure alone, and how often the statements call it.
        struct TProcedimento
        {
            const char *nome;
            QString sql;
            Tempo tempo;
            int chamadas = 0;
        };
        TProcedimento procedimentos[] = {
            {"RECEITA_NIVEL", QStringLiteral("SELECT COUNT(*), SUM(ATUAL) FROM RECEITA_NIVEL('%1', '%2')")
                                  .arg(g.DATA_INICIAL, g.DATA_FINAL), {}},
            {"DESPESA_NIVEL", QStringLiteral("SELECT COUNT(*), SUM(EMPATUAL) FROM DESPESA_NIVEL('%1', '%2')")
                                  .arg(g.DATA_INICIAL, g.DATA_FINAL), {}},
            {"CALCULA_APAGAR", QStringLiteral("SELECT COUNT(*), SUM(APAGAR) FROM CALCULA_APAGAR('%1')")
                                   .arg(g.DATA_FINAL), {}},
        };
        for (TProcedimento &p : procedimentos) {
            Executa(*conexao, p.sql);
            p.tempo = mede([&] { Executa(*conexao, p.sql); });
            for (const QList<TInstrucao> &lista : instrucoes) {
                for (const TInstrucao &i : lista)
                    p.chamadas += i.sql.count(QLatin1String(p.nome), Qt::CaseInsensitive);
            }
        }

        // The revenue statement without its two correlated deduction
        // columns, and the same statement in one pass over the postings.
        const QString sqlReceita = g.cdsReceita.CommandText;
        const int de = sqlReceita.indexOf(QStringLiteral("(select sum(receit.varec)"));
        const int ate = sqlReceita.indexOf(QStringLiteral(" FROM RECEITA_NIVEL"));
        const Tempo semDeducoes = mede([&] {
            Executa(*conexao, sqlReceita.left(de) + QStringLiteral("0 AS X ") + sqlReceita.mid(ate));
        });
        const QString unica = ReceitaPassagemUnica(QStringLiteral("2024"), g.DATA_INICIAL, g.DATA_FINAL,
                                                   FILTRO_RECEITA_UF);
        QStringList linhasUnica;
        const Tempo passagemUnica = mede([&] { linhasUnica = Linhas(*conexao, unica); });
        const bool iguais = linhasUnica == linhasReceita;
        const double memoria = picoMemoriaMB();

        int arquivos = 0;
        qint64 bytes = 0;
        for (const QFileInfo &f : QDir(saida.path()).entryInfoList(QDir::Files)) {
            ++arquivos;
            bytes += f.size();
        }

        std::printf("piso (SUM lancamentos %.1f ms + SUM empenhos %.1f ms): %.1f ms\n", pisoLanc.wall, pisoEmp.wall,
                    piso);
        std::printf("%-31s %6s %11s %8s %11s %10s %11s %11s\n", "secao", "instr.", "banco (ms)", "x piso",
                    "carga (ms)", "grav. (ms)", "propr. (ms)", "propr. cpu");
        Tempo somaBanco;
        Tempo proprioTotal;
        double somaSecoes = 0;
        double somaSecoesCpu = 0;
        for (int s = 0; s < kSecoes; ++s) {
            const Tempo secao{g.carga[s].wall + g.gravacao[s].wall, g.carga[s].cpu + g.gravacao[s].cpu};
            const Tempo proprio{secao.wall - banco[s].wall, secao.cpu - banco[s].cpu};
            somaBanco.wall += banco[s].wall;
            somaBanco.cpu += banco[s].cpu;
            somaSecoes += secao.wall;
            somaSecoesCpu += secao.cpu;
            // A statement may take longer when run again than the whole
            // section did: that is noise, not negative time of the program.
            proprioTotal.wall += std::max(0.0, proprio.wall);
            proprioTotal.cpu += std::max(0.0, proprio.cpu);
            std::printf("%-31s %6lld %11.1f %8.2f %11.1f %10.1f %11.1f %11.1f\n", kNomesSecao[s],
                        static_cast<long long>(instrucoes[s].size()), banco[s].wall, Razao(banco[s].wall, piso),
                        g.carga[s].wall, g.gravacao[s].wall, proprio.wall, proprio.cpu);
        }
        const Tempo fora{execucao.wall - somaSecoes, execucao.cpu - somaSecoesCpu};
        proprioTotal.wall += fora.wall;
        proprioTotal.cpu += fora.cpu;
        std::printf("instrucoes das secoes: %.1f ms (cpu do processo %.1f ms) = %.2f x piso [alvo <= 5]\n",
                    somaBanco.wall, somaBanco.cpu, Razao(somaBanco.wall, piso));
        std::printf("  (instrucao da receita sem as duas colunas de deducoes: %.1f ms)\n", semDeducoes.wall);
        std::printf("  (a mesma instrucao em uma passagem pelos lancamentos: %.1f ms = %.2f x piso; resultado %s)\n",
                    passagemUnica.wall, Razao(passagemUnica.wall, piso), iguais ? "identico" : "DIFERENTE");
        for (const TProcedimento &p : procedimentos) {
            std::printf("  (%s sozinho: %.1f ms; chamado %d vez(es) pelas instrucoes)\n", p.nome, p.tempo.wall,
                        p.chamadas);
        }
        std::printf("execucao completa 6o bimestre: %.1f ms (cpu %.1f ms), %d arquivo(s), %lld bytes\n",
                    execucao.wall, execucao.cpu, arquivos, static_cast<long long>(bytes));
        std::printf("  (fora das secoes: estruturas, filtro, janelas: %.1f ms, cpu %.1f ms)\n", fora.wall, fora.cpu);
        std::printf("tempo proprio (secoes menos suas instrucoes, negativos como zero, mais o de fora delas): "
                    "%.1f ms (cpu %.1f ms) = %.1f%% da execucao [alvo < 10%%, < 1000 ms]\n",
                    proprioTotal.wall, proprioTotal.cpu, 100.0 * Razao(proprioTotal.wall, execucao.wall));
        std::printf("pico de memoria: %.1f MB [alvo < 300]\n", memoria);
        setClientQuery(nullptr);
    } catch (const Exception &e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
