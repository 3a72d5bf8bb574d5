// Configuration-file locator and path resolver.
#include "base/System_log.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Creates any missing parent folders before writing the bytes as given.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// Gives an empty array when the file cannot be opened.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts calls to the handler-install hook during a test. SetUp sets it back to zero.
int g_instalacoes = 0;
void contaInstalacao() { ++g_instalacoes; }

// A program folder in a temporary folder, with the module texts pointed at
// it and the environment variables the locator reads under the test's control.
class Caminhos : public ::testing::Test
{
protected:
    // Gives each test a fresh program folder in the temporary folder and unsets APPDATA and
    // USERDOMAIN, so a per-user folder exists only when a test sets one. The hook and the FD
    // switch are also cleared; TearDown restores all of it.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        raiz = tmp.path() + "/";
        // setModulePath changes global module texts, so the value they had before the test is kept
        // for TearDown.
        salvo = CAMINHO_MODULO;
        appData = qgetenv("APPDATA");
        dominio = qgetenv("USERDOMAIN");
        qunsetenv("APPDATA");
        qunsetenv("USERDOMAIN");
        programa("SIOPS/SIOPS.EXE");
        g_instalacoes = 0;
        ganchoSalvo = g_InstalaTratadorExcecaoHook;
        g_InstalaTratadorExcecaoHook = nullptr;
        // A global switch that one test sets to FD. It is cleared on both ends so the setting
        // cannot leak into other tests.
        VAR_FUNCOES_FD.clear();
    }
    void TearDown() override
    {
        setModulePath(salvo);
        restaura("APPDATA", appData);
        restaura("USERDOMAIN", dominio);
        g_InstalaTratadorExcecaoHook = ganchoSalvo;
        VAR_FUNCOES_FD.clear();
    }
    // qgetenv gives a null array for an unset variable, so the variable is unset again rather than
    // set to empty.
    static void restaura(const char *nome, const QByteArray &valor)
    {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }
    void programa(const QString &relativo)
    {
        // Sets the module path and creates its folder, so PASTA_MODULO exists before an INI is
        // written there.
        setModulePath(raiz + relativo);
        QDir().mkpath(PASTA_MODULO);
    }
    void ini(const QByteArray &corpo, const QString &nome = "RERI.INI")
    {
        // Every INI written here starts with the [RERI] header, followed by the given lines.
        escreve(PASTA_MODULO + nome, "[RERI]\n" + corpo);
    }

    QTemporaryDir tmp;
    QString raiz;
    QString salvo;
    QByteArray appData, dominio;
    void (*ganchoSalvo)() = nullptr;
};

struct CasoCaminho
{
    const char *codigo;
    QString esperado;
};

}  // namespace

TEST_F(Caminhos, ModuleTextsComeFromTheExecutablePath)
{
    // The module texts are the full path, the file name, the folder with a trailing slash, and the
    // name without extension.
    programa("Sistemas/SIOPS_RERI8.EXE");
    EXPECT_EQ(CAMINHO_MODULO, raiz + "Sistemas/SIOPS_RERI8.EXE");
    EXPECT_EQ(NOME_MODULO, QStringLiteral("SIOPS_RERI8.EXE"));
    EXPECT_EQ(PASTA_MODULO, raiz + "Sistemas/");
    EXPECT_EQ(BASE_MODULO, QStringLiteral("SIOPS_RERI8"));
    EXPECT_TRUE(PASTA_TEMP.endsWith('/'));
    EXPECT_TRUE(PASTA_SISTEMA.endsWith('/'));
}

TEST_F(Caminhos, IniInTheProgramFolderWithoutTerminalServices)
{
    // TERMINAL_SERVICES=N keeps the program folder, and the APPDATA set below is neither used nor
    // created.
    ini("Ano=2024\nTERMINAL_SERVICES=N\n");
    qputenv("APPDATA", (raiz + "appdata").toUtf8());
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), PASTA_MODULO);
    EXPECT_FALSE(QDir(raiz + "appdata").exists());
}

