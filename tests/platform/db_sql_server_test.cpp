// Server mode: run when SIOPS_TEST_FB_SERVER names a server started by
// scripts/firebird-server (e.g. "127.0.0.1/3055"), skipped otherwise.
#include "db_firebird_support.h"

#include "fixtures/PrivateServer.h"

namespace {

// Empty when the variable is unset, which makes every test in the fixture skip.
QString serverAddress()
{
    return qEnvironmentVariable("SIOPS_TEST_FB_SERVER");
}

} // namespace

class SqlServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also skips the test body.
        if (serverAddress().isEmpty())
            GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
        // Each test puts its database file inside this temporary directory.
        ASSERT_TRUE(m_dir.isValid());
    }

    // Builds the connection without opening it; the default password is the one the tests pass to
    // CreateDatabase, and a different one is passed to provoke a refusal.
    std::unique_ptr<TSQLConnection> Connect(const QString &location, const QString &password = QStringLiteral("qelt"))
    {
        auto c = std::make_unique<TSQLConnection>();
        c->VendorLib = QStringLiteral("fbclient.dll");
        c->Params.setValue(QStringLiteral("Database"), location);
        c->Params.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
        c->Params.setValue(QStringLiteral("Password"), password);
        c->Params.setValue(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
        return c;
    }

    // A new directory per test; QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(SqlServer, ADatabaseOnTheServerWorksLikeALocalOne)
{
    // Server address and file path are joined with ':', so the database file lives on the server
    // under the test's temporary directory.
    const QString location = serverAddress() + u':' + m_dir.filePath(QStringLiteral("SERVIDOR.FDB"));
    TSQLConnection::CreateDatabase(location, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
    auto c = Connect(location);
    c->Open();
    c->ExecuteDirect(QStringLiteral("CREATE TABLE T (ID INTEGER, NOME VARCHAR(20), VALOR NUMERIC(15,2))"));
    TParams p;
    p.CreateParam(ftUnknown, QStringLiteral("NOME"))->setAsString(QStringLiteral("ação çÇ ÁÉÍ"));
    p.CreateParam(ftUnknown, QStringLiteral("VALOR"))->setAsBCD(Decimal{-1, 2});
    EXPECT_EQ(c->Execute(QStringLiteral("INSERT INTO T VALUES (1, :NOME, :VALOR)"), &p), 1);
    // Concatenation makes the engine turn VALOR into text, so one string checks the stored
    // accents, the scale of -0.01 and the user the session runs as.
    auto q = FirebirdDatabaseTest::Scalar(*c, QStringLiteral("SELECT NOME || '|' || VALOR || '|' || CURRENT_USER FROM T"));
    EXPECT_EQ(q, QStringLiteral("ação çÇ ÁÉÍ|-0.01|ZMQXZUT4"));
}

TEST_F(SqlServer, AWrongPasswordIsRefused)
{
    const QString location = serverAddress() + u':' + m_dir.filePath(QStringLiteral("SENHA.FDB"));
    TSQLConnection::CreateDatabase(location, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
    auto c = Connect(location, QStringLiteral("errada"));
    // Opening with the wrong password throws EFirebirdError and leaves the connection closed.
    const auto e = CaughtFrom<EFirebirdError>([&] { c->Open(); });
    EXPECT_EQ(e.Message(), QStringLiteral("Your user name and password are not defined. "
                                          "Ask your database administrator to set up a Firebird login."));
    EXPECT_EQ(e.ErrorCode(), 335544472);
    EXPECT_FALSE(c->Connected());
}

TEST_F(SqlServer, ALostConnectionReportsTheNetworkErrorAndReconnectsLater)
{
    // A server of its own, so that stopping it disturbs no other test.
    fixtures::PrivateServer server;
    // start reports failure through its return value and error(), whose text goes into the
    // assertion message.
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // location gives the address of this private server for the given file.
    const QString location = server.location(m_dir.filePath(QStringLiteral("QUEDA.FDB")));
    TSQLConnection::CreateDatabase(location, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
    auto c = Connect(location);
    c->Open();
    EXPECT_EQ(FirebirdDatabaseTest::Scalar(*c, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), QStringLiteral("1"));

    ASSERT_TRUE(server.stop()) << server.error().toStdString();
    // With the server stopped, the next statement on the still-open connection fails with a
    // network error.
    const auto e = CaughtFrom<EFirebirdError>(
        [&] { FirebirdDatabaseTest::Scalar(*c, QStringLiteral("SELECT 2 FROM RDB$DATABASE")); });
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to complete network request to host \"127.0.0.1\".\n")))
        << e.Message().toStdString();
    EXPECT_EQ(e.ErrorCode(), 335544721);
    EXPECT_TRUE(c->Connected());  // as the platform does: the program reconnects itself

    // The program's reconnect: close (quietly, the link is gone) and open again.
    c->Close();
    EXPECT_FALSE(c->Connected());
    // While the server is still down, reopening fails; only after start does Open succeed again.
    EXPECT_THROW(c->Open(), EFirebirdError);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    c->Open();
    EXPECT_EQ(FirebirdDatabaseTest::Scalar(*c, QStringLiteral("SELECT 3 FROM RDB$DATABASE")), QStringLiteral("3"));
    c->Close();
}
