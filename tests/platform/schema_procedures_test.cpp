// The amount procedures and the liquidations view of the exercise database,
// against small postings whose results are worked out by hand.

#include "fixtures/Installation.h"
#include "platform/db/Decimal.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Row values as text: NULL, amounts with two decimals, ISO dates.
QList<QStringList> asText(const QList<QVariantList> &rows)
{
    // Turns each value into the text the expectations use. An invalid or null value becomes NULL.
    // Only a real Decimal uses its own toString, giving two decimals as in 160.25. A date becomes
    // YYYY-MM-DD. Anything else is trimmed, so surrounding blanks do not affect the comparison.
    QList<QStringList> result;
    for (const QVariantList &row : rows) {
        QStringList texts;
        for (const QVariant &v : row) {
            if (!v.isValid() || v.isNull())
                texts << QStringLiteral("NULL");
            else if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
                texts << v.value<Decimal>().toString();
            else if (v.userType() == QMetaType::QDate)
                texts << v.toDate().toString(Qt::ISODate);
            else
                texts << v.toString().trimmed();
        }
        result << texts;
    }
    return result;
}

// Three revenue records, two ordinary and one deduction record with a negative forecast, plus
// forecast changes and collections placed around the period of March and April 2024. The
// Installation member is built anew for each test, so every test starts from these rows alone.
class RevenueProcedure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // db.exec runs several statements separated by semicolons in a single call.
        db.exec(
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1321010100', 'RENDIMENTOS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510171151', 'DEDUCAO FUNDEB');"
            "INSERT INTO RECDIS (FICHA, CODRE, PREVISAO) VALUES (1, '1112500100', 1000.00);"
            "INSERT INTO RECDIS (FICHA, CODRE, PREVISAO) VALUES (2, '1321010100', 500.00);"
            "INSERT INTO RECDIS (FICHA, CODRE, PREVISAO) VALUES (3, '9510171151', -200.00);"
            // forecast changes: one in the period, one after it
            "INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (1, '2024-03-10', 500.00);"
            "INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (1, '2024-07-10', 100.00);"
            // collected before, inside (last day included) and after the period
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-01-15', 100.00);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-03-15', 50.25);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-04-30', 10.00);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-05-01', 70.00);"
            // a deduction from record 1, posted on the deduction record
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (3, '2024-03-20', -20.05, 1);");
    }

    fixtures::Installation db;
};

TEST_F(RevenueProcedure, PeriodAndCumulativeAmountsPerRecord)
{
    // Record 1 over March and April: ORCADA_INICIAL is the forecast, 1000.00. ORCADA_ATUAL adds
    // the March change but not July's, giving 1500.00. ATUAL sums collections up to the end date,
    // 100.00 + 50.25 + 10.00 = 160.25, leaving out May's. MES keeps only those inside the period,
    // 60.25. Record 3's deduction counts on record 3 itself, in both columns.
    EXPECT_EQ(asText(db.select("SELECT FICHA, ORCADA_INICIAL, ORCADA_ATUAL, ATUAL, MES "
                               "FROM RECEITA_NIVEL('01.03.2024', '30.04.2024') ORDER BY FICHA")),
              QList<QStringList>({{"1", "1000.00", "1500.00", "160.25", "60.25"},
                                  {"2", "500.00", "500.00", "0.00", "0.00"},
                                  {"3", "-200.00", "-200.00", "-20.05", "-20.05"}}));

    // Over the whole year the July change and the May collection join in: 1000 + 500 + 100 =
    // 1600.00, and 160.25 + 70.00 = 230.25, all of it inside the period.
    EXPECT_EQ(asText(db.select("SELECT FICHA, ORCADA_ATUAL, ATUAL, MES "
                               "FROM RECEITA_NIVEL('01.01.2024', '31.12.2024') WHERE FICHA = 1")),
              QList<QStringList>({{"1", "1600.00", "230.25", "230.25"}}));
}

TEST_F(RevenueProcedure, DatesMayComeAsParameters)
{
    auto connection = db.connect();
    TParams params;
    // The dates are bound as typed date parameters instead of being written as text literals.
    params.CreateParam(ftDate, "DATAINI")->setAsDate(QDate(2024, 3, 1));
    params.CreateParam(ftDate, "DATAFIM")->setAsDate(QDate(2024, 4, 30));
    // The sum is written through this connection into LOG and read back separately: MES totals
    // 60.25 + 0.00 - 20.05 = 40.20.
    connection->Execute("INSERT INTO LOG (CODIGO) SELECT CAST(SUM(MES) AS VARCHAR(40)) "
                        "FROM RECEITA_NIVEL(:DATAINI, :DATAFIM)",
                        &params);
    connection->Close();
    EXPECT_EQ(db.scalar("SELECT CODIGO FROM LOG").toString(), QStringLiteral("40.20"));
}

