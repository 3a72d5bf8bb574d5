// Statements run off the calling thread: an apply whose statements a runner
// hands to another thread, a runner that raises, and work whose statements
// wait on another connection's row locks, cancelled while the calling
// thread keeps processing its events.

#include "cds_database.h"

#include "platform/db/CancellableWork.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <exception>
#include <thread>

namespace {

void seed(TSQLConnection &c)
{
    c.ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (1, -1, '1.1', 'um', 10.00)");
    c.ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (2, -1, '1.2', 'dois', 20.00)");
    c.ExecuteDirect("INSERT INTO CONTA (PK_CONTA, DB, CODIGO, NOME, VALOR) VALUES (3, -1, '1.3', 'tres', 30.00)");
}

const char *kNomes = "SELECT NOME FROM CONTA ORDER BY PK_CONTA";

void Renomeia(TClientDataSet &cds, int conta, const QString &nome)
{
    ASSERT_TRUE(cds.Locate("PK_CONTA", conta));
    cds.Edit();
    cds.FieldByName("NOME")->setAsString(nome);
    cds.Post();
}

}  // namespace

class CancellableWork : public CdsDatabaseTest
{
};

TEST_F(CancellableWork, TheApplysStatementsGoThroughTheRunnerAndARaisingRunnerKeepsTheLog)
{
    seed(*conn);
    auto t = Open("SELECT PK_CONTA, NOME FROM CONTA ORDER BY PK_CONTA", upWhereKeyOnly);
    t->cds.FieldByName("PK_CONTA")->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    Renomeia(t->cds, 1, "um novo");
    Renomeia(t->cds, 2, "dois novo");

    // A runner that raises once the statements ran inside the caller's
    // transaction: nothing of the apply reaches the data set.
    TDBXTransaction *transacao = conn->BeginTransaction();
    EXPECT_THROW(t->cds.ApplyUpdates(-1,
                                     [](const std::function<void()> &statements) {
                                         statements();
                                         throw EAbort(QStringLiteral("interrompida"));
                                     }),
                 EAbort);
    conn->RollbackFreeAndNil(transacao);
    EXPECT_EQ(t->cds.ChangeCount(), 2);
    EXPECT_EQ(Rows(kNomes), (QStringList{"um", "dois", "tres"}));

    // The statements on a thread of their own, this one waiting; what they
    // raise comes back here, as it would without the thread, instead of
    // ending the test program.
    Qt::HANDLE fio = nullptr;
    EXPECT_EQ(t->cds.ApplyUpdates(-1,
                                  [&](const std::function<void()> &statements) {
                                      std::exception_ptr falha;
                                      std::thread([&] {
                                          fio = QThread::currentThreadId();
                                          try {
                                              statements();
                                          } catch (...) {
                                              falha = std::current_exception();
                                          }
                                      }).join();
                                      if (falha)
                                          std::rethrow_exception(falha);
                                  }),
              0);
    EXPECT_NE(fio, nullptr);
    EXPECT_NE(fio, QThread::currentThreadId());
    EXPECT_EQ(t->cds.ChangeCount(), 0);
    EXPECT_EQ(Rows(kNomes), (QStringList{"um novo", "dois novo", "tres"}));
}

// Work that goes on after a failed statement (as an apply of many rows
// does) and meets a lock at each: one cancel ends it within a fraction of
// the lock wait; the connection stays open and no cancel is left for its
// next statement.
TEST_F(CancellableWork, ACancelEndsEveryStatementWaitingOnALockAndLeavesTheConnectionUsable)
{
    seed(*conn);
    auto outra = Connect();
    TDBXTransaction *bloqueio = outra->BeginTransaction();
    outra->ExecuteDirect("UPDATE CONTA SET VALOR = 0");

    TCancellableWork trabalho([this] { return QList<TSQLConnection *>{conn.get()}; });
    TDBXTransaction *transacao = conn->BeginTransaction();
    QStringList falhas;
    QObject contexto;
    bool emAndamento = false;
    QElapsedTimer relogio;
    QTimer::singleShot(300, &contexto, [&] {
        emAndamento = trabalho.Running();
        relogio.start();
        trabalho.Cancel();
    });
    // Should the cancel not work, the locks go late: the test fails, not hangs.
    QTimer::singleShot(20000, &contexto, [&] {
        if (bloqueio)
            outra->RollbackFreeAndNil(bloqueio);
    });
    trabalho.Run([&] {
        for (int conta = 1; conta <= 3; ++conta) {
            try {
                conn->ExecuteDirect(QStringLiteral("UPDATE CONTA SET NOME = 'x' WHERE PK_CONTA = %1").arg(conta));
            } catch (const Exception &e) {
                falhas << e.Message();
            }
        }
    });
    const qint64 ate = relogio.elapsed();
    EXPECT_TRUE(emAndamento);
    EXPECT_TRUE(trabalho.Cancelled());
    EXPECT_FALSE(trabalho.Running());
    EXPECT_LT(ate, 2000);
    ASSERT_EQ(falhas.size(), 3) << falhas.join(u'|').toStdString();
    for (const QString &f : falhas)
        EXPECT_TRUE(f.contains(QStringLiteral("cancel"), Qt::CaseInsensitive)) << f.toStdString();
    EXPECT_TRUE(conn->Connected());

    conn->RollbackFreeAndNil(transacao);
    outra->RollbackFreeAndNil(bloqueio);
    conn->ExecuteDirect("UPDATE CONTA SET NOME = 'depois' WHERE PK_CONTA = 3");
    EXPECT_EQ(Rows(kNomes), (QStringList{"um", "dois", "depois"}));
    outra->Close();
}

// The work's own failure reaches the caller as it was raised.
TEST_F(CancellableWork, TheWorksFailureIsRaisedToTheCaller)
{
    TCancellableWork trabalho([this] { return QList<TSQLConnection *>{conn.get()}; });
    EXPECT_THROW(trabalho.Run([&] { conn->ExecuteDirect("SELECT * FROM NAO_EXISTE"); }), EFirebirdError);
    EXPECT_FALSE(trabalho.Cancelled());
    EXPECT_TRUE(conn->Connected());
}
