// Start-up of the main data module against fixture installations: the
// three connections with their before-connect handlers, the rules objects,
// the current entity, the settings lookup and the registry object.

#include "frame/BaseDados.h"

#include "fixtures/Demo.h"
#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "fontes/VerificacoesCadastro.h"
#include "base/System_log.h"
#include "base/classe.cadcli.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace {

// Checks how the main data module Tdm and the chart-of-accounts module TdmPCASP start up on a
// fixture installation, and how each kind of failure stops that start-up. Each test first changes
// the installation: it removes a database or an INI key, edits CADCLI or CONFIG_RERI rows, or
// names another client library. It then calls inicia, which builds TdmPCASP before Tdm, and checks
// the results. Failures are seen only through the recorded dialogs, the application's Terminated
// flag and exit code, and the erros list filled by OnException. The global dm, dmPCASP and
// currentCadCli are compared against the objects the fixture owns.
const QString kCaption = QStringLiteral("Erro na Base de Dados");
// Lead sentence of the box about the main database; the failing cases add two CR characters and
// then the specific reason: a file path, a missing INI key or the client library.
const QString kBaseNaoEncontrada = QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
// Full text expected when the reference file is absent; unlike kBaseNaoEncontrada, nothing is
// appended after it.
const QString kPcaspNaoEncontrado =
    QStringLiteral("Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta TABDEF!!! O Sistema será finalizado.");

// An installation, the program's folder pointed at it, its own application
// object (termination requests and unhandled errors stay in the test) and
// every dialog recorded.
class DmTest : public ::testing::Test
{
protected:
    // Year and state choose the fixture installation; every test here uses the defaults, and the
    // checks on Exercicio, Estado and UFPlano rely on 2024 and ES. pastaDoPrograma can take inst
    // because inst is declared first and so is built first.
    explicit DmTest(int year = 2024, const QString &state = QStringLiteral("ES"))
        : inst(year, state)
        , pastaDoPrograma(inst)
    {
        // Errors that reach the application are collected as messages instead of escaping; most
        // tests expect erros to stay empty, so a failure reported here rather than in a dialog is
        // caught.
        app.OnException = [this](QObject *, const Exception &e) { erros << e.Message(); };
    }

    // Destroys Tdm first and then TdmPCASP, the reverse of inicia; the destructor body runs before
    // app, dialogs and inst are destroyed, so both modules still have them during their own
    // shutdown.
    ~DmTest() override
    {
        modulo.reset();
        modPCASP.reset();
    }

    // Builds the modules in the order the program does; building Tdm runs the whole start-up, so
    // dialogs, connections and globals can be checked as soon as this returns.
    void inicia()
    {
        modPCASP = std::make_unique<TdmPCASP>();
        modulo = std::make_unique<Tdm>(nullptr, app);
    }

    // Texts of every recorded box in the order shown; used for whole-list comparisons and for
    // failure output.
    QStringList dialogos() const { return dialogs.texts(); }

    fixtures::Installation inst;
    fixtures::ProgramFolder pastaDoPrograma;
    // Passed to Tdm; its Terminated and ExitCode show whether start-up asked the program to end.
    TApplication app;
    // Records each message box instead of showing it, for as long as the fixture lives.
    TDialogRecorder dialogs;
    QStringList erros;
    std::unique_ptr<TdmPCASP> modPCASP;
    std::unique_ptr<Tdm> modulo;
};

}  // namespace

