// The audit logs: GRAVA_LOG's row in LOG, and the log data module's
// prepared LOG_DB insert, its connection and its user look-ups.

#include "frame/Dados_Log.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "base/System_log.h"
#include "base/funcoes.h"
#include "base/classe.cadcli.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Exercises the audit-log code against a real installation: `GRAVA_LOG` writing one row to LOG,
// and `TdmLog`'s prepared LOG_DB insert, its configured connection, its primary-key and
// unique-index look-ups, and its active-user and CPF resolution. The fixture opens a connection to
// a 2024 "ES" installation, and `entidadeAtual` registers a `TCadCli` as the current entity. Both
// `GRAVA_LOG` and `TdmLog` read that entity's DB number, so it must be set before either is
// called. Teardown first unregisters the entity, then deletes it, then closes the connection it
// was built on. The remaining tests cover `VERSAO_ARQUIVO` and `camIniUsr`.
class LogTest : public ::testing::Test
{
protected:
    LogTest()
        : inst(2024, QStringLiteral("ES"))
        , pastaDoPrograma(inst)
    {
        // The connection is opened before any test body, so tests that use `conexao` need no setup
        // of their own.
        conexao = inst.connect();
    }

    ~LogTest() override
    {
        // The current entity is cleared before the object is deleted, so no global pointer refers
        // to freed memory.
        setCurrentCadCli(nullptr);
        entidade.reset();
        // The connection is closed last, after the entity that uses it has gone.
        conexao->Close();
    }

    // The current entity as the main data module registers it.
    void entidadeAtual(int db)
    {
        // Entity -1 yields DB 0 in the log row, while 7 yields 7, as the tests below check.
        entidade = std::make_unique<TCadCli>(conexao.get(), db);
        setCurrentCadCli(entidade.get());
    }

    fixtures::Installation inst;
    fixtures::ProgramFolder pastaDoPrograma;
    std::unique_ptr<TSQLConnection> conexao;
    std::unique_ptr<TCadCli> entidade;
    TApplication app;
    TDialogRecorder dialogs;
};

}  // namespace

