// Start-up failures of the current exercise's database: each box keeps the
// program's first line and says what was tried and why it failed, once, and
// the program ends with a failure status.

#include "frame/BaseDados.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "base/System_log.h"
#include "pcasp/dmPCASP.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <functional>
#include <memory>

namespace {

// Checks that a database that cannot be used at start-up leads to exactly one error box, the
// application ends with a non-zero exit code, and no exception reaches the application's handler.
// Each parameterized case first breaks the installation through its `prepara` function, which
// returns the expected text. Only then does `inicia` build the PCASP module and the main data
// module, so construction meets the broken state. The two standalone tests, a half-length database
// file and an immutable one, build the same objects themselves inside a block. Most cases share
// the "not found" heading held in `kNaoEncontrada`; a path that exists but is unusable gets its
// own heading.
const QString kNaoEncontrada =
    QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\r");

// A port on the loopback interface where nothing listens.
int portaFechada()
{
    // Listening without a port number lets the system choose a free one on loopback. Closing the
    // server before returning leaves that port with nothing listening on it.
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost);
    const int porta = servidor.serverPort();
    servidor.close();
    return porta;
}

// One failure scenario for the parameterized suite.
struct CasoFalha
{
    // Becomes the suffix of the generated test name through the name generator passed to the
    // instantiation, so it must be usable in a test name.
    const char *nome;
    // Breaks the installation; returns the box's expected text, or its
    // expected beginning when `inicio` is set (the rest is the engine's or
    // the system's own wording).
    std::function<QString(fixtures::Installation &)> prepara;
    // False means the whole box text must equal the returned string.
    bool inicio = false;
};

class FalhaInicio : public ::testing::TestWithParam<CasoFalha>
{
protected:
    // Members are built in declaration order, so `inst` already exists when `pastaDoPrograma`
    // receives it.
    FalhaInicio()
        : pastaDoPrograma(inst)
    {
        // Any exception that reaches the application is collected here, so the test can require
        // that the failure was shown as a box and not raised.
        app.OnException = [this](QObject *, const Exception &e) { erros << e.Message(); };
    }
    // The body runs before any member is destroyed. Resetting here removes both data modules while
    // `app`, `dialogs` and the installation they were built against still exist, and removes the
    // main module before the PCASP one.
    ~FalhaInicio() override
    {
        modulo.reset();
        modPCASP.reset();
    }

    // Must be called after `prepara`, so both constructors see the already broken installation;
    // the PCASP module is created first.
    void inicia()
    {
        modPCASP = std::make_unique<TdmPCASP>();
        modulo = std::make_unique<Tdm>(nullptr, app);
    }

    fixtures::Installation inst;
    fixtures::ProgramFolder pastaDoPrograma;
    TApplication app;
    // Its `Shown` list holds each box with its text, caption and icon, which is what the
    // assertions read.
    TDialogRecorder dialogs;
    QStringList erros;
    std::unique_ptr<TdmPCASP> modPCASP;
    std::unique_ptr<Tdm> modulo;
};

}  // namespace