// On a complete installation start-up shows nothing and opens the main and reference connections.
// Both globals point at the owned modules, and one CadCli is shared by both modules. Destroying
// Tdm clears the globals again.
TEST_F(DmTest, StartsOnACompleteInstallation)
{
    inicia();

    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(app.Terminated());
    EXPECT_EQ(dm, modulo.get());
    EXPECT_EQ(dmPCASP, modPCASP.get());

    EXPECT_TRUE(dm->Conexao.Connected());
    EXPECT_TRUE(dm->ConexaoPCASP.Connected());
    // ConexaoSeg is left closed at start-up and is opened only on demand, as NextYearDatabase
    // shows.
    EXPECT_FALSE(dm->ConexaoSeg.Connected());
    EXPECT_EQ(dm->Conexao.Params.Values(QStringLiteral("DataBase")), inst.databasePath());
    EXPECT_EQ(dm->Conexao.VendorLib, QStringLiteral("fbclient.dll"));
    EXPECT_EQ(dm->ConexaoPCASP.Params.Values(QStringLiteral("DataBase")), inst.referencePath());
    EXPECT_EQ(dm->ConexaoPCASP.Params.Values(QStringLiteral("ServerCharSet")), QStringLiteral("WIN1252"));
    EXPECT_TRUE(dm->qrCliente.Active());

    // Two rules objects of the entity's state (ES uses the standard chart).
    ASSERT_TRUE(dm->PCASP_OBJ);
    ASSERT_TRUE(dmPCASP->PCASP_OBJ);
    // Each module holds its own rules object; the two are distinct instances.
    EXPECT_NE(dm->PCASP_OBJ.get(), dmPCASP->PCASP_OBJ.get());
    EXPECT_TRUE(dmPCASP->PCASP_OBJ->UtilizaPlanoPadrao());
    // On this installation the chart in use reports SP as its state, not the entity's ES.
    EXPECT_EQ(dm->PCASP_OBJ->UFPlano(), QStringLiteral("SP"));

    ASSERT_NE(dm->Cadcli, nullptr);
    EXPECT_EQ(currentCadCli(), dm->Cadcli);
    EXPECT_EQ(dm->Cadcli->Exercicio(), QStringLiteral("2024"));
    EXPECT_EQ(dmPCASP->_CadCli(), dm->Cadcli);
    // The chart-of-accounts data module reads through this one.
    ASSERT_NE(dmPCASP->Principal(), nullptr);
    EXPECT_EQ(&dmPCASP->Principal()->Conexao(), &dm->Conexao);
    EXPECT_EQ(&dmPCASP->Principal()->ConexaoPCASP(), &dm->ConexaoPCASP);
    EXPECT_EQ(&dmPCASP->Principal()->qrCliente(), &dm->qrCliente);
    // Start-up sets no STN screen filter.
    EXPECT_EQ(dm->FILTRO_TELA_STN, QString());

    // The module's connections are known by name to the exception handler's reconnect.
    EXPECT_EQ(app.FindConnection(QStringLiteral("dm"), QStringLiteral("Conexao")), &dm->Conexao);

    // Destruction closes the exercise connections and forgets the module.
    TSQLConnection *conexao = &dm->Conexao;
    // The pointer is kept only to show the connection was open before destruction; it is not used
    // after the reset.
    EXPECT_TRUE(conexao->Connected());
    modulo.reset();
    // Destroying Tdm resets both the global dm and the current CadCli, so code that runs after
    // shutdown sees null.
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(currentCadCli(), nullptr);
}

// With the 2024 exercise database removed, start-up shows one box with the file path and ends with
// a nonzero exit code. It stops before any connection, rules object or CadCli is set up.
TEST_F(DmTest, MissingCurrentDatabaseShowsOneMessageAndEndsTheProgram)
{
    inst.removeDatabase(2024);
    inicia();

    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    // Layout of the message: the lead sentence, two CR characters, then the reason and the full
    // path of the file it looked for.
    EXPECT_EQ(dialogs.Shown[0].Text,
              kBaseNaoEncontrada + QStringLiteral("\r\rArquivo não encontrado: ") + inst.databasePath());
    EXPECT_EQ(dialogs.Shown[0].Caption, kCaption);
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(app.Terminated());
    EXPECT_NE(app.ExitCode(), 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();

    // Nothing was connected or created after the failure.
    EXPECT_FALSE(dm->Conexao.Connected());
    EXPECT_FALSE(dm->PCASP_OBJ);
    EXPECT_FALSE(dmPCASP->PCASP_OBJ);
    EXPECT_EQ(dm->Cadcli, nullptr);

    // Later users of the connection while the program ends get no further box.
    EXPECT_THROW(dm->Conexao.Open(), EAbort);
    EXPECT_EQ(dialogs.Shown.size(), 1);
}

// With the Ano key gone no database path can be built, so the message names the INI section, the
// key and the INI file's path instead.
TEST_F(DmTest, MissingYearKeyIsNamedInsteadOfAFileWithoutYear)
{
    inst.removeIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"));
    inicia();
    EXPECT_EQ(dialogos(), QStringList{kBaseNaoEncontrada
                                      + QStringLiteral("\r\rAno não informado em RERI.INI (seção [RERI], chave Ano): ")
                                      + inst.iniPath()});
    EXPECT_TRUE(app.Terminated());
}

// The main connection is already open when the reference check fails, so Conexao stays connected
// while ConexaoPCASP, the rules and CadCli are left unset.
TEST_F(DmTest, MissingReferenceDatabaseShowsOneMessageAndEndsTheProgram)
{
    inst.removeReferenceDatabase();
    inicia();

    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Shown[0].Text, kPcaspNaoEncontrado);
    EXPECT_EQ(dialogs.Shown[0].Caption, kCaption);
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();

    // Shows the order of start-up: the main connection first, then the reference database, then
    // the rules and CadCli.
    EXPECT_TRUE(dm->Conexao.Connected());
    EXPECT_FALSE(dm->ConexaoPCASP.Connected());
    EXPECT_FALSE(dm->PCASP_OBJ);
    EXPECT_EQ(dm->Cadcli, nullptr);
}