TEST_F(LogTest, AuditRowOnASingleEntityDatabase)
{
    // Sets the script version this case runs at; the row written below holds DB 0 with entity -1.
    inst.exec(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 15343;"));
    entidadeAtual(-1);
    TSQLQuery qrAtu;
    qrAtu.setSQLConnection(conexao.get());

    // Action code "A" is stored as "ALTEROU " with a trailing space; the user comes out as
    // "ADMIN".
    GRAVA_LOG(qrAtu, QStringLiteral("A"), QStringLiteral("CADCLI"), QStringLiteral("S"));

    const auto linhas = inst.select(QStringLiteral("SELECT USUARIO, ACAO, TIPO, CODIGO, DB, DATA, HORA FROM LOG"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(linhas[0][1].toString(), QStringLiteral("ALTEROU "));
    EXPECT_EQ(linhas[0][2].toString(), QStringLiteral("CADCLI"));
    EXPECT_EQ(linhas[0][3].toString(), QStringLiteral("S"));
    EXPECT_EQ(linhas[0][4].toInt(), 0);
    EXPECT_EQ(linhas[0][5].toDate(), QDate::currentDate());
    EXPECT_TRUE(linhas[0][6].toTime().isValid());
}

TEST_F(LogTest, AuditRowOfAnEntityOnAMultiEntityDatabase)
{
    entidadeAtual(7);
    // The user name is read from `[LOGIN] Usuario`; 45 characters are cut to 40 in the row.
    inst.setIniValue(QStringLiteral("LOGIN"), QStringLiteral("Usuario"), QString(45, QLatin1Char('U')));
    TSQLQuery qrAtu;
    qrAtu.setSQLConnection(conexao.get());

    GRAVA_LOG(qrAtu, QStringLiteral("AN"), QStringLiteral("DESPES"), QStringLiteral("123"));
    // Unknown action code "Z" stores an empty ACAO; TIPO is cut from 60 characters to 50 and
    // CODIGO from 45 to 40.
    GRAVA_LOG(qrAtu, QStringLiteral("Z"), QString(60, QLatin1Char('T')), QString(45, QLatin1Char('9')));

    const auto linhas = inst.select(QStringLiteral("SELECT DB, USUARIO, ACAO, TIPO, CODIGO FROM LOG ORDER BY PK_LOG"));
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0][0].toInt(), 7);
    EXPECT_EQ(linhas[0][1].toString(), QString(40, QLatin1Char('U')));
    EXPECT_EQ(linhas[0][2].toString(), QStringLiteral("ANULOU"));
    EXPECT_EQ(linhas[1][2].toString(), QString());
    EXPECT_EQ(linhas[1][3].toString(), QString(50, QLatin1Char('T')));
    EXPECT_EQ(linhas[1][4].toString(), QString(40, QLatin1Char('9')));
}

TEST_F(LogTest, ModulePreparesTheStructureLogInsertWithoutConnecting)
{
    // Without an entity object: the single-entity statement.
    TdmLog sem(nullptr, app);
    // Constructing the module makes the global `dmLog` point to it.
    EXPECT_EQ(dmLog, &sem);
    // Preparing the statement does not open the connection.
    EXPECT_FALSE(sem.BDLog.Connected());
    EXPECT_TRUE(sem.sqlLog.CommandText().startsWith(QStringLiteral(
        "INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ) VALUES "
        "(TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, "
        ":LOG, :SQL,'")));
    // The single-entity statement has no DB parameter at all.
    EXPECT_EQ(sem.sqlLog.Params().FindParam(QStringLiteral("DB")), nullptr);
    EXPECT_EQ(sem.sqlLog.ParamByName(QStringLiteral("LOG"))->DataType, ftMemo);
    EXPECT_EQ(sem.sqlLog.ParamByName(QStringLiteral("CPF"))->DataType, ftString);
}

TEST_F(LogTest, ModulePreparesTheMultiEntityInsert)
{
    // The fixture's script version has the multi-entity structure.
    entidadeAtual(3);
    TdmLog log(nullptr, app);
    EXPECT_TRUE(log.sqlLog.CommandText().startsWith(QStringLiteral(
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ) "
        "VALUES (:PK_LOG_DB, :DB, ")));
    // PK_LOG_DB is preset to -1, and DB to the current entity's number.
    EXPECT_EQ(log.sqlLog.ParamByName(QStringLiteral("PK_LOG_DB"))->AsInteger(), -1);
    EXPECT_EQ(log.sqlLog.ParamByName(QStringLiteral("DB"))->AsInteger(), 3);
    // The alias and connective are placed into the filter: "L" with "AND" gives "  AND L.DB = 3 ".
    EXPECT_EQ(log.FiltraDB(QStringLiteral("L"), QStringLiteral("AND")), QStringLiteral("  AND L.DB = 3 "));

    // The search set's default statement carries the filter.
    log.cdsPesq.Open();
    // With no alias the filter "  AND DB = 3 " is added after "ID = 0 ", which gives the three
    // spaces in the middle.
    EXPECT_EQ(log.sqlPesq.CommandText(), QStringLiteral("SELECT * FROM LOG_DB WHERE ID = 0   AND DB = 3 "));
    // Opening the search set is what opens the connection.
    EXPECT_TRUE(log.BDLog.Connected());
}

TEST_F(LogTest, ConnectionFollowsTheConfigurationFile)
{
    {
        // This first module is destroyed at the end of the block, before the second one is built.
        TdmLog log(nullptr, app);
        log.BDLog.Open();
        EXPECT_EQ(log.BDLog.Params.Values(QStringLiteral("DataBase")), inst.databasePath());
        EXPECT_EQ(log.BDLog.Params.Values(QStringLiteral("ServerCharSet")), QStringLiteral("WIN1252"));
    }

    // Year 1999 names a database that does not exist, so `Open` aborts and shows a box naming
    // RERI1999.FDB.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"), QStringLiteral("1999"));
    TdmLog log(nullptr, app);
    EXPECT_THROW(log.BDLog.Open(), EAbort);
    EXPECT_FALSE(log.BDLog.Connected());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Base de Dados do sistema não encontrada RERI1999.FDB!!! Verifique...")});
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Erro na Base de Dados"));
}