TEST_F(Caminhos, TerminalServicesCopiesTheFileToThePerUserFolder)
{
    // The value " S " is trimmed and turns on the per-user copy.
    ini("Ano=2024\nTERMINAL_SERVICES= S \n");
    qputenv("APPDATA", (raiz + "appdata").toUtf8());
    const QString porUsuario = raiz + "appdata/Dororova/RERI_8/";
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), porUsuario);
    // The copy has the same bytes as the program folder's file.
    EXPECT_EQ(le(porUsuario + "RERI.INI"), le(PASTA_MODULO + "RERI.INI"));

    // A copy already there is used as it is, not copied again.
    escreve(porUsuario + "RERI.INI", "[RERI]\nAno=2030\n");
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), porUsuario);
    EXPECT_EQ(le(porUsuario + "RERI.INI"), QByteArray("[RERI]\nAno=2030\n"));
}

TEST_F(Caminhos, PerUserCopyFoundWithoutRegardToCase)
{
    // Only reri.ini exists in the program folder, and it is asked for as RERI.INI.
    ini("TERMINAL_SERVICES=S\n", "reri.ini");
    qputenv("APPDATA", (raiz + "appdata").toUtf8());
    const QString porUsuario = raiz + "appdata/Dororova/RERI_8/";
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), porUsuario);
    // The copy keeps the name found on disk, and a later request in another case still finds it.
    EXPECT_TRUE(QFile::exists(porUsuario + "reri.ini"));
    EXPECT_EQ(CAMINHO_INI("Reri.ini", false), porUsuario);
}

TEST_F(Caminhos, MakersDomainKeepsOneCopyPerInstallationFolder)
{
    // The installation folder has a space in its name.
    programa("Sistemas RERI/SIOPS/SIOPS.EXE");
    ini("TERMINAL_SERVICES=S\n");
    qputenv("APPDATA", (raiz + "appdata").toUtf8());
    qputenv("USERDOMAIN", " dororva ");
    // With this domain set, the per-user path gains a level named after the installation folder,
    // with the space turned into an underscore.
    const QString porUsuario = raiz + "appdata/Dororova/Sistemas_RERI/RERI_8/";
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), porUsuario);
    EXPECT_TRUE(QFile::exists(porUsuario + "RERI.INI"));
}

TEST_F(Caminhos, FallsBackToTheProgramFolderWhenTheCopyCannotBeMade)
{
    // Three ways the copy can fail. Each one gives the program folder instead of an error.
    ini("TERMINAL_SERVICES=S\n");
    // No per-user folder at all.
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), PASTA_MODULO);
    // A per-user folder that cannot be created (a file stands in its way).
    escreve(raiz + "bloqueio", "x");
    qputenv("APPDATA", (raiz + "bloqueio").toUtf8());
    EXPECT_EQ(CAMINHO_INI("RERI.INI", false), PASTA_MODULO);
    // The folder exists but the file to copy does not.
    qputenv("APPDATA", (raiz + "appdata").toUtf8());
    EXPECT_EQ(CAMINHO_INI("OUTRO.INI", false), PASTA_MODULO);
}

TEST_F(Caminhos, EveryCallInstallsTheExceptionHandlerExceptInTheServerProgram)
{
    ini("Ano=2024\n");
    // Each CAMINHO_INI and RETORNA_CAMINHO call installs the handler once: two plus one makes 3.
    g_InstalaTratadorExcecaoHook = &contaInstalacao;
    CAMINHO_INI("RERI.INI", false);
    CAMINHO_INI("RERI.INI", false);
    RETORNA_CAMINHO("B");
    EXPECT_EQ(g_instalacoes, 3);

    // Under the server program's name, no handler is installed, so the count stays at 3.
    programa("SIOPS/Reri_Servidor.exe");
    ini("Ano=2024\n");
    CAMINHO_INI("RERI.INI", false);
    EXPECT_EQ(g_instalacoes, 3);
}

