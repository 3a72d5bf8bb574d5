// The save that the editing screens share, on a real exercise database:
// commit and rollback of the shared transaction, the reasons of failed rows,
// the outcome of a save with nothing pending, a handle left inactive by a
// closed connection, an exception in the middle of the save, and a save
// abandoned while it waits on another session's row locks.

#include "ProgramaFixture.h"
#include "fixtures/Installation.h"
#include "fixtures/RowLock.h"
#include "frame/BaseDados.h"
#include "frame/GravaAlteracoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"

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
        conexao = inst.connect();
        sql.setSQLConnection(conexao.get());
        dsp.DataSet = &sql;
        dsp.Options = poAllowCommandText;
        dsp.UpdateMode = upWhereKeyOnly;
        cds.SetProvider(&dsp);
        cds.CommandText = QStringLiteral("select * from PARAMSIOPS order by CODIGO");
        cds.Open();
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

    void muda(int codigo, const char *usaFundo)
    {
        ASSERT_TRUE(cds.Locate(QStringLiteral("CODIGO"), codigo));
        cds.Edit();
        cds.FieldByName(QStringLiteral("USA_FUNDO"))->setAsString(QLatin1String(usaFundo));
    }
    QString gravado() const
    {
        QStringList valores;
        for (const QVariantList &l : inst.select(QStringLiteral("SELECT USA_FUNDO FROM PARAMSIOPS ORDER BY CODIGO")))
            valores << l.value(0).toString();
        return valores.join(QLatin1Char(','));
    }

    fixtures::Installation inst;
    std::unique_ptr<TSQLConnection> conexao;
    TSQLDataSet sql;
    TDataSetProvider dsp;
    TClientDataSet cds;
    TDialogRecorder dialogs;
    int erros = 0;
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