TEST_F(RevenueProcedure, DeductionsBelongToTheRecordTheyDeductFrom)
{
    // The generation's own deduction sub-select over the postings.
    db.exec("UPDATE RECDIS SET CONTA_SIOPS_2016 = '11125001' WHERE FICHA = 1");
    // Only record 1 has a SIOPS account and passes the filters that drop 9510 records. Its ATUAL
    // up to 30 April is 160.25. The sub-select finds the -20.05 posted on the 95 record whose
    // FICHADEDUZ points at record 1, matches it through that record's account, and negates it to
    // 20.05.
    EXPECT_EQ(asText(db.select(
                  "SELECT R.CONTA_SIOPS_2016, SUM(A.ATUAL), "
                  "(SELECT SUM(RECEIT.VAREC) * -1 FROM RECEIT INNER JOIN RECDIS A ON A.FICHA = RECEIT.FICHA "
                  "  LEFT JOIN RECDIS B ON B.FICHA = RECEIT.FICHADEDUZ "
                  "  WHERE (A.CODRE LIKE '95%') AND RECEIT.DTLAN <= '30.04.2024' "
                  "  AND B.CONTA_SIOPS_2016 = R.CONTA_SIOPS_2016) "
                  "FROM RECEITA_NIVEL('01.01.2024', '30.04.2024') A INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
                  "WHERE SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510' AND R.CONTA_SIOPS_2016 IS NOT NULL "
                  "GROUP BY R.CONTA_SIOPS_2016")),
              QList<QStringList>({{"11125001", "160.25", "20.05"}}));
}

// Expense records 10 (category 3390300000, appropriation 1000.00) and 11
// (category 3390390000, nothing executed); commitments E1 (400.00, annulled
// by 50.00 on 01/04), E2 (200.00, category 3390390000), E4 (90.00, after the
// period) and E5 (60.00, settled in February); liquidations with one
// reversal; payments before and after the period. Earlier exercises: R1
// processed (80.00 on record 90) and R2 unprocessed (120.00 on record 91,
// liquidated 100.00, cancelled 20.00).
class ExpenseProcedures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records 90 and 91 are extra records standing for earlier exercises, one with RPROC S and
        // one with N. The annulments, PKEMP 3 and 23, name only the commitment they annul and
        // carry a negative VADEM; the database fills in the rest of their row, as
        // RecordsAndCommitmentsKeepTheirBalances shows.
        db.exec(
            "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
            "  VALUES ('3390300000', 'MATERIAL DE CONSUMO', '3', '3', '90', '30', '00');"
            "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
            "  VALUES ('3390390000', 'SERVICOS DE TERCEIROS PJ', '3', '3', '90', '39', '00');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, DOTAC, FUNCAO, SUBFUNCAO) VALUES (10, 2, '3390300000', 1000.00, '10', '301');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, DOTAC, FUNCAO, SUBFUNCAO) VALUES (11, 2, '3390390000', 0, '10', '302');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, RPROC, BALCO) VALUES (90, 2, 'S', 'S', '321110000');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, RPROC, BALCO) VALUES (91, 2, 'S', 'N', '321120000');"
            "INSERT INTO DESALD (FICHA, DTLAN, VALOR) VALUES (10, '2024-02-01', 300.00);"
            "INSERT INTO DESALD (FICHA, DTLAN, VALOR) VALUES (10, '2024-06-01', -100.00);"
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM) VALUES (1, 1, 10, '2024-01-10', 400.00);"
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (2, 2, 10, '2024-03-10', 200.00, '3390390000');"
            "INSERT INTO DESPES (PKEMP, PKEMP_ANULADO, DATAE, VADEM) VALUES (3, 1, '2024-04-01', -50.00);"
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM) VALUES (4, 4, 10, '2024-05-05', 90.00);"
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM) VALUES (5, 5, 10, '2024-02-02', 60.00);"
            "INSERT INTO DESLIQ (PKEMP, DATAL, VALIQ) VALUES (1, '2024-02-01', 300.00);"
            "INSERT INTO DESLIQ (PKEMP, DATAL, VALIQ) VALUES (1, '2024-03-05', -20.00);"
            "INSERT INTO DESLIQ (PKEMP, DATAL, VALIQ) VALUES (2, '2024-04-20', 150.00);"
            "INSERT INTO DESLIQ (PKEMP, DATAL, VALIQ) VALUES (2, '2024-05-10', 50.00);"
            "INSERT INTO DESLIQ (PKEMP, DATAL, VALIQ) VALUES (5, '2024-02-03', 60.00);"
            "INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (1, '2024-02-10', 250.00);"
            "INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (2, '2024-04-25', 100.00);"
            "INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (2, '2024-05-15', 50.00);"
            "INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (5, '2024-02-04', 60.00);"
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANO_RESTO, CATEC) VALUES (21, 71, 90, '2024-01-02', 80.00, 2023, '3390300000');"
            "INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (21, '2024-03-10', 30.00);"
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANO_RESTO, CATEC) VALUES (22, 72, 91, '2024-01-02', 120.00, 2022, '3390390000');"
            "INSERT INTO DESLIQ (PKEMP, DATAL, VALIQ) VALUES (22, '2024-02-15', 100.00);"
            "INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (22, '2024-03-01', 60.00);"
            "INSERT INTO DESPES (PKEMP, PKEMP_ANULADO, DATAE, VADEM) VALUES (23, 22, '2024-04-10', -20.00);");
    }

    fixtures::Installation db;
};