// A reference database that is there but does not open (cut short by a
// full disk or an interrupted copy) is named as such, not as missing.
TEST_F(DmTest, ReferenceDatabaseCutShortIsNotCalledMissing)
{
    // Releases the fixture's hold on the database files so the reference file can be cut to half
    // its size; the file then exists but fails to read.
    inst.releaseDatabases();
    QFile arquivo(inst.referencePath());
    ASSERT_TRUE(arquivo.resize(arquivo.size() / 2));
    inicia();

    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    const QString esperado = QStringLiteral("Base de Dados do PCASP (TCE_PCASP.FDB) existe na pasta TABDEF, mas não "
                                            "pôde ser aberta!!! O Sistema será finalizado.\r\rArquivo: ")
        + inst.referencePath() + QStringLiteral("\rMotivo: I/O error during \"read\" operation for file \"")
        + inst.referencePath();
    // Only the start is compared, because the server's error text goes on after the path.
    EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(esperado)) << dialogs.Shown[0].Text.toStdString();
    EXPECT_EQ(dialogs.Shown[0].Caption, kCaption);
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dm->ConexaoPCASP.Connected());
}

// An unloadable library named in the DLL key of RERI.INI is reported at start-up under the
// main-database lead sentence, with the library's name after it.
TEST_F(DmTest, ClientLibraryThatCannotBeLoaded)
{
    // At start-up the database test of the current connection fails first.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("DLL"), QStringLiteral("libfbclient-inexistente.so"));
    inicia();
    ASSERT_EQ(dialogos().size(), 1);
    EXPECT_TRUE(dialogos()[0].startsWith(kBaseNaoEncontrada + QStringLiteral("\r\rBiblioteca do Firebird não carregada: "
                                                                             "libfbclient-inexistente.so")))
        << dialogos()[0].toStdString();
    EXPECT_TRUE(app.Terminated());
}

// After a good start the library is lost. Reopening the reference connection shows the DLL box
// once, ends the program and aborts the open with EAbort.
TEST_F(DmTest, ClientLibraryLostBeforeTheReferenceConnection)
{
    inicia();
    ASSERT_TRUE(dialogos().isEmpty());
    // Closed so that the next Open runs the before-connect check again, with the changed INI
    // value.
    dm->ConexaoPCASP.Close();

    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("DLL"), QStringLiteral("libfbclient-inexistente.so"));
    EXPECT_THROW(dm->ConexaoPCASP.Open(), EAbort);
    EXPECT_FALSE(dm->ConexaoPCASP.Connected());
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0].Text,
              QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                             "(dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                             "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    EXPECT_EQ(dialogs.Shown[0].Caption, kCaption);
    EXPECT_TRUE(app.Terminated());
}