TEST_F(Caminhos, ServerModeTable)
{
    const QString share = raiz + "share/reri_8/dados/";
    // SO_Servidor=WINDOWS makes every server-side path use backslashes, while the folders under
    // Diretorio_Servidor keep forward slashes.
    ini("Ano=2024\n"
        "Servidor=srvbd\n"
        "ServidorFOTOS=srvfotos\n"
        "SO_Servidor=WINDOWS\n"
        "Caminho_Base_Dados=C:\\Reri_8\\DADOS\\\n"
        "Caminho_Base_Fotos=C:\\RERI_8\\\n"
        "Diretorio_Servidor=" + share.toUtf8() + "\n");
    // D codes give folders under Diretorio_Servidor, B codes put the server name and a colon
    // before the database path, and BK codes drop the server. A subtracts and S adds a year, once
    // or by the digit given: DA3 gives 2024 - 3 = 2021. Codes ignore case, and unknown or empty
    // codes give an empty text.
    const CasoCaminho casos[] = {
        {"D", share + "ARQ2024/"},
        {"d", share + "ARQ2024/"},
        {"DF", share + "FOTOS/"},
        {"B", "srvbd:C:\\Reri_8\\DADOS\\ARQ2024\\"},
        {"BF", "srvfotos:C:\\RERI_8\\FOTOS\\VORNFOTOS.FDB"},
        {"DA", share + "ARQ2023/"},
        {"DA3", share + "ARQ2021/"},
        {"DS", share + "ARQ2025/"},
        {"BA", "srvbd:C:\\Reri_8\\DADOS\\ARQ2023\\"},
        {"BS", "srvbd:C:\\Reri_8\\DADOS\\ARQ2025\\"},
        {"bs2", "srvbd:C:\\Reri_8\\DADOS\\ARQ2026\\"},
        {"B2A", "srvbd:C:\\Reri_8\\DADOS\\ARQ2022\\"},
        {"B3AX", "srvbd:C:\\Reri_8\\DADOS\\ARQ2021\\"},
        {"B5A", "srvbd:C:\\Reri_8\\DADOS\\ARQ2019\\"},
        {"TD", raiz + "share/RERI_8/TABDEF/"},
        {"TB", "srvbd:C:\\RERI_8\\TABDEF\\"},
        {"BK", "C:\\Reri_8\\DADOS\\ARQ2024\\"},
        {"BKF", "C:\\RERI_8\\FOTOS\\VORNFOTOS.FDB"},
        {"BKA", "C:\\Reri_8\\DADOS\\ARQ2023\\"},
        {"BKT", "C:\\Reri_8\\DADOS\\ARQ2024\\TEMP\\"},
        {"BKAD", share + "ARQ2024/BCK/"},
        {"BKAB", "C:\\Reri_8\\DADOS\\ARQ2024/BCK/"},
        {"AP", share},
        {"TPD", share + "ARQ2024/TEMP/"},
        {"TPB", "C:\\Reri_8\\DADOS\\ARQ2024/TEMP/"},
        {"DE", share + "ARQ2024/EXPORTA/"},
        {"DI", share + "ARQ2024/IMPORTA/"},
        {"RTM", share + "RTM/"},
        {"EXE", raiz + "share/RERI_8/"},
        {"XYZ", ""},
        {"", ""},
    };
    for (const CasoCaminho &c : casos)
        EXPECT_EQ(RETORNA_CAMINHO(c.codigo), c.esperado) << c.codigo;

    // The codes that ensure a folder have created it.
    for (const QString &pasta : {raiz + "share/RERI_8/TABDEF", share + "ARQ2024/BCK", share + "ARQ2024/TEMP",
                                 share + "ARQ2024/EXPORTA", share + "ARQ2024/IMPORTA", share + "RTM"})
        EXPECT_TRUE(QFileInfo(pasta).isDir()) << pasta.toStdString();
    // No FOTOS folder appears under the year folder.
    EXPECT_FALSE(QFileInfo(share + "ARQ2024/FOTOS").exists());
}

