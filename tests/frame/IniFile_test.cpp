// The INI reader and writer with the Windows profile semantics.
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"
#include "fixtures/FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

}  // namespace

TEST(IniFile, ReadsWithoutRegardToCaseAndTrimsValues)
{
    QTemporaryDir dir;
    escreve(dir.filePath("RERI.INI"),
            "; comentário\r\n"
            "[RERI]\r\n"
            "  Ano = 2024  \r\n"
            "Servidor=\r\n"
            "Caminho_Base_Dados=\"/dados/RERI_8/\"\r\n"
            "Aspas='x'\r\n"
            "Meia=\"abc\r\n"
            "Ano=1999\r\n"
            "[ reri ]\r\n"
            "DLL=segunda.dll\r\n"
            "[LOGIN]\r\n"
            "Usuario=ADMIN\r\n");
    const TIniFile ini(dir.filePath("Reri.ini"));
    EXPECT_EQ(ini.ReadString("reri", "ano", "x"), QStringLiteral("2024"));
    EXPECT_EQ(ini.ReadString("RERI", "SERVIDOR", "padrão"), QString());
    EXPECT_EQ(ini.ReadString("RERI", "Caminho_Base_Dados"), QStringLiteral("/dados/RERI_8/"));
    EXPECT_EQ(ini.ReadString("RERI", "Aspas"), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString("RERI", "Meia"), QStringLiteral("\"abc"));
    // The first of duplicated sections wins.
    EXPECT_EQ(ini.ReadString("RERI", "DLL", "fbclient.dll"), QStringLiteral("fbclient.dll"));
    EXPECT_EQ(ini.ReadString("login", "usuario"), QStringLiteral("ADMIN"));
    EXPECT_EQ(ini.ReadString("RERI", "; comentário", "nada"), QStringLiteral("nada"));
    EXPECT_EQ(ini.ReadString("analytics", "x", "padrão"), QStringLiteral("padrão"));
    EXPECT_EQ(ini.ReadInteger("RERI", "Ano", 0), 2024);
    EXPECT_EQ(ini.ReadInteger("RERI", "Aspas", 7), 7);
    EXPECT_TRUE(ini.SectionExists("Login"));
    EXPECT_TRUE(ini.ValueExists("reri", "SERVIDOR"));
    EXPECT_FALSE(ini.ValueExists("reri", "DLL"));
    EXPECT_EQ(ini.ReadSection("RERI"), (QStringList{"Ano", "Servidor", "Caminho_Base_Dados", "Aspas", "Meia"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"RERI", "LOGIN"}));
}

TEST(IniFile, FindsTheFileWithoutRegardToCase)
{
    QTemporaryDir dir;
    escreve(dir.filePath("reri.ini"), "[RERI]\nAno=2023\n");
    for (const char *nome : {"RERI.INI", "Reri.ini", "reri.ini"}) {
        const TIniFile ini(dir.filePath(QString::fromLatin1(nome)));
        EXPECT_EQ(ini.ReadString("RERI", "Ano"), QStringLiteral("2023")) << nome;
        EXPECT_EQ(ini.FileName(), dir.filePath("reri.ini")) << nome;
    }
}

TEST(IniFile, MissingFileReadsDefaults)
{
    QTemporaryDir dir;
    const TIniFile ini(dir.filePath("RERI.INI"));
    EXPECT_EQ(ini.ReadString("RERI", "Ano", "2007"), QStringLiteral("2007"));
    EXPECT_FALSE(ini.SectionExists("RERI"));
    EXPECT_TRUE(ini.ReadBool("RERI", "X", true));
}

