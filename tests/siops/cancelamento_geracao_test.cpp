// A run cancelled while its statement waits on a server that stopped
// answering: the caller's thread keeps answering, the cancel ends the run
// within seconds and nothing reaches the output folder. Server mode: run
// when SIOPS_TEST_FB_SERVER names a server started by scripts/firebird-server.
#include "secoes_comum.h"

#include "engine/UdmGeraBimestralExecucao.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace secoes;

namespace {

// Pauses the server when the run reports its start, before its first statement.
class ObservadorQuePausa : public ObservadorGravador
{
public:
    explicit ObservadorQuePausa(fixtures::PrivateServer &servidor) : FServidor(servidor) {}
    void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override
    {
        if (!FPausado) {
            FPausado = true;
            FServidor.pause();
        }
        ObservadorGravador::Progresso(barra, valor, passo, maximo);
    }

private:
    fixtures::PrivateServer &FServidor;
    bool FPausado = false;
};

} // namespace

TEST(CancelamentoGeracao, ACancelDuringAStalledStatementEndsTheRunWithinSecondsAndPublishesNothing)
{
    if (qEnvironmentVariable("SIOPS_TEST_FB_SERVER").isEmpty())
        GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
    GeracaoServidorProprio instalacao;
    ASSERT_TRUE(instalacao.inicia()) << instalacao.servidor.error().toStdString();
    fixtures::PrivateServer &servidor = instalacao.servidor;
    const QString &saida = instalacao.saida;
    GeracaoAmbiente &ambiente = *instalacao.ambiente;
    TDialogRecorder dialogs;
    TdmGeraBimestral g(ambiente.conexaoAtual());
    ObservadorQuePausa observador(servidor);
    TExecucaoGeracao execucao(g, ambiente.entrada(QStringLiteral("1º_Bimestre_"), saida, QStringLiteral("01.01.2024"),
                                                  QStringLiteral("29.02.2024")),
                              &observador);

    // The user asks to cancel while the statement waits; should the cancel
    // not end it, the server is resumed late so that the test fails rather
    // than hangs.
    bool respondeu = false;
    QTimer::singleShot(500, [&] {
        respondeu = true;
        execucao.Cancela();
    });
    QTimer::singleShot(30000, [&] { servidor.resume(); });
    QElapsedTimer relogio;
    relogio.start();
    bool cancelada = false;
    try {
        execucao.Executa();
    } catch (const EGeracaoCancelada &) {
        cancelada = true;
    }
    const qint64 decorrido = relogio.elapsed();

    EXPECT_TRUE(respondeu);
    EXPECT_TRUE(cancelada);
    EXPECT_LT(decorrido, 15000);
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).join(u'|').toStdString();
    EXPECT_FALSE(observador.arquivos.contains(QStringLiteral("dados")));
    // The link that was cut is given up; the connection opens again on its
    // next use once the server answers.
    EXPECT_FALSE(ambiente.conexaoAtual().Connected());
    servidor.resume();
    ambiente.conexaoAtual().Open();
    TSQLQuery consulta;
    consulta.setSQLConnection(&ambiente.conexaoAtual());
    consulta.SQL.setText(QStringLiteral("SELECT MEXER FROM CADCLI"));
    consulta.Open();
    EXPECT_EQ(consulta.Fields[0]->AsInteger(), 2024);
}

TEST(CancelamentoGeracao, ACancelledRunOnTheEmbeddedEngineLeavesTheConnectionUsable)
{
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceitaVazia);
    inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
    GeracaoAmbiente ambiente(inst.programDir(), inst.connect());
    QTemporaryDir pastaSaida;
    const QString saida = QDir(pastaSaida.path()).absolutePath() + QLatin1Char('/');
    TDialogRecorder dialogs;
    TdmGeraBimestral g(ambiente.conexaoAtual());

    // Cancelled at the run's first event.
    struct : ObservadorGravador
    {
        TExecucaoGeracao *execucao = nullptr;
        void DadosCarregados() override
        {
            ObservadorGravador::DadosCarregados();
            execucao->Cancela();
        }
    } observador;
    TExecucaoGeracao execucao(g, ambiente.entrada(QStringLiteral("1º_Bimestre_"), saida, QStringLiteral("01.01.2024"),
                                                  QStringLiteral("29.02.2024")),
                              &observador);
    observador.execucao = &execucao;
    EXPECT_THROW(execucao.Executa(), EGeracaoCancelada);
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // No cancel is left over for the next statements: a whole run follows.
    TExecucaoGeracao seguinte(g, ambiente.entrada(QStringLiteral("1º_Bimestre_"), saida, QStringLiteral("01.01.2024"),
                                                  QStringLiteral("29.02.2024")),
                              nullptr);
    seguinte.Executa();
    EXPECT_TRUE(QFile::exists(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")));
    EXPECT_TRUE(ambiente.conexaoAtual().Connected());
}