TEST_F(Caminhos, ServerModeOnALinuxServer)
{
    const QString tabdef = raiz + "tab/Reri_8/sub/pasta";
    // SO_Servidor=LINUX keeps forward slashes. The photo file path loses its trailing space, and
    // TABDEF takes its own server and folder keys.
    ini("Ano=2024\n"
        "Servidor=10.0.0.5/3050\n"
        "ServidorFOTOS=fotos\n"
        "ServidorTABDEF=tabsrv\n"
        "SO_Servidor=LINUX\n"
        "Caminho_Base_Dados=/srv/reri_8/dados/\n"
        "Caminho_Base_Dados_TABDEF=/srv/tab/\n"
        "Caminho_Base_Fotos=/srv/fotos/Base.fdb \n"
        "Diretorio_Servidor=" + raiz.toUtf8() + "mnt/\n"
        "Diretorio_Servidor_TABDEF=" + tabdef.toUtf8() + "\n"
        "Diretorio_Servidor_FOTOS=" + raiz.toUtf8() + "fotos/\n");
    const CasoCaminho casos[] = {
        {"B", "10.0.0.5/3050:/srv/reri_8/dados/ARQ2024/"},
        {"BS2", "10.0.0.5/3050:/srv/reri_8/dados/ARQ2026/"},
        {"BF", "fotos:/srv/fotos/Base.fdb"},
        {"BKF", "/srv/fotos/Base.fdb"},
        {"DF", raiz + "fotos/FOTOS/"},
        {"TD", raiz + "tab/RERI_8/TABDEF/"},
        {"TB", "tabsrv:/srv/tab/TABDEF/"},
        {"EXE", raiz + "mnt/"},
    };
    for (const CasoCaminho &c : casos)
        EXPECT_EQ(RETORNA_CAMINHO(c.codigo), c.esperado) << c.codigo;
    // The TABDEF folder is cut at Reri_8 (matched without regard to case), written as RERI_8, and
    // created.
    EXPECT_TRUE(QFileInfo(raiz + "tab/RERI_8/TABDEF").isDir());
}

TEST_F(Caminhos, ServerSeparatorFollowsTheServerSystem)
{
    ini("Ano=2024\nServidor=s\nCaminho_Base_Dados=/d/\n");
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("s:/d/ARQ2024/"));  // this program's system by default
    ini("Ano=2024\nServidor=s\nCaminho_Base_Dados=/d/\nSO_Servidor=linux\n");
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("s:/d/ARQ2024\\"));  // only "LINUX" exactly
}

TEST_F(Caminhos, LocalModeTable)
{
    const QString dados = raiz + "local/RERI_8/DADOS/";
    const QString tabdef = raiz + "local/RERI_8/TABDEF/";
    // An empty Servidor selects local mode, in which every path is under Caminho_Base_Dados.
    ini("Ano=2024\nServidor=\nCaminho_Base_Dados=" + dados.toUtf8() + "\n");
    // The data codes share the local year folder. The photo codes, the K codes other than BK, BKAD
    // and BKAB, and unknown codes all fall back to TABDEF beside DADOS.
    const CasoCaminho casos[] = {
        {"B", dados + "ARQ2024/"},
        {"D", dados + "ARQ2024/"},
        {"BK", dados + "ARQ2024/"},
        {"BA", dados + "ARQ2023/"},
        {"DA2", dados + "ARQ2022/"},
        {"BS", dados + "ARQ2025/"},
        {"DS", dados + "ARQ2025/"},
        {"BS2", dados + "ARQ2026/"},
        {"B2A", dados + "ARQ2022/"},
        {"B4A", dados + "ARQ2020/"},
        {"AP", dados},
        {"BKAD", dados + "ARQ2024/BCK/"},
        {"BKAB", dados + "ARQ2024/BCK/"},
        {"TPB", dados + "ARQ2024/TEMP/"},
        {"TPD", dados + "ARQ2024/TEMP/"},
        {"DE", dados + "ARQ2024/EXPORTA/"},
        {"DI", dados + "ARQ2024/IMPORTA/"},
        {"RTM", dados + "RTM/"},
        {"EXE", raiz + "local/RERI_8/"},
        {"TD", tabdef},
        {"TB", tabdef},
        {"DF", tabdef},
        {"BF", tabdef},
        {"BKF", tabdef},
        {"BKA", tabdef},
        {"BKT", tabdef},
        {"B5A", tabdef},
        {"XYZ", tabdef},
    };
    for (const CasoCaminho &c : casos)
        EXPECT_EQ(RETORNA_CAMINHO(c.codigo), c.esperado) << c.codigo;
    EXPECT_TRUE(QFileInfo(dados + "ARQ2024/BCK").isDir());
    EXPECT_TRUE(QFileInfo(dados + "RTM").isDir());
    // The table-definition folder is only named, not created.
    EXPECT_FALSE(QFileInfo(tabdef).exists());
}

TEST_F(Caminhos, LocalModeWithoutRERI8RootUsesTheWholeFolder)
{
    // A Caminho_Base_Dados without a trailing slash and without RERI_8.
    ini("Ano=2024\nCaminho_Base_Dados=" + raiz.toUtf8() + "dados\n");
    // B appends the year folder directly, with no separator added, while TD and EXE work from the
    // whole folder.
    EXPECT_EQ(RETORNA_CAMINHO("B"), raiz + "dadosARQ2024/");
    EXPECT_EQ(RETORNA_CAMINHO("TD"), raiz + "dados/TABDEF/");
    EXPECT_EQ(RETORNA_CAMINHO("EXE"), raiz + "dados/");
}