TEST(IniFile, WritesInPlaceKeepingTheRestOfTheFile)
{
    QTemporaryDir dir;
    escreve(dir.filePath("Reri.ini"),
            "[RERI]\r\n"
            "ano=2024\r\n"
            "; manter\r\n"
            "\r\n"
            "[LOGIN]\r\n"
            "Usuario=ADMIN\r\n");
    TIniFile ini(dir.filePath("RERI.INI"));
    ini.WriteString("RERI", "ANO", "2025");
    ini.WriteString("reri", "Servidor", "srv");
    ini.WriteString("analytics", "ClientID", "abc-123");
    ini.WriteInteger("LOGIN", "Tentativas", 3);
    EXPECT_EQ(le(dir.filePath("Reri.ini")),
              QByteArray("[RERI]\r\n"
                         "ano=2025\r\n"
                         "; manter\r\n"
                         "Servidor=srv\r\n"
                         "\r\n"
                         "[LOGIN]\r\n"
                         "Usuario=ADMIN\r\n"
                         "Tentativas=3\r\n"
                         "\r\n"
                         "[analytics]\r\n"
                         "ClientID=abc-123\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("RERI.INI")));

    ini.DeleteKey("RERI", "servidor");
    ini.EraseSection("login");
    EXPECT_EQ(le(dir.filePath("Reri.ini")),
              QByteArray("[RERI]\r\n"
                         "ano=2025\r\n"
                         "; manter\r\n"
                         "\r\n"
                         "[analytics]\r\n"
                         "ClientID=abc-123\r\n"));
}

TEST(IniFile, CreatesANewFileAndKeepsAccentedText)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("novo.ini"));
    ini.WriteString("analytics", "Cidade", "São João");
    EXPECT_EQ(le(dir.filePath("novo.ini")), QByteArray("[analytics]\nCidade=S\xC3\xA3o Jo\xC3\xA3o\n"));
    EXPECT_EQ(TIniFile(dir.filePath("novo.ini")).ReadString("ANALYTICS", "cidade"), QStringLiteral("São João"));
}

TEST(IniFile, ReadsAndWritesWindows1252Files)
{
    QTemporaryDir dir;
    escreve(dir.filePath("z.ini"), "[SIOPS]\r\nNOME=Sa\xFA" "de \x96 Fundo\r\n");
    TIniFile ini(dir.filePath("z.ini"));
    EXPECT_EQ(ini.ReadString("SIOPS", "NOME"), QStringLiteral("Saúde – Fundo"));
    ini.WriteString("SIOPS", "PASTA", "C:\\Saída");
    EXPECT_EQ(le(dir.filePath("z.ini")), QByteArray("[SIOPS]\r\nNOME=Sa\xFA" "de \x96 Fundo\r\nPASTA=C:\\Sa\xED" "da\r\n"));
}

TEST(IniFile, WriteIntoMissingFolderRaisesWithoutCreatingAnything)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("nao/existe/RERI.INI"));
    EXPECT_THROW(ini.WriteString("RERI", "Ano", "2024"), Exception);
    EXPECT_FALSE(QDir(dir.filePath("nao")).exists());
}

TEST(IniFile, AFileReachedThroughALinkIsWrittenWhereTheLinkPoints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("comum")));
    escreve(dir.filePath("comum/RERI.INI"), "[RERI]\r\nAno=2024\r\n");
    ASSERT_TRUE(QFile::link(dir.filePath("comum/RERI.INI"), dir.filePath("RERI.INI")));
    TIniFile(dir.filePath("RERI.INI")).WriteString("RERI", "Ano", "2025");
    EXPECT_TRUE(QFileInfo(dir.filePath("RERI.INI")).isSymLink());
    EXPECT_EQ(le(dir.filePath("comum/RERI.INI")), QByteArray("[RERI]\r\nAno=2025\r\n"));
}

TEST(IniFile, AWriteThatDoesNotFitKeepsTheEarlierFileAndSaysWhy)
{
    fixtures::FullDisk disco;
    if (!disco.mounted())
        GTEST_SKIP() << disco.why().toStdString();
    const QString arquivo = disco.path() + QStringLiteral("/ZAZEREVED.INI");
    escreve(arquivo, "[SIOPS]\r\nPASTA=/saida\r\n");
    disco.fill();
    TIniFile ini(arquivo);
    try {
        ini.WriteString("SIOPS", "ENTIDADE", QString(4096, QLatin1Char('x')));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível gravar o arquivo \"") + arquivo
                                   + QStringLiteral("\": espaço em disco insuficiente na pasta ") + disco.path());
    }
    EXPECT_EQ(le(arquivo), QByteArray("[SIOPS]\r\nPASTA=/saida\r\n"));
    EXPECT_EQ(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".enchimento"), QStringLiteral("ZAZEREVED.INI")}));
}