TEST_F(ExpenseProcedures, DespesaNivelGivesAppropriationToDateAndExecutionOfThePeriod)
{
    // CATEC splits a record's rows by the commitment's classification. E2 carries its own
    // category, so record 10 appears twice, and its appropriation stays on the row of the record's
    // own category. Record 11 is listed even though nothing was executed on it.
    const QString sql = "SELECT FICHA, CATEC, DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL "
                        "FROM DESPESA_NIVEL('%1', '%2') WHERE FICHA IN (10, 11) ORDER BY FICHA, CATEC";
    // March and April: the annulment and the reversal are the only movement
    // of E1; the change of February counts towards the updated appropriation.
    EXPECT_EQ(asText(db.select(sql.arg("01.03.2024", "30.04.2024"))),
              QList<QStringList>({{"10", "3390300000", "1000.00", "300.00", "-50.00", "-20.00", "0.00"},
                                  {"10", "3390390000", "0.00", "0.00", "200.00", "150.00", "100.00"},
                                  {"11", "3390390000", "0.00", "0.00", "0.00", "0.00", "0.00"}}));
    // January to April: committed 400 - 50 + 60 = 410, liquidated 300 - 20 + 60 = 340, paid 250 +
    // 60 = 310. E2's figures do not change, because all of its movement before May falls in April.
    EXPECT_EQ(asText(db.select(sql.arg("01.01.2024", "30.04.2024"))),
              QList<QStringList>({{"10", "3390300000", "1000.00", "300.00", "410.00", "340.00", "310.00"},
                                  {"10", "3390390000", "0.00", "0.00", "200.00", "150.00", "100.00"},
                                  {"11", "3390390000", "0.00", "0.00", "0.00", "0.00", "0.00"}}));
    // Whole year: the June change makes ALTDO 300 - 100 = 200, E4 raises committed to 500, and
    // E2's May liquidation and payment raise its row to 200 and 150.
    EXPECT_EQ(asText(db.select(sql.arg("01.01.2024", "31.12.2024"))),
              QList<QStringList>({{"10", "3390300000", "1000.00", "200.00", "500.00", "340.00", "310.00"},
                                  {"10", "3390390000", "0.00", "0.00", "200.00", "200.00", "150.00"},
                                  {"11", "3390390000", "0.00", "0.00", "0.00", "0.00", "0.00"}}));
}

// APAGAR is committed less paid, PROCESSADO is liquidated less paid, and NPROCESSADO is committed
// less liquidated. R1 has no liquidation rows, but its record is processed, so its 80 counts as
// liquidated: 50 to pay, all processed. R2 is 120 less its 20 cancellation, with 100 liquidated
// and 60 paid: 40 to pay, all processed.
TEST_F(ExpenseProcedures, CalculaApagarSplitsWhatIsUnpaidAtTheDate)
{
    // E1: committed 350, liquidated 280, paid 250. E2: 200, 150, 100 (its
    // May liquidation and payment come after the date). E5 is settled and
    // E4 not yet committed. R1 was processed before it was registered.
    EXPECT_EQ(asText(db.select("SELECT PKEMP, EMPRESA, NEMPG, APAGAR, PROCESSADO, NPROCESSADO, FICHA, CATEC, DB "
                               "FROM CALCULA_APAGAR('30.04.2024') ORDER BY PKEMP")),
              QList<QStringList>({{"1", "2", "1", "100.00", "30.00", "70.00", "10", "3390300000", "0"},
                                  {"2", "2", "2", "100.00", "50.00", "50.00", "10", "3390390000", "0"},
                                  {"21", "2", "71", "50.00", "50.00", "0.00", "90", "3390300000", "0"},
                                  {"22", "2", "72", "40.00", "40.00", "0.00", "91", "3390390000", "0"}}));
}