TEST_F(LogTest, StructureLookupsOfATable)
{
    // The unique constraint gives the index look-up two columns, returned in key order: LOGIN,
    // then DB.
    inst.exec(QStringLiteral("ALTER TABLE SENHA ADD CONSTRAINT IXU_SENHA_LOGIN UNIQUE (LOGIN, DB);"));
    TdmLog log(nullptr, app);

    log.qrPK.ParamByName(QStringLiteral("TABELA"))->setAsString(QStringLiteral("SENHA"));
    log.qrPK.Open();
    ASSERT_EQ(log.qrPK.RecordCount(), 1);
    EXPECT_EQ(log.qrPK.FieldByName(QStringLiteral("CAMPO"))->AsString(), QStringLiteral("PK_SENHA"));
    EXPECT_EQ(log.qrPK.FieldByName(QStringLiteral("TIPO_NOME"))->AsString(), QStringLiteral("LONG"));
    log.qrPK.Close();

    // After this call both look-up queries report `conexao` as their connection, including `qrPK`,
    // which was opened earlier.
    DefineConexaoEstrutura(conexao.get());
    log.qrUnqIXU.ParamByName(QStringLiteral("TABELA"))->setAsString(QStringLiteral("SENHA"));
    log.qrUnqIXU.Open();
    ASSERT_EQ(log.qrUnqIXU.RecordCount(), 2);
    EXPECT_EQ(log.qrUnqIXU.FieldByName(QStringLiteral("CAMPO"))->AsString(), QStringLiteral("LOGIN"));
    EXPECT_EQ(log.qrUnqIXU.FieldByName(QStringLiteral("TAMANHO"))->AsInteger(), 40);
    log.qrUnqIXU.Next();
    EXPECT_EQ(log.qrUnqIXU.FieldByName(QStringLiteral("CAMPO"))->AsString(), QStringLiteral("DB"));
    EXPECT_EQ(log.qrUnqIXU.SQLConnection(), conexao.get());
    EXPECT_EQ(log.qrPK.SQLConnection(), conexao.get());
}

TEST_F(LogTest, ActiveUserFromWhatIsKnownAndFromSenha)
{
    // The doubled quote in 'd''avila' stores the login d'avila, which later checks that look-ups
    // by that login still work.
    inst.exec(QStringLiteral(
        "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('maria', 'MARIA SOUZA', '123.456.789-00');"
        "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('jose', 'JOSE LIMA', '.-');"
        "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('d''avila', 'ANA D''AVILA', '987.654.321-00');"));
    TdmLog log(nullptr, app);

    // Name and CPF given: taken as they are, no database needed.
    log.setUsuarioCPF(QStringLiteral("x"), QStringLiteral(" Pedro "), QStringLiteral(" 111.222.333-44 "));
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("Pedro"));
    EXPECT_EQ(log.vUsuarioCPF, QStringLiteral("111.222.333-44"));

    // Closed connection: the look-ups are not tried and nothing changes.
    log.setUsuarioCPF(QStringLiteral("maria"), QString(), QString());
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("Pedro"));

    log.BDLog.Open();
    // The name comes from SENHA by login, while the CPF that was given is kept.
    log.setUsuarioCPF(QStringLiteral("maria"), QString(), QStringLiteral("555.666.777-88"));
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(log.vUsuarioCPF, QStringLiteral("555.666.777-88"));

    // With no CPF given, the CPF is taken from the user's row in SENHA.
    log.setUsuarioCPF(QStringLiteral("maria"), QString(), QString());
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(log.vUsuarioCPF, QStringLiteral("123.456.789-00"));

    // The given name is kept, and the CPF is still found by the login that contains a quote.
    log.setUsuarioCPF(QStringLiteral("d'avila"), QStringLiteral("ana d'avila"), QString());
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("ana d'avila"));
    EXPECT_EQ(log.vUsuarioCPF, QStringLiteral("987.654.321-00"));

    // A CPF without digits identifies nobody.
    log.setUsuarioCPF(QStringLiteral("jose"), QString(), QString());
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("ana d'avila"));

    // getUsuarioCPF: a given CPF wins; another user is looked up; the same user keeps the known CPF.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("Fulano"), QStringLiteral("1-2")).toString(), QStringLiteral("1-2"));
    // The name comparison ignores case and a trailing space, as this line and the next show.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("maria souza"), QString()).toString(), QStringLiteral("123.456.789-00"));
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("MARIA SOUZA "), QString()).toString(), QStringLiteral("123.456.789-00"));
    // An unknown name returns an invalid value, becomes the active user, and clears the known CPF.
    EXPECT_FALSE(log.getUsuarioCPF(QStringLiteral("Ninguem"), QString()).isValid());
    EXPECT_EQ(log.vUsuarioAtivo, QStringLiteral("Ninguem"));
    EXPECT_EQ(log.vUsuarioCPF, QString());
}