TEST_P(FalhaInicio, OneBoxWithTheCauseAndThePathTried)
{
    // The installation is broken before any module exists.
    const QString esperado = GetParam().prepara(inst);
    inicia();

    // Exactly one box is required; on failure every text shown is printed, joined by '|'.
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    const TShownDialog &caixa = dialogs.Shown[0];
    // Prefix cases compare only the start, since the rest is the engine's or the system's own
    // wording.
    if (GetParam().inicio)
        EXPECT_TRUE(caixa.Text.startsWith(esperado)) << caixa.Text.toStdString() << "\n--- expected start:\n"
                                                     << esperado.toStdString();
    else
        EXPECT_EQ(caixa.Text, esperado);
    EXPECT_EQ(caixa.Caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(caixa.Icon, TMsgIcon::Error);
    // Termination plus a non-zero exit code means the program ends with a failure status, not a
    // normal exit.
    EXPECT_TRUE(app.Terminated());
    EXPECT_NE(app.ExitCode(), 0);
    // An empty list shows the error was reported only through the box.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dm->Conexao.Connected());
    EXPECT_EQ(dm->Cadcli, nullptr);
}

// The name lambda turns each case's `nome` into the test name, for example
// `Causas/FalhaInicio.IniAusente/...`.
INSTANTIATE_TEST_SUITE_P(
    Causas, FalhaInicio,
    ::testing::Values(
        CasoFalha{"IniAusente",
                  [](fixtures::Installation &inst) {
                      // With the settings file gone, the expected text names the folder that was
                      // searched.
                      EXPECT_TRUE(QFile::remove(inst.iniPath()));
                      // `chopped(1)` drops the last character of `programDir()`, so "/opt/reri/"
                      // is expected as "/opt/reri".
                      return kNaoEncontrada + QStringLiteral("Arquivo RERI.INI não encontrado em ")
                          + inst.programDir().chopped(1);
                  }},
        CasoFalha{"IniVazio",
                  [](fixtures::Installation &inst) {
                      // Opening with `Truncate` and closing straight away leaves a zero-byte file,
                      // so the `Ano` key in section `[RERI]` is missing.
                      QFile ini(inst.iniPath());
                      EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
                      ini.close();
                      return kNaoEncontrada
                          + QStringLiteral("Ano não informado em RERI.INI (seção [RERI], chave Ano): ") + inst.iniPath();
                  }},
        // There, but no settings file to read: named for what it is.
        CasoFalha{"IniLigadoADispositivo",
                  [](fixtures::Installation &inst) {
                      EXPECT_TRUE(QFile::remove(inst.iniPath()));
                      // A link to /dev/zero exists at the expected path but is not a regular file,
                      // and reading it would never reach an end.
                      EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), inst.iniPath()));
                      return kNaoEncontrada + QStringLiteral("Não foi possível ler o arquivo \"") + inst.iniPath()
                          + QStringLiteral("\": não é um arquivo comum");
                  }},
        CasoFalha{"IniGrandeDemais",
                  [](fixtures::Installation &inst) {
                      // `resize` works on the path without opening the file and grows it to
                      // 209,715,200 bytes.
                      QFile ini(inst.iniPath());
                      // Sparse: 200 MB without the disk.
                      EXPECT_TRUE(ini.resize(200LL * 1024 * 1024));
                      return kNaoEncontrada + QStringLiteral("Não foi possível ler o arquivo \"") + inst.iniPath()
                          + QStringLiteral("\": arquivo grande demais");
                  }},
        CasoFalha{"AnoQueNaoEAno",
                  [](fixtures::Installation &inst) {
                      // A non-numeric year is echoed back in the message as it was written.
                      inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"), QStringLiteral("abc"));
                      return kNaoEncontrada + QStringLiteral("Ano inválido em RERI.INI: abc");
                  }},
        CasoFalha{"AnoSemBase",
                  [](fixtures::Installation &inst) {
                      // A valid year with no database behind it: the year appears in both the
                      // folder and the file name, giving `dataDir()` + "ARQ2031/RERI2031.FDB".
                      inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"), QStringLiteral("2031"));
                      return kNaoEncontrada + QStringLiteral("Arquivo não encontrado: ") + inst.dataDir()
                          + QStringLiteral("ARQ2031/RERI2031.FDB");
                  }},
        CasoFalha{"BaseQueEPasta",
                  [](fixtures::Installation &inst) {
                      // A folder is created at the database file's path. The heading changes to
                      // "não pôde ser aberta" because the path exists.
                      inst.releaseDatabases();
                      EXPECT_TRUE(QFile::remove(inst.databasePath()));
                      EXPECT_TRUE(QDir().mkpath(inst.databasePath()));
                      return QStringLiteral("Base de Dados do sistema não pôde ser aberta !!! O Sistema será "
                                            "finalizado.\r\rO caminho ")
                          + inst.databasePath() + QStringLiteral(" é uma pasta, não o arquivo da base de dados.");
                  }},
        CasoFalha{"PastaDeDadosAusente",
                  [](fixtures::Installation &inst) {
                      // The folder does not exist under the installation root; the expected text
                      // quotes it and names the key it came from.
                      const QString pasta = inst.root() + QStringLiteral("naoexiste/RERI_8/");
                      inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Caminho_Base_Dados"), pasta);
                      return kNaoEncontrada + QStringLiteral("Pasta de dados não encontrada: ") + pasta
                          + QStringLiteral(" (chave Caminho_Base_Dados de RERI.INI)");
                  }},
        CasoFalha{"BibliotecaQueNaoCarrega",
                  [](fixtures::Installation &inst) {
                      // Only the start is compared, because the loader's own explanation may
                      // follow "Unable to load ...".
                      inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("DLL"),
                                       QStringLiteral("libfbclient-inexistente.so"));
                      return kNaoEncontrada
                          + QStringLiteral("Biblioteca do Firebird não carregada: libfbclient-inexistente.so (chave "
                                           "DLL de RERI.INI)\rMotivo: Unable to load libfbclient-inexistente.so");
                  },
                  true},
        CasoFalha{"ServidorQueNaoEscuta",
                  [](fixtures::Installation &inst) {
                      const QString servidor = QStringLiteral("127.0.0.1/%1").arg(portaFechada());
                      inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Servidor"), servidor);
                      // The data path is a server-side one, so the failure can only come from the
                      // connection.
                      inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Caminho_Base_Dados"),
                                       QStringLiteral("/dados/RERI_8/"));
                      return kNaoEncontrada + QStringLiteral("Não foi possível conectar ao servidor ") + servidor
                          + QStringLiteral(".\rBase: ") + servidor
                          + QStringLiteral(":/dados/RERI_8/ARQ2024/RERI2024.FDB\rMotivo: ");
                  },
                  true}),
    [](const auto &info) { return std::string(info.param.nome); });