// ConexaoSeg connects on demand. A missing file aborts the open with no message and without ending
// the program. Once a 2025 database exists the same query opens and reads its row.
TEST_F(DmTest, NextYearDatabase)
{
    inicia();

    // Missing: the connect aborts silently and the connection stays closed.
    TSQLQuery consulta;
    consulta.setSQLConnection(&dm->ConexaoSeg);
    consulta.SQL.setText(QStringLiteral("select MEXER from CADCLI"));
    // Opening the query opens ConexaoSeg implicitly, so the handler's abort comes out of the
    // query's Open.
    EXPECT_THROW(consulta.Open(), EAbort);
    EXPECT_FALSE(dm->ConexaoSeg.Connected());
    EXPECT_TRUE(dialogos().isEmpty());
    EXPECT_FALSE(app.Terminated());

    // Present beside the current exercise's folder: the next connect finds it.
    const QString proximo = inst.exerciseDir(2025) + QStringLiteral("RERI2025.FDB");
    // The connection's DataBase parameter is checked below against this same path, so the handler
    // has to build the path for the next year in the same way.
    fixtures::createDatabase(proximo, fixtures::DatabaseKind::Exercise);
    {
        // The inner scope closes the setup connection before the module connects to the same file.
        auto c = fixtures::openDatabase(proximo);
        fixtures::insertRow(*c, QStringLiteral("CADCLI"), fixtures::defaultClientRow(2025, QStringLiteral("ES")));
        c->Close();
    }
    consulta.Open();
    EXPECT_TRUE(dm->ConexaoSeg.Connected());
    // MEXER of the inserted row is the year 2025 given to defaultClientRow.
    EXPECT_EQ(consulta.Fields[0]->AsInteger(), 2025);
    EXPECT_EQ(dm->ConexaoSeg.Params.Values(QStringLiteral("DataBase")), proximo);
    consulta.Close();
}

// A second CADCLI row makes start-up refuse, with one message giving the row count and the path;
// no rules object or CadCli is created afterwards.
TEST_F(DmTest, SeveralEntitiesAreRefusedAtStartUpInPortuguese)
{
    inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES (2024, 'ES', '22.333.444/0001-55', 2);"));
    inicia();

    EXPECT_EQ(dialogos(),
              QStringList{QStringLiteral("A base de dados tem 2 linhas no cadastro da entidade (tabela CADCLI); este "
                                         "sistema trabalha com uma única entidade por base de dados.\rArquivo: ")
                          + inst.databasePath() + QStringLiteral("\r\rO Sistema será finalizado.")});
    EXPECT_EQ(dialogs.Shown[0].Caption, kCaption);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(app.Terminated());
    EXPECT_NE(app.ExitCode(), 0);
    EXPECT_FALSE(dm->PCASP_OBJ);
    EXPECT_FALSE(dmPCASP->PCASP_OBJ);
    EXPECT_EQ(dm->Cadcli, nullptr);

    // Without the rules object the registry object cannot be asked for; the
    // reader gets a clear error each time, not a crash.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        try {
            dm->clVerificacoesCadastro();
            FAIL() << "registry object created without rules";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("As regras do plano de contas (PCASP) não foram carregadas na "
                                                  "inicialização do sistema."));
        }
    }
}

// A MEXER that is text but not a number, here a letter O in place of a zero, is quoted in the
// message and stops start-up.
TEST_F(DmTest, ExerciseYearThatIsNotANumberStopsTheStartUpWithOneMessage)
{
    // The column is widened to text so that a non-numeric value can be stored at all.
    inst.exec(QStringLiteral("ALTER TABLE CADCLI ALTER MEXER TYPE VARCHAR(11);"));
    inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2O24';"));
    inicia();

    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("O exercício (MEXER) do cadastro da entidade (CADCLI) não é um ano "
                                                     "válido: \"2O24\".\r\rO Sistema será finalizado.")});
    EXPECT_EQ(dialogs.Shown[0].Caption, kCaption);
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dm->PCASP_OBJ);
}

// No CADCLI row means an empty exercise, which gets its own message, different from an invalid
// one.
TEST_F(DmTest, EmptyClientTableStopsTheStartUpWithOneMessage)
{
    inst.exec(QStringLiteral("DELETE FROM CADCLI;"));
    inicia();

    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("O exercício (MEXER) do cadastro da entidade (CADCLI) não está "
                                                     "preenchido.\r\rO Sistema será finalizado.")});
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// RETORNA_PARAMETRO trims the stored value and returns empty for NULL and for unknown keys. It
// also finds names that contain quotes, so module and parameter reach the query as values.
TEST_F(DmTest, SettingsLookupTakesModuleAndParameterAsValues)
{
    inst.exec(QStringLiteral(
        "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('RAVEZO', 'HABIL_FONRO', '  S  ');"
        "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('RAVEZO', 'VAZIO', NULL);"
        "INSERT INTO CONFIG_RERI (MODULO, PARAMETRO, VALOR) VALUES ('D''AVILA', 'O''BRIEN', 'com aspas');"));
    inicia();

    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("HABIL_FONRO")), QStringLiteral("S"));
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("VAZIO")), QString());
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("NAO_EXISTE")), QString());
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("D'AVILA"), QStringLiteral("O'BRIEN")), QStringLiteral("com aspas"));
    // A value that would change the statement's meaning is only a value.
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("RAVEZO"), QStringLiteral("X' OR '1'='1")), QString());
    // The lookup leaves its data set closed after every call.
    EXPECT_FALSE(dm->CdsConfig_RERI.Active());
}

