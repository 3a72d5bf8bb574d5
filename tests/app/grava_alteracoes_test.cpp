// The save that the editing screens share, on a real exercise database:
// commit and rollback of the shared transaction, the reasons of failed rows,
// the outcome of a save with nothing pending, a handle left inactive by a
// closed connection, an exception in the middle of the save, and a save
// abandoned while it waits on another session's row locks.

#include "ProgramaFixture.h"
#include "fixtures/Databases.h"
#include "fixtures/Installation.h"
#include "fixtures/PrivateServer.h"
#include "fixtures/RowLock.h"
#include "frame/BaseDados.h"
#include "frame/GravaAlteracoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// PARAMSIOPS with two rows, edited through a client data set as a screen
// edits it; a test-only trigger refuses USA_FUNDO 'X'.
class GravaAlteracoesTest : public ::testing::Test
{
protected:
    GravaAlteracoesTest()
    {
        inst.exec(QStringLiteral(
            "INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, 2, 'S');"
            "INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (2, NULL, 'N');"
            "CREATE EXCEPTION E_GRAVACAO_TESTE 'Valor recusado pelo teste';"
            "SET TERM ^ ;"
            "CREATE TRIGGER PARAMSIOPS_TESTE FOR PARAMSIOPS ACTIVE BEFORE UPDATE POSITION 10 AS "
            "BEGIN IF (NEW.USA_FUNDO = 'X') THEN EXCEPTION E_GRAVACAO_TESTE; END^"
            "SET TERM ; ^"));
        abre(inst.connect());
    }
    ~GravaAlteracoesTest() override
    {
        if (TRANSACAO_GLOBAL) {
            delete TRANSACAO_GLOBAL;
            TRANSACAO_GLOBAL = nullptr;
        }
        cds.Close();
        conexao->Close();
    }

    // The data set over `c`, opened as a screen opens it.
    void abre(std::unique_ptr<TSQLConnection> c)
    {
        conexao = std::move(c);
        sql.setSQLConnection(conexao.get());
        dsp.DataSet = &sql;
        dsp.Options = poAllowCommandText;
        dsp.UpdateMode = upWhereKeyOnly;
        cds.SetProvider(&dsp);
        cds.CommandText = QStringLiteral("select * from PARAMSIOPS order by CODIGO");
        cds.Open();
    }

    void muda(int codigo, const char *usaFundo)
    {
        ASSERT_TRUE(cds.Locate(QStringLiteral("CODIGO"), codigo));
        cds.Edit();
        cds.FieldByName(QStringLiteral("USA_FUNDO"))->setAsString(QLatin1String(usaFundo));
    }
    // What was committed, read on a connection of its own (through the
    // server at `local` when there is one).
    QString gravado() const
    {
        const QString consulta = QStringLiteral("SELECT USA_FUNDO FROM PARAMSIOPS ORDER BY CODIGO");
        QStringList valores;
        if (local.isEmpty()) {
            for (const QVariantList &l : inst.select(consulta))
                valores << l.value(0).toString();
            return valores.join(QLatin1Char(','));
        }
        auto leitura = fixtures::openDatabase(local);
        TSQLQuery q;
        q.setSQLConnection(leitura.get());
        q.SQL.setText(consulta);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            valores << q.Fields[0]->AsString();
        q.Close();
        leitura->Close();
        return valores.join(QLatin1Char(','));
    }

    fixtures::Installation inst;
    QString local;
    std::unique_ptr<TSQLConnection> conexao;
    TSQLDataSet sql;
    TDataSetProvider dsp;
    TClientDataSet cds;
    TDialogRecorder dialogs;
    int erros = 0;
};

// The same rows through a Firebird server of the test's own, which a test
// may pause. Server mode: run when SIOPS_TEST_FB_SERVER names a server.
class GravaAlteracoesServidorTest : public GravaAlteracoesTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("SIOPS_TEST_FB_SERVER").isEmpty())
            GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
        cds.Close();
        conexao->Close();
        inst.releaseDatabases();
        ASSERT_TRUE(servidor.start()) << servidor.error().toStdString();
        local = servidor.location(inst.databasePath());
        abre(fixtures::openDatabase(local));
    }
    void TearDown() override
    {
        // Before the server goes.
        servidor.resume();
        cds.Close();
        conexao->Close();
    }

    fixtures::PrivateServer servidor;
};

} // namespace

