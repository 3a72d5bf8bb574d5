// The database test that the connections run before they connect.
#include "fixtures/Installation.h"
#include "base/System_log.h"
#include "base/funcoes.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using fixtures::Installation;

namespace {

// Points the module texts at the installation's program folder.
class TestaConexao : public ::testing::Test
{
protected:
    // Both globals are saved before they are changed and are put back in TearDown, so later tests
    // see them as they were.
    void SetUp() override
    {
        salvo = CAMINHO_MODULO;
        setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
        ganchoSalvo = g_InstalaTratadorExcecaoHook;
        // The hook is cleared for the duration of each test and restored afterwards.
        g_InstalaTratadorExcecaoHook = nullptr;
    }
    void TearDown() override
    {
        setModulePath(salvo);
        g_InstalaTratadorExcecaoHook = ganchoSalvo;
    }

    // The installation is built for the exercise year 2024, so only the 2024 database files exist.
    Installation inst{2024};
    QString salvo;
    void (*ganchoSalvo)() = nullptr;
};

}  // namespace

TEST_F(TestaConexao, PresentDatabasesOpen)
{
    // Each of the three second arguments finds a database that the fixture created.
    EXPECT_TRUE(TESTA_CONEXAO(QStringLiteral("RERI2024.FDB"), QStringLiteral("D")));
    EXPECT_TRUE(TESTA_CONEXAO(QStringLiteral("RERI2024.FDB"), QStringLiteral("B")));
    EXPECT_TRUE(TESTA_CONEXAO(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("TD")));
}

TEST_F(TestaConexao, MissingDatabasesDoNotOpen)
{
    // No 2025 database was created, so the call returns false.
    EXPECT_FALSE(TESTA_CONEXAO(QStringLiteral("RERI2025.FDB"), QStringLiteral("D")));
    // No year in the configuration: the file name has no year either.
    inst.removeIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"));
    EXPECT_FALSE(TESTA_CONEXAO(QStringLiteral("RERI.FDB"), QStringLiteral("D")));
    // The year goes back in before the next check, so that check fails only because the reference
    // database was removed.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Ano"), QStringLiteral("2024"));
    inst.removeReferenceDatabase();
    EXPECT_FALSE(TESTA_CONEXAO(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("TD")));
}

TEST_F(TestaConexao, NextYearDatabaseInTheTableDefinitionFolderOrBesideTheCurrentOne)
{
    const QString nome = QStringLiteral("RERI2025.FDB");
    // Neither place holds it.
    EXPECT_FALSE(TESTA_CONEXAO(nome, QStringLiteral("DS")));
    // When neither folder holds the file, the path falls back to the 2025 exercise folder.
    EXPECT_EQ(RETORNA_CAMINHO(QStringLiteral("BS")), inst.exerciseDir(2025));
    // Beside the current exercise only.
    fixtures::createDatabase(inst.exerciseDir(2025) + nome, fixtures::DatabaseKind::Exercise);
    EXPECT_TRUE(TESTA_CONEXAO(nome, QStringLiteral("DS")));
    EXPECT_EQ(RETORNA_CAMINHO(QStringLiteral("BS")), inst.exerciseDir(2025));
    // In the table-definition folder too: that one is used.
    fixtures::createDatabase(inst.tabdefDir() + nome, fixtures::DatabaseKind::Exercise);
    // Once both folders hold the file, the table-definition folder wins for both arguments.
    EXPECT_EQ(RETORNA_CAMINHO(QStringLiteral("BS")), inst.tabdefDir());
    EXPECT_EQ(RETORNA_CAMINHO(QStringLiteral("DS")), inst.tabdefDir());
    EXPECT_TRUE(TESTA_CONEXAO(nome, QStringLiteral("DS")));
    // In the table-definition folder only.
    ASSERT_TRUE(QFile::remove(inst.exerciseDir(2025) + nome));
    EXPECT_TRUE(TESTA_CONEXAO(nome, QStringLiteral("BS")));
    EXPECT_EQ(RETORNA_CAMINHO(QStringLiteral("BS")), inst.tabdefDir());
    // The year after that is still looked for beside the current exercise.
    EXPECT_EQ(RETORNA_CAMINHO(QStringLiteral("BS2")), inst.exerciseDir(2026));
}

TEST_F(TestaConexao, AFileThatIsNotADatabaseDoesNotOpen)
{
    // The file has the database name and 8192 bytes, but its contents are not a database. The
    // check must return false rather than throw.
    QFile f(inst.exerciseDir(2024) + QStringLiteral("RERI2023.FDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    EXPECT_FALSE(TESTA_CONEXAO(QStringLiteral("RERI2023.FDB"), QStringLiteral("D")));
}

TEST_F(TestaConexao, ClientLibraryThatCannotBeLoaded)
{
    // The library path is read again on each call: a path that does not exist makes the check
    // fail, and clearing the value lets the same database open again.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("DLL"), QStringLiteral("/nao/existe/libfbclient.so"));
    EXPECT_FALSE(TESTA_CONEXAO(QStringLiteral("RERI2024.FDB"), QStringLiteral("D")));
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("DLL"), QString());
    EXPECT_TRUE(TESTA_CONEXAO(QStringLiteral("RERI2024.FDB"), QStringLiteral("D")));
}

TEST_F(TestaConexao, UnreachableServerDoesNotOpen)
{
    // The server is given as the loopback address with port 1, together with a remote database
    // path, so the connection attempt has no server to reach and the check returns false.
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1/1"));
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/dados/"));
    EXPECT_FALSE(TESTA_CONEXAO(QStringLiteral("RERI2024.FDB"), QStringLiteral("D")));
}

// The engine quotes the system's reason in English; the reason the program
// shows has it in Portuguese.
TEST_F(TestaConexao, TheReasonNamesTheSystemsCauseInPortuguese)
{
    // The reason for a missing file carries the cause on its own line in Portuguese, and the
    // engine's English text is gone.
    const QString ausente = MOTIVO_FALHA_CONEXAO(QStringLiteral("RERI2025.FDB"), QStringLiteral("D"));
    EXPECT_TRUE(ausente.contains(QStringLiteral("\narquivo ou pasta inexistente"))) << ausente.toStdString();
    EXPECT_FALSE(ausente.contains(QStringLiteral("No such file"))) << ausente.toStdString();

    // A folder named like a database still yields a non-empty reason, and that reason does not
    // include the English system text.
    ASSERT_TRUE(QDir().mkpath(inst.exerciseDir(2024) + QStringLiteral("PASTA.FDB")));
    const QString pasta = MOTIVO_FALHA_CONEXAO(QStringLiteral("PASTA.FDB"), QStringLiteral("D"));
    EXPECT_FALSE(pasta.isEmpty());
    EXPECT_FALSE(pasta.contains(QStringLiteral("Is a directory"))) << pasta.toStdString();
}