// clVerificacoesCadastro builds the registry object on first use. A failed build throws and keeps
// nothing, so the next call tries again; once the object is built, later calls return the same
// pointer.
TEST_F(DmTest, RegistryObjectIsCreatedOnceAndRetriedAfterAFailure)
{
    inicia();
    ASSERT_TRUE(dialogos().isEmpty());

    // A database that refuses the registry's context statement.
    inst.exec(QStringLiteral("DROP PROCEDURE SET_CONTEXTO;"));
    EXPECT_THROW(dm->clVerificacoesCadastro(), Exception);
    EXPECT_THROW(dm->clVerificacoesCadastro(), Exception);

    // Recreates the procedure; SET TERM lets the semicolons inside the body pass as part of a
    // single statement.
    inst.exec(QStringLiteral("SET TERM ^ ;"
                             "CREATE PROCEDURE SET_CONTEXTO (NOME VARCHAR(80), VALOR VARCHAR(255)) AS "
                             "DECLARE VARIABLE R INTEGER; "
                             "BEGIN R = RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR); END^"
                             "SET TERM ; ^"));
    TVerificacoesCadastro *registro = dm->clVerificacoesCadastro();
    ASSERT_NE(registro, nullptr);
    EXPECT_EQ(dm->clVerificacoesCadastro(), registro);

    // Built on the module's own database locations and the rules' answer.
    EXPECT_EQ(registro->Conexao->Params.Values(QStringLiteral("DataBase")), inst.databasePath());
    EXPECT_EQ(registro->ConexaoPCASP->Params.Values(QStringLiteral("DataBase")), inst.referencePath());
    EXPECT_TRUE(registro->utilizaPlanoPadrao());
    // On this fixture the registry gets an empty company and db -1.
    EXPECT_EQ(registro->empresa(), QString());
    EXPECT_EQ(registro->db(), -1);
    EXPECT_EQ(registro->exercicio(), QStringLiteral("2024"));
    EXPECT_TRUE(registro->VALIDA_FONTESTN(QStringLiteral("1.500")));
    // Parented to the module, so Qt deletes it together with dm.
    EXPECT_EQ(registro->parent(), dm);
}

// tiraponto removes every dot: 3.3.90.30.01 gives 33903001, and a string of dots alone gives
// empty.
TEST_F(DmTest, DotsRemoved)
{
    inicia();
    EXPECT_EQ(dm->tiraponto(QStringLiteral("3.3.90.30.01")), QStringLiteral("33903001"));
    EXPECT_EQ(dm->tiraponto(QStringLiteral("...")), QString());
}

// The same start-up on the demo installation, with both modules on the stack. Declaration order
// destroys Tdm before TdmPCASP when the scope ends.
TEST(DmDemo, StartsOnTheDemoInstallation)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const fixtures::DemoInstallation demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo"));
    const fixtures::ProgramFolder pastaDoPrograma(demo.folder);

    TApplication app;
    TDialogRecorder dialogs;
    QStringList erros;
    app.OnException = [&erros](QObject *, const Exception &e) { erros << e.Message(); };
    {
        TdmPCASP modPCASP;
        Tdm modulo(nullptr, app);

        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(modulo.Conexao.Connected());
        EXPECT_TRUE(modulo.ConexaoPCASP.Connected());
        ASSERT_TRUE(modulo.PCASP_OBJ);
        ASSERT_TRUE(modPCASP.PCASP_OBJ);
        ASSERT_NE(modulo.Cadcli, nullptr);
        EXPECT_EQ(modulo.Cadcli->Exercicio(), QStringLiteral("2024"));
        EXPECT_EQ(modulo.Cadcli->Estado(), QStringLiteral("ES"));

        TVerificacoesCadastro *registro = modulo.clVerificacoesCadastro();
        ASSERT_NE(registro, nullptr);
        // A three-digit source with one dot is accepted; one with an extra group is rejected.
        EXPECT_TRUE(registro->VALIDA_FONTESTN(QStringLiteral("1.600")));
        EXPECT_FALSE(registro->VALIDA_FONTESTN(QStringLiteral("1.600.0000")));
    }
}