TEST_F(ExpenseProcedures, CalculaApagarTakesTheDateAsTextBuiltFromTheExercise)
{
    // The date is text built from CADCLI's exercise, 31.12.2024 here. At year end E2's May
    // movement leaves 200 - 150 = 50, all processed, and E4 appears with its 90 wholly
    // unliquidated. In the health query only record 10 has FUNCAO 10, so E1's 70 and E4's 90 add
    // up to 160 under subfunction 301.
    EXPECT_EQ(asText(db.select("SELECT PKEMP, APAGAR, PROCESSADO, NPROCESSADO "
                               "FROM CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) ORDER BY PKEMP")),
              QList<QStringList>({{"1", "100.00", "30.00", "70.00"},
                                  {"2", "50.00", "50.00", "0.00"},
                                  {"4", "90.00", "0.00", "90.00"},
                                  {"21", "50.00", "50.00", "0.00"},
                                  {"22", "40.00", "40.00", "0.00"}}));
    // The unprocessed part of the health records, as the sixth bimester reads it.
    EXPECT_EQ(asText(db.select("SELECT C.SUBFUNCAO, CAST(COALESCE(SUM(A.NPROCESSADO), 0) AS DOUBLE PRECISION) "
                               "FROM CALCULA_APAGAR('31.12.2024') A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                               "INNER JOIN DESDIS C ON C.FICHA = A.FICHA INNER JOIN TABCATEC D ON D.CATEC = A.CATEC "
                               "WHERE C.FUNCAO = '10' GROUP BY 1")),
              QList<QStringList>({{"301", "160"}}));
}

TEST_F(ExpenseProcedures, CalculaSituacaoGivesEveryCommitmentUpToTheDate)
{
    // Every commitment dated up to 30 April appears, the settled E5 included. Annulments are
    // folded into their commitments instead of being listed: E1 shows 350.00 and R2 shows 100.00.
    // E4, dated in May, is absent. R1 shows 80.00 liquidated with no liquidation rows, because its
    // record is processed.
    EXPECT_EQ(asText(db.select("SELECT PKEMP, FICHA, DB, VADEM, VAPAG, VALIQ "
                               "FROM CALCULA_SITUACAO('30.04.2024') ORDER BY PKEMP")),
              QList<QStringList>({{"1", "10", "0", "350.00", "250.00", "280.00"},
                                  {"2", "10", "0", "200.00", "100.00", "150.00"},
                                  {"5", "10", "0", "60.00", "60.00", "60.00"},
                                  {"21", "90", "0", "80.00", "30.00", "80.00"},
                                  {"22", "91", "0", "100.00", "60.00", "100.00"}}));
}

TEST_F(ExpenseProcedures, ViewliqListsLiquidationsAndReversals)
{
    // VIEWLIQ shows each DESLIQ row with VALIQ as VADEM and DATAL as DATAE, so a reversal appears
    // as its own negative row; E2's May liquidation falls outside the filter.
    EXPECT_EQ(asText(db.select("SELECT PKEMP, VADEM, DATAE FROM VIEWLIQ WHERE DATAE <= '30.04.2024' "
                               "ORDER BY DATAE")),
              QList<QStringList>({{"1", "300.00", "2024-02-01"},
                                  {"5", "60.00", "2024-02-03"},
                                  {"22", "100.00", "2024-02-15"},
                                  {"1", "-20.00", "2024-03-05"},
                                  {"2", "150.00", "2024-04-20"}}));
}

