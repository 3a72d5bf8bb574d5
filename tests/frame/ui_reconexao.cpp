// The exception handler's reconnect of the main data module's connection
// after a lost connection: through the embedded engine, and against a
// Firebird server that is stopped and started again.

#include "fixtures/PrivateServer.h"
#include "frame/uAppException.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFalha = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

void Configure(TSQLConnection &conexao, const QString &location, int &beforeConnects)
{
    conexao.Name = QStringLiteral("Conexao");
    conexao.VendorLib = QStringLiteral("fbclient.DLL");
    conexao.Params.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
    conexao.Params.setValue(QStringLiteral("Password"), QStringLiteral("qelt"));
    conexao.Params.setValue(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    conexao.Params.setValue(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
    // As the main data module does, the location is filled at every connect.
    conexao.BeforeConnect = [location, &beforeConnects](TSQLConnection &c) {
        ++beforeConnects;
        c.Params.setValue(QStringLiteral("Database"), location);
    };
}

QString Select(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery query;
    query.setSQLConnection(&conexao);
    query.SQL.setText(sql);
    query.Open();
    return query.Fields[0]->AsString();
}

TEST(Reconexao, LostConnectionMessageReopensTheMainConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString location = dir.filePath(QStringLiteral("RECONEXAO.FDB"));
    TSQLConnection::CreateDatabase(location, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));
    int beforeConnects = 0;
    TSQLConnection conexao;
    Configure(conexao, location, beforeConnects);
    conexao.Open();
    TComponentRegistration registration(QStringLiteral("dm"), QStringLiteral("Conexao"), &conexao);
    INSTALA_TRATADOR_EXCECAO();

    TDialogRecorder recorder;
    Application.HandleEvent(nullptr, [] { throw EFirebirdError(QStringLiteral("Unable to complete network request to host \"srv\".")); });
    EXPECT_EQ(recorder.texts(),
              QStringList{kFalha + QStringLiteral("Unable to complete network request to host \"srv\".")});
    EXPECT_EQ(beforeConnects, 2);
    EXPECT_TRUE(conexao.Connected());

    // Other errors leave the connection alone.
    Application.HandleEvent(nullptr, [] { throw EFirebirdError(QStringLiteral("lock time-out on wait transaction")); });
    EXPECT_EQ(beforeConnects, 2);
    conexao.Close();
}

QString ServerAddress()
{
    return qEnvironmentVariable("SIOPS_TEST_FB_SERVER");
}

TEST(Reconexao, ServerStoppedAndStartedAgain)
{
    if (ServerAddress().isEmpty())
        GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A server of its own, so that stopping it disturbs no other test.
    fixtures::PrivateServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QString location = server.location(dir.filePath(QStringLiteral("RERI2024.FDB")));
    TSQLConnection::CreateDatabase(location, QStringLiteral("ZMQXZUT4"), QStringLiteral("qelt"));

    int beforeConnects = 0;
    TSQLConnection conexao;
    Configure(conexao, location, beforeConnects);
    conexao.Open();
    TComponentRegistration registration(QStringLiteral("dm"), QStringLiteral("Conexao"), &conexao);
    INSTALA_TRATADOR_EXCECAO();
    TDialogRecorder recorder;

    // The server is down: the failure is shown, the reopen fails as well and
    // is shown once, with no further attempt.
    ASSERT_TRUE(server.stop()) << server.error().toStdString();
    Application.HandleEvent(nullptr, [&] { Select(conexao, QStringLiteral("SELECT 1 FROM RDB$DATABASE")); });
    ASSERT_EQ(recorder.Shown.size(), 2) << recorder.texts().join(u'|').toStdString();
    EXPECT_TRUE(recorder.Shown[0].Text.startsWith(kFalha + QStringLiteral("Unable to complete network request")))
        << recorder.Shown[0].Text.toStdString();
    EXPECT_TRUE(recorder.Shown[1].Text.startsWith(kFalha)) << recorder.Shown[1].Text.toStdString();
    EXPECT_EQ(recorder.Shown[0].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(beforeConnects, 2);
    EXPECT_FALSE(conexao.Connected());

    // The server is back when the next failure is handled: one box, and the
    // connection works again.
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    conexao.Open();
    ASSERT_TRUE(server.stop()) << server.error().toStdString();
    QString lost;
    try {
        Select(conexao, QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
    } catch (const EFirebirdError &e) {
        lost = e.Message();
    }
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    recorder.clear();
    Application.HandleEvent(nullptr, [&] { throw EFirebirdError(lost); });
    EXPECT_EQ(recorder.texts(), QStringList{kFalha + lost});
    EXPECT_EQ(beforeConnects, 4);
    EXPECT_TRUE(conexao.Connected());
    EXPECT_EQ(Select(conexao, QStringLiteral("SELECT 3 FROM RDB$DATABASE")), QStringLiteral("3"));

    conexao.Close();
}

} // namespace