TEST_F(LogTest, VersionTextOfTheExecutable)
{
    // An empty prefix gives only the version, made of four dot-separated parts.
    const QString versao = VERSAO_ARQUIVO(QString());
    EXPECT_EQ(versao.split(QLatin1Char('.')).size(), 4);
    EXPECT_EQ(VERSAO_ARQUIVO(QStringLiteral("SIOPS")), QStringLiteral("SIOPS (") + versao + QStringLiteral(")"));
    // A prefix of only blanks is treated as empty.
    EXPECT_EQ(VERSAO_ARQUIVO(QStringLiteral("  ")), versao);
}

namespace {
// Counts calls to the exception-handler hook while locating system.ini.
int g_instalacoes = 0;
void contaInstalacao()
{
    ++g_instalacoes;
}
}  // namespace

TEST_F(LogTest, FolderOfSystemIniWithAndWithoutPerUserCopy)
{
    TdmLog log(nullptr, app);
    // The previous hook is saved here and restored at the end of the test.
    void (*anterior)() = g_InstalaTratadorExcecaoHook;
    g_InstalaTratadorExcecaoHook = &contaInstalacao;
    g_instalacoes = 0;
    // The old APPDATA is kept, so the environment can be put back; `isNull` below tells an unset
    // variable from an empty one.
    const QByteArray appDataAnterior = qgetenv("APPDATA");
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());

    // Outside per-user mode: the executable's folder.
    EXPECT_EQ(log.camIniUsr(), inst.programDir());

    // Per-user mode: system.ini is copied once into the user's folder.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("S"));
    // This system.ini in the program folder is the source that gets copied into the user's folder.
    QFile sistema(inst.programDir() + QStringLiteral("system.ini"));
    ASSERT_TRUE(sistema.open(QIODevice::WriteOnly));
    sistema.write("[SISTEMA]\n");
    sistema.close();
    // The per-user folder is a fixed subfolder path under APPDATA, ending in "RERI_8/".
    const QString pastaUsuario = appData.path() + QStringLiteral("/Dororova/RERI_8/");
    EXPECT_EQ(log.camIniUsr(), pastaUsuario);
    EXPECT_TRUE(QFile::exists(pastaUsuario + QStringLiteral("system.ini")));

    // An executable folder without "RERI" in its name keeps its own file.
    setModulePath(appData.path() + QStringLiteral("/outro/gerador-siops"));
    EXPECT_EQ(log.camIniUsr(), appData.path() + QStringLiteral("/outro/"));

    // Locating system.ini installs no exception handler.
    EXPECT_EQ(g_instalacoes, 0);
    EXPECT_EQ(g_InstalaTratadorExcecaoHook, &contaInstalacao);
    g_InstalaTratadorExcecaoHook = anterior;
    if (appDataAnterior.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", appDataAnterior);
}