TEST_F(ExpenseProcedures, RecordsAndCommitmentsKeepTheirBalances)
{
    // 1000 + 300 - 100 of changes, less 400 - 50 + 200 + 90 + 60 committed.
    EXPECT_EQ(asText(db.select("SELECT FICHA, SATUA FROM DESDIS WHERE FICHA IN (10, 11) ORDER BY FICHA")),
              QList<QStringList>({{"10", "500.00"}, {"11", "0.00"}}));
    // VAPAG adds up payments, 100 + 50 = 150 for E2 with May's included, and ANULA adds up
    // annulments, 20.00 for R2.
    EXPECT_EQ(asText(db.select("SELECT PKEMP, VAPAG, ANULA FROM DESPES WHERE PKEMP IN (1, 2, 22) ORDER BY PKEMP")),
              QList<QStringList>({{"1", "250.00", "50.00"}, {"2", "150.00", "0.00"}, {"22", "60.00", "20.00"}}));
    // An annulment takes the record, number and classification of its commitment.
    EXPECT_EQ(asText(db.select("SELECT FICHA, NEMPG, CATEC, ANO_RESTO, TPEM FROM DESPES WHERE PKEMP IN (3, 23) ORDER BY PKEMP")),
              QList<QStringList>({{"10", "1", "3390300000", "NULL", "OR"}, {"91", "72", "3390390000", "2022", "EX"}}));

    // Deleting the payment and the annulment and raising DOTAC must update the balances too: 1500
    // + 300 - 100 - (400 + 200 + 90 + 60) = 950.00, and E1's paid and annulled totals fall back to
    // zero.
    db.exec("DELETE FROM RATEIO_PAGAMENTO WHERE PKEMP = 1; DELETE FROM DESPES WHERE PKEMP = 3;"
            "UPDATE DESDIS SET DOTAC = 1500.00 WHERE FICHA = 10;");
    EXPECT_EQ(asText(db.select("SELECT SATUA FROM DESDIS WHERE FICHA = 10")), QList<QStringList>({{"950.00"}}));
    EXPECT_EQ(asText(db.select("SELECT VAPAG, ANULA FROM DESPES WHERE PKEMP = 1")),
              QList<QStringList>({{"0.00", "0.00"}}));
}

TEST(SchemaKeys, NegativeOrMissingKeysComeFromTheSequence)
{
    fixtures::Installation db;
    // A negative or missing key is replaced from the sequence, while an explicit positive key is
    // kept: -17 becomes 1, 100 stays, and the next generated keys are 101 and 102, so they do not
    // collide with the explicit one. A repeated FONCODIGO is accepted.
    db.exec("INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (-17, '2124', 'A');"
            "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (100, '2125', 'B');"
            "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('2126', 'C');"
            "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (-17, '2124', 'D');");
    EXPECT_EQ(asText(db.select("SELECT PK_FONCODIGO, FONCODIGO, FONCODIGODESC FROM FONCODIGO ORDER BY PK_FONCODIGO")),
              QList<QStringList>({{"1", "2124", "A"}, {"100", "2125", "B"}, {"101", "2126", "C"}, {"102", "2124", "D"}}));
}

TEST(SchemaKeys, NewRowsTakeTheSessionsEntity)
{
    fixtures::Installation db;
    // Every statement runs on this one connection, because the USER_SESSION context set by
    // SET_CONTEXTO belongs to the connection. With no context, DB becomes 0. With _DB at 7, an
    // omitted or negative DB takes 7 and an explicit 3 is kept. With _DB at -1, new rows get 0
    // again.
    auto connection = db.connect();
    connection->ExecuteDirect("INSERT INTO LOG (USUARIO) VALUES ('SEM CONTEXTO')");
    connection->ExecuteDirect("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '7');");
    {
        TSQLQuery context;
        context.setSQLConnection(connection.get());
        // Reads back the value the procedure stored under _DB in this session's context.
        context.SQL.setText("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE");
        context.Open();
        EXPECT_EQ(context.Fields[0]->AsString(), QStringLiteral("7"));
        context.Close();
    }
    connection->ExecuteDirect("INSERT INTO LOG (USUARIO) VALUES ('OMITIDO')");
    connection->ExecuteDirect("INSERT INTO LOG (USUARIO, DB) VALUES ('NEGATIVO', -1)");
    connection->ExecuteDirect("INSERT INTO LOG (USUARIO, DB) VALUES ('DADO', 3)");
    connection->ExecuteDirect("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '-1')");
    connection->ExecuteDirect("INSERT INTO LOG (USUARIO) VALUES ('SEM ENTIDADE')");
    connection->Close();
    EXPECT_EQ(asText(db.select("SELECT USUARIO, DB FROM LOG ORDER BY PK_LOG")),
              QList<QStringList>({{"SEM CONTEXTO", "0"}, {"OMITIDO", "7"}, {"NEGATIVO", "7"}, {"DADO", "3"},
                                  {"SEM ENTIDADE", "0"}}));
}

}  // namespace
