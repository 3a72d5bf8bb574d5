// A run cancelled while its statement waits on a server that stopped
// answering: the caller's thread keeps answering, the cancel ends the run
// within seconds and nothing reaches the output folder. Server mode: run
// when SIOPS_TEST_FB_SERVER names a server started by scripts/firebird-server.
#include "secoes_comum.h"

#include "engine/UdmGeraBimestralExecucao.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace secoes;

namespace {

// A loopback port nobody listens on now.
int PortaLivre()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    int porta = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&endereco), &tamanho) == 0)
        porta = ntohs(endereco.sin_port);
    if (fd >= 0)
        ::close(fd);
    return porta;
}

bool Servidor(const QString &acao, const QString &estado, int porta)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(SIOPS_SOURCE_DIR "/scripts/firebird-server"), {acao, estado, QString::number(porta)});
    if (!script.waitForFinished(60000)) {
        script.kill();
        script.waitForFinished();
        return false;
    }
    if (script.exitCode() != 0)
        ADD_FAILURE() << script.readAll().toStdString();
    return script.exitCode() == 0;
}

// A server of its own, so that pausing it disturbs no other test; it is
// resumed and stopped at the end whatever happens.
struct ServidorProprio
{
    QTemporaryDir pasta;
    int porta = PortaLivre();
    QString estado = pasta.filePath(QStringLiteral("servidor"));
    pid_t pid = 0;

    bool inicia()
    {
        if (porta == 0 || !Servidor(QStringLiteral("start"), estado, porta))
            return false;
        QFile arquivo(estado + QStringLiteral("/firebird.pid"));
        if (!arquivo.open(QIODevice::ReadOnly))
            return false;
        pid = pid_t(arquivo.readAll().trimmed().toInt());
        return pid > 0;
    }
    void pausa() { ::kill(pid, SIGSTOP); }
    void retoma() { ::kill(pid, SIGCONT); }
    ~ServidorProprio()
    {
        if (pid > 0)
            retoma();
        Servidor(QStringLiteral("stop"), estado, porta);
    }
};

// Pauses the server when the run reports its start, before its first statement.
class ObservadorQuePausa : public ObservadorGravador
{
public:
    explicit ObservadorQuePausa(ServidorProprio &servidor) : FServidor(servidor) {}
    void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override
    {
        if (!FPausado) {
            FPausado = true;
            FServidor.pausa();
        }
        ObservadorGravador::Progresso(barra, valor, passo, maximo);
    }

private:
    ServidorProprio &FServidor;
    bool FPausado = false;
};

} // namespace

TEST(CancelamentoGeracao, ACancelDuringAStalledStatementEndsTheRunWithinSecondsAndPublishesNothing)
{
    if (qEnvironmentVariable("SIOPS_TEST_FB_SERVER").isEmpty())
        GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceitaVazia);
    inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
    inst.releaseDatabases();
    ServidorProprio servidor;
    ASSERT_TRUE(servidor.inicia());

    QTemporaryDir pastaSaida;
    const QString saida = QDir(pastaSaida.path()).absolutePath() + QLatin1Char('/');
    const QString local = QStringLiteral("127.0.0.1/%1:").arg(servidor.porta) + inst.databasePath();
    GeracaoAmbiente ambiente(inst.programDir(), fixtures::openDatabase(local));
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
    QTimer::singleShot(30000, [&] { servidor.retoma(); });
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
    servidor.retoma();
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