// A damaged exercise database (a file cut short, as a full disk or an
// interrupted copy leaves it): one box with the engine's reason, then the
// program ends; nothing is built on a client row that could not be read.
TEST(FalhaInicioBase, TruncatedDatabaseGivesOneBoxWithTheEnginesReason)
{
    fixtures::Installation inst;
    inst.releaseDatabases();
    QFile arquivo(inst.databasePath());
    // Halving the size, for example from 1,048,576 to 524,288 bytes, leaves a file that the engine
    // opens but cannot fully read. `ASSERT` stops the test if the resize fails, since nothing
    // after it would mean anything.
    ASSERT_TRUE(arquivo.resize(arquivo.size() / 2));
    // The program folder is set up after the damage, so it points at the truncated file.
    const fixtures::ProgramFolder pastaDoPrograma(inst);
    TApplication app;
    QStringList erros;
    app.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
    TDialogRecorder dialogs;
    {
        TdmPCASP modPCASP;
        // All assertions stay inside this block so they inspect the module while it is still
        // alive.
        Tdm modulo(nullptr, app);
        ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        const QString esperado =
            QStringLiteral("Base de Dados do sistema não pôde ser aberta !!! O Sistema será finalizado.\r\rArquivo: ")
            + inst.databasePath() + QStringLiteral("\rMotivo: I/O error during \"read\" operation for file \"")
            + inst.databasePath() + QStringLiteral("\"");
        // Only the start is fixed here; the engine may add more detail before the Portuguese
        // advice checked next.
        EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(esperado)) << dialogs.Shown[0].Text.toStdString();
        // What happened and what to do, in Portuguese, after the engine's words.
        EXPECT_TRUE(dialogs.Shown[0].Text.endsWith(
            QStringLiteral("\r\rO arquivo do banco de dados ") + inst.databasePath()
            + QStringLiteral(" está danificado ou incompleto. Restaure uma cópia de segurança ou procure o suporte.")))
            << dialogs.Shown[0].Text.toStdString();
        EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(app.Terminated());
        EXPECT_NE(app.ExitCode(), 0);
        // No client object and no PCASP object are created after the failed read.
        EXPECT_EQ(modulo.Cadcli, nullptr);
        EXPECT_FALSE(modulo.PCASP_OBJ);
    }
}

// A database file that exists but cannot be written: the engine opens its
// databases for reading and writing, also to read, so the box says that
// instead of "not found". An immutable file refuses writing even to root.
TEST(FalhaInicioBase, DatabaseThatCannotBeWrittenSaysSo)
{
    fixtures::Installation inst;
    inst.releaseDatabases();
    const QString base = inst.databasePath();
    // A non-zero status from `chattr`, including failure to start it, skips the test instead of
    // failing it.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), base}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    const fixtures::ProgramFolder pastaDoPrograma(inst);
    TApplication app;
    TDialogRecorder dialogs;
    {
        TdmPCASP modPCASP;
        Tdm modulo(nullptr, app);
    }
    // Removing the immutable flag comes before the `ASSERT` below, because a failed `ASSERT`
    // returns early. An immutable file could not be deleted afterwards.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), base});

    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // The heading says the file cannot be written, not that it was not found, because the engine
    // needs write access even just to read.
    const QString esperado =
        QStringLiteral("Base de Dados do sistema não pode ser gravada !!! O Sistema será finalizado.\r\rO arquivo ")
        + base
        + QStringLiteral(" existe, mas não pode ser gravado por este usuário (o Firebird abre a base para leitura e "
                         "gravação, também para ler).\rMotivo: ");
    EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(esperado)) << dialogs.Shown[0].Text.toStdString();
    EXPECT_TRUE(app.Terminated());
    EXPECT_NE(app.ExitCode(), 0);
}