TEST_F(Caminhos, FdSwitchIgnoresTheServerName)
{
    ini("Ano=2024\nServidor=srv\nCaminho_Base_Dados=/d/RERI_8/\n");
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("srv:/d/RERI_8/ARQ2024/"));
    // With the switch set to FD, the server name and colon are dropped from the B and TB paths.
    VAR_FUNCOES_FD = "FD";
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("/d/RERI_8/ARQ2024/"));
    EXPECT_EQ(RETORNA_CAMINHO("TB"), QStringLiteral("/d/RERI_8/TABDEF/"));
}

TEST_F(Caminhos, YearArithmeticNeedsANumericYear)
{
    // A year that is not a number is still inserted as text by B.
    ini("Ano=dois mil\nCaminho_Base_Dados=/d/\n");
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("/d/ARQdois mil/"));
    // Any code that adds or subtracts years throws EConvertError.
    EXPECT_THROW(RETORNA_CAMINHO("BS"), EConvertError);
    EXPECT_THROW(RETORNA_CAMINHO("DA"), EConvertError);
    ini("Ano=2024\nCaminho_Base_Dados=/d/\n");
    // DAX throws even with a numeric year.
    EXPECT_THROW(RETORNA_CAMINHO("DAX"), EConvertError);
}

TEST_F(Caminhos, MissingYearGivesAnEmptyYearText)
{
    // Without an Ano key, the year text is empty, which gives ARQ/.
    ini("Caminho_Base_Dados=/d/\n");
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("/d/ARQ/"));
}

TEST_F(Caminhos, FolderThatCannotBeCreatedRaises)
{
    // A plain file stands where the folder would go, so the export folder cannot be made.
    escreve(raiz + "arquivo", "x");
    ini("Ano=2024\nCaminho_Base_Dados=" + raiz.toUtf8() + "arquivo/\n");
    try {
        RETORNA_CAMINHO("DE");
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The message holds the full folder path that could not be created.
        EXPECT_EQ(e.Message(), "Não é possível criar o diretório: " + raiz + "arquivo/ARQ2024/EXPORTA/");
    }
}

TEST_F(Caminhos, ReadsThePerUserCopy)
{
    // With TERMINAL_SERVICES=S and a per-user copy present, the year and data path are read from
    // the copy, not from the program folder's file.
    ini("Ano=2024\nTERMINAL_SERVICES=S\nCaminho_Base_Dados=/programa/\n");
    qputenv("APPDATA", (raiz + "appdata").toUtf8());
    escreve(raiz + "appdata/Dororova/RERI_8/RERI.INI", "[RERI]\nAno=2031\nCaminho_Base_Dados=/usuario/\n");
    EXPECT_EQ(RETORNA_CAMINHO("B"), QStringLiteral("/usuario/ARQ2031/"));
}

TEST(Funcoes, SmallPathHelpers)
{
    // WithTrailingBackslash leaves an empty text empty and adds a forward slash only when one is
    // missing.
    EXPECT_EQ(WithTrailingBackslash(QString()), QString());
    EXPECT_EQ(WithTrailingBackslash("/a"), QStringLiteral("/a/"));
    EXPECT_EQ(WithTrailingBackslash("/a/"), QStringLiteral("/a/"));
    QTemporaryDir tmp;
    EXPECT_TRUE(FolderExists(tmp.path()));
    EXPECT_FALSE(FolderExists(tmp.path() + "/nada"));
    // FolderExists answers false for an empty path.
    EXPECT_FALSE(FolderExists(QString()));
    qputenv("SIOPS_TESTE_VARIAVEL", "valor");
    EXPECT_EQ(LE_VARIAVEL_AMBIENTE("SIOPS_TESTE_VARIAVEL"), QStringLiteral("valor"));
    qunsetenv("SIOPS_TESTE_VARIAVEL");
    // An unset variable reads as an empty text.
    EXPECT_EQ(LE_VARIAVEL_AMBIENTE("SIOPS_TESTE_VARIAVEL"), QString());
}
