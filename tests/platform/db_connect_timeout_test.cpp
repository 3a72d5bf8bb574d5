// A server that takes the connection and never answers: the connect gives
// up after its bounded wait with the engine's error, instead of holding the
// program for minutes.

#include "db_firebird_support.h"

#include "fixtures/SilentServer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

class ConnectTimeout : public FirebirdDatabaseTest
{
};

TEST_F(ConnectTimeout, ConnectToASilentServerGivesUpAfterTheTimeout)
{
    fixtures::SilentServer servidor;
    ASSERT_TRUE(servidor.listening());

    auto c = Connect(servidor.host() + QStringLiteral(":/dados/RERI2024.FDB"), false);
    c->Params.setValue(QStringLiteral("ConnectTimeout"), QStringLiteral("2"));
    QElapsedTimer relogio;
    relogio.start();
    try {
        c->Open();
        FAIL() << "connected to a server that never answers";
    } catch (const EFirebirdError &e) {
        const qint64 ms = relogio.elapsed();
        EXPECT_GE(ms, 1500);
        EXPECT_LT(ms, 10000);
        // The client says so with its refused-connection error.
        EXPECT_TRUE(e.ErrorCodes().contains(335544421)) << e.Message().toStdString();
    }
    EXPECT_FALSE(c->Connected());
}
