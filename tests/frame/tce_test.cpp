// Audit-court state tests, read from the client row of a fixture database.
#include "fixtures/Installation.h"
#include "base/UTCE_verifica.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

using fixtures::Installation;

namespace {

// Each test gets its own fixture installation and a query over the client table, registered as the
// one the court checks read; the last test shows that with no registered query they throw.
class TceVerifica : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The connection is kept in the fixture so it stays alive for as long as the query set on
        // it.
        con = inst.connect();
        qrCliente.setSQLConnection(con.get());
        qrCliente.SQL.setText(QStringLiteral("select * from cadcli"));
        setClientQuery(&qrCliente);
    }
    void TearDown() override
    {
        // The registration is cleared before the query closes, because the query is a member of
        // this fixture and is destroyed with it.
        setClientQuery(nullptr);
        qrCliente.Close();
    }
    // The UPDATE has no WHERE, so every client row gets the values. The query is closed first
    // because an open query is not read again. Example: cliente("SP", 2024) runs SET EST = 'SP',
    // MEXER = 2024, PCASP = 'S'. An invalid QVariant writes NULL.
    void cliente(const QString &est, int mexer, const QVariant &pcasp = QStringLiteral("S"))
    {
        qrCliente.Close();
        inst.exec(QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = %2, PCASP = %3;")
                      .arg(est)
                      .arg(mexer)
                      .arg(pcasp.isValid() ? "'" + pcasp.toString() + "'" : QStringLiteral("NULL")));
    }

    Installation inst;
    std::unique_ptr<TSQLConnection> con;
    TSQLQuery qrCliente;
};

// One table row: the check to call, the client's state and year, the result it must return, and
// what SISTEMA_TCE must hold afterwards.
struct Caso
{
    const char *nome;
    bool (*teste)();
    const char *est;
    int mexer;
    bool esperado;
    const char *sistema;  // SISTEMA_TCE afterwards; "ANTERIOR" when left unchanged
};

}  // namespace

TEST_F(TceVerifica, EachStateByStateAndYear)
{
    // The rows pin the year limits: SP from 2006, PR from 2012, and AL with SICAP in 2021 and SIAP
    // from 2022. They also show that a lower-case state is accepted, except by TCE_MG.
    const Caso casos[] = {
        {"TCE_SP", TCE_SP, "SP", 2024, true, "AUDESP"},
        {"TCE_SP", TCE_SP, "SP", 2006, true, "AUDESP"},
        {"TCE_SP", TCE_SP, "SP", 2005, false, "ANTERIOR"},
        {"TCE_SP", TCE_SP, "sp", 2024, true, "AUDESP"},
        {"TCE_SP", TCE_SP, "GO", 2024, false, "ANTERIOR"},
        {"TCE_PR", TCE_PR, "PR", 2012, true, "SIMAM"},
        {"TCE_PR", TCE_PR, "PR", 2011, false, "ANTERIOR"},
        {"TCE_PR", TCE_PR, "pr", 2020, true, "SIMAM"},
        {"TCE_AL", TCE_AL, "AL", 2021, true, "SICAP"},
        {"TCE_AL", TCE_AL, "AL", 2022, true, "SIAP"},
        {"TCE_AL", TCE_AL, "al", 2030, true, "SIAP"},
        {"TCE_AL", TCE_AL, "SE", 2022, false, "ANTERIOR"},
        {"TCE_MG", TCE_MG, "MG", 2024, true, "SICOM"},
        {"TCE_MG", TCE_MG, "mg", 2024, false, "ANTERIOR"},
        {"TCE_PA", TCE_PA, "pa", 2024, true, "ECONTAS"},
        {"TCE_TO", TCE_TO, "TO", 2024, true, "SICAP"},
        {"TCE_PE", TCE_PE, "PE", 2024, true, "SAGRES"},
        {"TCE_PI", TCE_PI, "PI", 2024, true, "SAGRES"},
        {"TCE_SE", TCE_SE, "SE", 2024, true, "SAGRES"},
        {"TCE_GO", TCE_GO, "GO", 2024, true, "SAEPC"},
        {"TCE_MT", TCE_MT, "MT", 2024, true, "APLIC"},
        {"TCE_RS", TCE_RS, "RS", 2024, true, "SIAPC"},
        {"TCE_RO", TCE_RO, "RO", 2024, true, "SIGAP"},
        {"TCE_CE", TCE_CE, "ce", 2024, true, "SIM"},
        {"TCE_CE", TCE_CE, "ES", 2024, false, "ANTERIOR"},
        {"TCE_GO", TCE_GO, "SP", 2024, false, "ANTERIOR"},
        {"TCE_PI", TCE_PI, "PE", 2024, false, "ANTERIOR"},
    };
    for (const Caso &c : casos) {
        cliente(QString::fromLatin1(c.est), c.mexer);
        // The reset comes before each call. For a row that expects "ANTERIOR", this proves the
        // check left the value alone and that it was not left over from the row before.
        SISTEMA_TCE = QStringLiteral("ANTERIOR");
        EXPECT_EQ(c.teste(), c.esperado) << c.nome << " " << c.est << " " << c.mexer;
        EXPECT_EQ(SISTEMA_TCE, QString::fromLatin1(c.sistema)) << c.nome << " " << c.est << " " << c.mexer;
    }
}

TEST_F(TceVerifica, UsaPcaspOnlyForExactlyS)
{
    // Only the exact upper-case "S" counts. Lower case, another letter and NULL all return false,
    // and none of them touch SISTEMA_TCE.
    struct { QVariant pcasp; bool esperado; } casos[] = {
        {QStringLiteral("S"), true},
        {QStringLiteral("s"), false},
        {QStringLiteral("N"), false},
        {QVariant(), false},
    };
    for (const auto &c : casos) {
        cliente(QStringLiteral("ES"), 2024, c.pcasp);
        SISTEMA_TCE = QStringLiteral("ANTERIOR");
        EXPECT_EQ(USA_PCASP(), c.esperado) << c.pcasp.toString().toStdString();
        EXPECT_EQ(SISTEMA_TCE, QStringLiteral("ANTERIOR"));
    }
}

TEST_F(TceVerifica, OpensTheClientQueryAndKeepsItOpen)
{
    cliente(QStringLiteral("SP"), 2024);
    // cliente() closed the query, so this shows that TCE_SP itself opens it.
    ASSERT_FALSE(qrCliente.Active());
    EXPECT_TRUE(TCE_SP());
    EXPECT_TRUE(qrCliente.Active());
    // An open query is read as it is, without going back to the database.
    inst.exec(QStringLiteral("UPDATE CADCLI SET EST = 'GO';"));
    // The row now says GO, yet the results still follow the open query's SP.
    EXPECT_TRUE(TCE_SP());
    EXPECT_FALSE(TCE_GO());
}

TEST(TceVerificaSemBase, WithoutTheClientQueryTheTestsRaise)
{
    // A plain TEST has no fixture, so the registration is cleared here and no query is left from
    // an earlier test.
    setClientQuery(nullptr);
    EXPECT_THROW(TCE_SP(), Exception);
    EXPECT_THROW(USA_PCASP(), Exception);
}