TEST_F(GravaAlteracoesTest, NoErrorCommitsTheRowBeingEditedAndSaysSo)
{
    muda(1, "N");  // still being edited: the save posts it
    TOpcoesGravacao opcoes;
    opcoes.MensagemSucesso = QStringLiteral("Salvo com sucesso!");
    const TResultadoGravacao r = GravaAlteracoes(cds, *conexao, erros, opcoes);
    EXPECT_TRUE(r.Gravou);
    EXPECT_TRUE(r.Aplicou);
    EXPECT_EQ(erros, 0);
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_FALSE(conexao->InTransaction());
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(gravado(), QStringLiteral("N,N"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Salvo com sucesso!")});
}

TEST_F(GravaAlteracoesTest, AFailedRowRollsBackEveryRowAndTheReasonIsShown)
{
    muda(2, "S");
    cds.Post();
    muda(1, "X");
    const TResultadoGravacao r = GravaAlteracoes(cds, *conexao, erros);
    EXPECT_FALSE(r.Gravou);
    EXPECT_EQ(erros, 1);
    ASSERT_EQ(r.Motivos.size(), 1);
    EXPECT_TRUE(r.Motivos[0].contains(QStringLiteral("Valor recusado pelo teste"))) << r.Motivos[0].toStdString();
    EXPECT_EQ(gravado(), QStringLiteral("S,N")) << "the row that went through is rolled back too";
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_FALSE(conexao->InTransaction());
    EXPECT_EQ(cds.ChangeCount(), 2) << "both changes stay for another try";
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(dialogs.Shown[0].Text, QStringLiteral("Não foi possível gravar as alterações; nada foi gravado.\r")
                                         + r.Motivos[0]);

    // Corrected, the same save goes through.
    dialogs.clear();
    muda(1, "N");
    EXPECT_TRUE(GravaAlteracoes(cds, *conexao, erros).Gravou);
    EXPECT_EQ(gravado(), QStringLiteral("N,S"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(GravaAlteracoesTest, WithNothingPendingTheOutcomeOfTheLastSaveStands)
{
    // The screen's own handler drops the failed row, so nothing stays pending.
    int chamadas = 0;
    cds.OnReconcileError = [&](TClientDataSet &, EReconcileError &, TUpdateKind, TReconcileAction &acao) {
        ++chamadas;
        acao = raCancel;
    };
    TOpcoesGravacao silencioso;
    silencioso.MostraFalha = false;
    muda(1, "X");
    EXPECT_FALSE(GravaAlteracoes(cds, *conexao, erros, silencioso).Gravou);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(cds.ChangeCount(), 0);

    const TResultadoGravacao r = GravaAlteracoes(cds, *conexao, erros, silencioso);
    EXPECT_FALSE(r.Aplicou);
    EXPECT_FALSE(r.Gravou);
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    muda(2, "S");
    EXPECT_TRUE(GravaAlteracoes(cds, *conexao, erros, silencioso).Gravou);
    EXPECT_EQ(erros, 0);
    EXPECT_EQ(gravado(), QStringLiteral("S,S"));
}

TEST_F(GravaAlteracoesTest, AHandleLeftInactiveByAClosedConnectionIsReplaced)
{
    TRANSACAO_GLOBAL = conexao->BeginTransaction();
    conexao->Close();  // rolls back and leaves the handle inactive
    ASSERT_FALSE(TRANSACAO_GLOBAL->Active());
    muda(1, "N");
    EXPECT_TRUE(GravaAlteracoes(cds, *conexao, erros).Gravou);
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_EQ(gravado(), QStringLiteral("N,N"));
}

TEST_F(GravaAlteracoesTest, AnExceptionDuringTheSaveRollsTheTransactionBack)
{
    muda(1, "N");
    cds.Post();
    cds.SetProvider(nullptr);  // the apply cannot find its provider
    EXPECT_THROW(GravaAlteracoes(cds, *conexao, erros), EDatabaseError);
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_FALSE(conexao->InTransaction());
    EXPECT_EQ(gravado(), QStringLiteral("S,N"));
}

// Every row locked by another session: the abandoned save ends at once, not
// after one wait per row; no row is written, every change stays pending and
// the outcome of the last save stands. Once the locks go, the save works.
TEST_F(GravaAlteracoesTest, AnAbandonedSaveOfSeveralLockedRowsEndsAtOnceAndKeepsEveryChange)
{
    fixtures::RowLock outra(inst.connect(), QStringLiteral("UPDATE PARAMSIOPS SET CODIGO_EMPRESA = 5"));
    muda(1, "N");
    cds.Post();
    muda(2, "S");
    cds.Post();
    TGravacaoEmAndamento andamento;
    TOpcoesGravacao opcoes;
    opcoes.Andamento = &andamento;
    erros = 7;
    bool emAndamento = false;
    TResultadoGravacao r;
    const qint64 ate = DuranteAGravacao(
        outra,
        [&] {
            emAndamento = andamento.EmAndamento();
            dialogs.Answers = {mrYes};
            andamento.PerguntaAbandono();
        },
        [&] { r = GravaAlteracoes(cds, *conexao, erros, opcoes); });
    EXPECT_TRUE(emAndamento);
    EXPECT_FALSE(andamento.EmAndamento());
    EXPECT_GE(ate, 0);
    EXPECT_LT(ate, 3000);
    EXPECT_TRUE(r.Abandonada);
    EXPECT_FALSE(r.Gravou);
    EXPECT_EQ(erros, 7);
    EXPECT_EQ(cds.ChangeCount(), 2);
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_FALSE(conexao->InTransaction());
    EXPECT_EQ(dialogs.texts(), (QStringList{kPerguntaAbandono, kGravacaoAbandonada}));
    EXPECT_EQ(gravado(), QStringLiteral("S,N"));

    outra.rollback();
    dialogs.clear();
    r = GravaAlteracoes(cds, *conexao, erros, opcoes);
    EXPECT_TRUE(r.Gravou);
    EXPECT_FALSE(r.Abandonada);
    EXPECT_EQ(erros, 0);
    EXPECT_EQ(gravado(), QStringLiteral("N,S"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A save abandoned while its server has stopped answering: the cancel gets
// no answer, so the link is cut within seconds; nothing is written and the
// change stays. Once the server answers again the connection opens anew on
// the next save, which goes through.
TEST_F(GravaAlteracoesServidorTest, ASaveAbandonedOnAServerThatStoppedAnsweringEndsWithinSeconds)
{
    muda(1, "N");
    cds.Post();
    // The server stops answering just before the row's statement.
    dsp.BeforeUpdateRecord = [this](TDataSetProvider &, TDataSet &, TClientDataSet &, TUpdateKind, bool &) {
        servidor.pause();
    };
    TGravacaoEmAndamento andamento;
    TOpcoesGravacao opcoes;
    opcoes.Andamento = &andamento;
    QObject contexto;
    QElapsedTimer relogio;
    QTimer::singleShot(500, &contexto, [&] {
        relogio.start();
        dialogs.Answers = {mrYes};
        andamento.PerguntaAbandono();
    });
    // Should the cut not come, the server answers late: the test fails, not hangs.
    QTimer::singleShot(30000, &contexto, [&] { servidor.resume(); });
    const TResultadoGravacao r = GravaAlteracoes(cds, *conexao, erros, opcoes);
    const qint64 ate = relogio.isValid() ? relogio.elapsed() : -1;

    EXPECT_TRUE(r.Abandonada);
    EXPECT_FALSE(r.Gravou);
    EXPECT_GE(ate, 0);
    EXPECT_LT(ate, 10000);
    EXPECT_EQ(dialogs.texts(), (QStringList{kPerguntaAbandono, kGravacaoAbandonada}));
    EXPECT_EQ(cds.ChangeCount(), 1);
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
    EXPECT_FALSE(conexao->Connected()) << "the link that was cut is given up";

    servidor.resume();
    EXPECT_EQ(gravado(), QStringLiteral("S,N"));
    dsp.BeforeUpdateRecord = nullptr;
    dialogs.clear();
    const TResultadoGravacao depois = GravaAlteracoes(cds, *conexao, erros, opcoes);
    EXPECT_TRUE(depois.Gravou);
    EXPECT_EQ(gravado(), QStringLiteral("N,N"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}
