// The INI reader and writer with the Windows profile semantics.
#include "platform/os/Exceptions.h"
#include "platform/os/IniFile.h"
#include "fixtures/FullDisk.h"
#include "fixtures/SpecialFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Writes the bytes exactly as given, with no encoding or line-end conversion, so each test
// controls the file's content to the byte. If the open fails, ASSERT_TRUE records a fatal failure
// and returns from this helper only, and the calling test goes on.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// the same. Tests that must tell them apart check QFile::exists as well.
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
    // Built to exercise the reading rules. The key and its value lose their surrounding spaces, a
    // value in matching double or single quotes loses them, Ano appears twice in one section, and
    // a second section repeats RERI in another case with spaces inside the brackets.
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
    // The name asked for differs in case from the upper-case name written, so every read here also
    // relies on the lookup of the file without regard to case.
    const TIniFile ini(dir.filePath("Reri.ini"));
    // The later Ano=1999 in the same section is ignored, so within a section the first of
    // duplicated keys wins, just as the first of duplicated sections does.
    EXPECT_EQ(ini.ReadString("reri", "ano", "x"), QStringLiteral("2024"));
    // A key that is present with an empty value reads as empty, not as the default: presence alone
    // decides whether the default is used.
    EXPECT_EQ(ini.ReadString("RERI", "SERVIDOR", "padrão"), QString());
    EXPECT_EQ(ini.ReadString("RERI", "Caminho_Base_Dados"), QStringLiteral("/dados/RERI_8/"));
    EXPECT_EQ(ini.ReadString("RERI", "Aspas"), QStringLiteral("x"));
    // Only a matching pair is stripped. The value "abc has no closing quote, so its opening quote
    // stays in the result.
    EXPECT_EQ(ini.ReadString("RERI", "Meia"), QStringLiteral("\"abc"));
    // The first of duplicated sections wins.
    EXPECT_EQ(ini.ReadString("RERI", "DLL", "fbclient.dll"), QStringLiteral("fbclient.dll"));
    EXPECT_EQ(ini.ReadString("login", "usuario"), QStringLiteral("ADMIN"));
    // A comment line never counts as a key, even when its exact text is asked for.
    EXPECT_EQ(ini.ReadString("RERI", "; comentário", "nada"), QStringLiteral("nada"));
    EXPECT_EQ(ini.ReadString("analytics", "x", "padrão"), QStringLiteral("padrão"));
    EXPECT_EQ(ini.ReadInteger("RERI", "Ano", 0), 2024);
    // The value x is not a number, so ReadInteger gives back the default instead of throwing.
    EXPECT_EQ(ini.ReadInteger("RERI", "Aspas", 7), 7);
    EXPECT_TRUE(ini.SectionExists("Login"));
    EXPECT_TRUE(ini.ValueExists("reri", "SERVIDOR"));
    // DLL appears only in the ignored second block, so it counts as absent, the same as it does
    // for ReadString above.
    EXPECT_FALSE(ini.ValueExists("reri", "DLL"));
    // Keys come back in file order with their written case, each once: the repeated Ano adds no
    // second entry.
    EXPECT_EQ(ini.ReadSection("RERI"), (QStringList{"Ano", "Servidor", "Caminho_Base_Dados", "Aspas", "Meia"}));
    // The repeated [ reri ] adds no section, and each name keeps the case of its first header.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"RERI", "LOGIN"}));
}

TEST(IniFile, FindsTheFileWithoutRegardToCase)
{
    QTemporaryDir dir;
    escreve(dir.filePath("reri.ini"), "[RERI]\nAno=2023\n");
    // Every spelling opens the same file. FileName reports the name found on disk, not the one
    // passed.
    for (const char *nome : {"RERI.INI", "Reri.ini", "reri.ini"}) {
        const TIniFile ini(dir.filePath(QString::fromLatin1(nome)));
        EXPECT_EQ(ini.ReadString("RERI", "Ano"), QStringLiteral("2023")) << nome;
        EXPECT_EQ(ini.FileName(), dir.filePath("reri.ini")) << nome;
    }
}

TEST(IniFile, MissingFileReadsDefaults)
{
    QTemporaryDir dir;
    // A missing file is not an error when reading: each read answers with the default it was
    // given.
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
    // The object is opened under an upper-case name while the file on disk is Reri.ini, and every
    // write below must land in that file.
    TIniFile ini(dir.filePath("RERI.INI"));
    // The key is matched without regard to case and keeps its spelling on disk (ano). Only the
    // value changes.
    ini.WriteString("RERI", "ANO", "2025");
    // A new key in an existing section goes after the section's last non-blank line, which here is
    // the comment, and before the blank separator line.
    ini.WriteString("reri", "Servidor", "srv");
    // A missing section is appended at the end after a blank line, spelled as it was passed.
    ini.WriteString("analytics", "ClientID", "abc-123");
    ini.WriteInteger("LOGIN", "Tentativas", 3);
    // Each added line takes the file's CRLF line end.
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
    // No second file appears under the upper-case name that was passed.
    EXPECT_FALSE(QFile::exists(dir.filePath("RERI.INI")));

    // DeleteKey matches without regard to case and removes only that line. Removing LOGIN leaves a
    // single blank line between the sections that remain.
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
    // The file does not exist yet. Per the expected bytes, it is created with LF line ends and its
    // text is written as UTF-8.
    TIniFile ini(dir.filePath("novo.ini"));
    ini.WriteString("analytics", "Cidade", "São João");
    EXPECT_EQ(le(dir.filePath("novo.ini")), QByteArray("[analytics]\nCidade=S\xC3\xA3o Jo\xC3\xA3o\n"));
    // A fresh object reads the accented text back, with section and key asked in another case.
    EXPECT_EQ(TIniFile(dir.filePath("novo.ini")).ReadString("ANALYTICS", "cidade"), QStringLiteral("São João"));
}

TEST(IniFile, ReadsAndWritesWindows1252Files)
{
    QTemporaryDir dir;
    // The value holds bytes that are not valid UTF-8, and per the test's name they are read as
    // Windows-1252.
    escreve(dir.filePath("z.ini"), "[SIOPS]\r\nNOME=Sa\xFA" "de \x96 Fundo\r\n");
    TIniFile ini(dir.filePath("z.ini"));
    EXPECT_EQ(ini.ReadString("SIOPS", "NOME"), QStringLiteral("Saúde – Fundo"));
    // A write keeps the file's encoding and its CRLF line ends: the new value is encoded the same
    // way, and the existing line's bytes stay exactly as they were.
    ini.WriteString("SIOPS", "PASTA", "C:\\Saída");
    EXPECT_EQ(le(dir.filePath("z.ini")), QByteArray("[SIOPS]\r\nNOME=Sa\xFA" "de \x96 Fundo\r\nPASTA=C:\\Sa\xED" "da\r\n"));
}

TEST(IniFile, WriteIntoMissingFolderRaisesWithoutCreatingAnything)
{
    QTemporaryDir dir;
    // None of the parent folders exist.
    TIniFile ini(dir.filePath("nao/existe/RERI.INI"));
    // The write throws instead of creating the missing folders, and afterwards not even the first
    // of them exists.
    EXPECT_THROW(ini.WriteString("RERI", "Ano", "2024"), Exception);
    EXPECT_FALSE(QDir(dir.filePath("nao")).exists());
}

TEST(IniFile, AFileReachedThroughALinkIsWrittenWhereTheLinkPoints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("comum")));
    escreve(dir.filePath("comum/RERI.INI"), "[RERI]\r\nAno=2024\r\n");
    // QFile::link makes a symbolic link, and the settings object is opened through the link's
    // name.
    ASSERT_TRUE(QFile::link(dir.filePath("comum/RERI.INI"), dir.filePath("RERI.INI")));
    TIniFile(dir.filePath("RERI.INI")).WriteString("RERI", "Ano", "2025");
    // After the save the name is still a link, and the folder it points into holds the new
    // content, so the save changes the target file and leaves the link in place.
    EXPECT_TRUE(QFileInfo(dir.filePath("RERI.INI")).isSymLink());
    EXPECT_EQ(le(dir.filePath("comum/RERI.INI")), QByteArray("[RERI]\r\nAno=2025\r\n"));
}

TEST(IniFile, AWriteThatDoesNotFitKeepsTheEarlierFileAndSaysWhy)
{
    fixtures::FullDisk disco;
    // The test is skipped, with the fixture's reason, when the fixture cannot provide its filled
    // disk.
    if (!disco.mounted())
        GTEST_SKIP() << disco.why().toStdString();
    const QString arquivo = disco.path() + QStringLiteral("/ZAZEREVED.INI");
    escreve(arquivo, "[SIOPS]\r\nPASTA=/saida\r\n");
    disco.fill();
    TIniFile ini(arquivo);
    try {
        // A 4096-character value is expected not to fit once the disk has been filled.
        ini.WriteString("SIOPS", "ENTIDADE", QString(4096, QLatin1Char('x')));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        // The message names both the settings file and the folder that ran out of space.
        EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível gravar o arquivo \"") + arquivo
                                   + QStringLiteral("\": espaço em disco insuficiente na pasta ") + disco.path());
    }
    // The earlier bytes are untouched.
    EXPECT_EQ(le(arquivo), QByteArray("[SIOPS]\r\nPASTA=/saida\r\n"));
    // Only the fixture's filler and the settings file remain, so the failed save leaves no file of
    // its own behind.
    EXPECT_EQ(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".enchimento"), QStringLiteral("ZAZEREVED.INI")}));
}

TEST(IniFile, ASettingsFileThatIsNotARegularFileIsRefusedByNameAndStays)
{
    QTemporaryDir dir;
    // Each case names itself, the path to use, a step that puts a non-regular entry at that path,
    // the call to make, and the reason expected at the end of the message.
    struct Caso
    {
        const char *nome;
        QString arquivo;
        std::function<void()> prepara;
        std::function<void(TIniFile &)> usa;
        const char *motivo;
    };
    // Kept outside the lambda so the FIFO outlives prepara and can be released at the end of each
    // case. It stays null for the folder case.
    std::unique_ptr<fixtures::Fifo> fifo;
    const auto criaFifo = [&](const QString &arquivo) {
        fifo = std::make_unique<fixtures::Fifo>(arquivo);
        // This ASSERT only returns from the lambda. The failure is still recorded for the test.
        ASSERT_TRUE(fifo->created());
    };
    const QString zazereved = dir.filePath("ZAZEREVED.INI");
    const QString reri = dir.filePath("RERI.INI");
    // The FIFO is both read and written, and the folder is only written. Every case, writes
    // included, expects the same prefix as a failed read.
    const Caso casos[] = {
        {"a FIFO read", zazereved, [&] { criaFifo(zazereved); },
         [](TIniFile &ini) { ini.ReadString("SIOPS", "CAMINHO"); }, "não é um arquivo comum"},
        {"a FIFO written", reri, [&] { criaFifo(reri); },
         [](TIniFile &ini) { ini.WriteString("analytics", "Cidade", "Vitória"); }, "não é um arquivo comum"},
        {"a folder written", reri, [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("RERI.INI")); },
         [](TIniFile &ini) { ini.WriteString("RERI", "Ano", "2024"); }, "é uma pasta"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        TIniFile ini(c.arquivo);
        try {
            c.usa(ini);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível ler o arquivo \"") + c.arquivo
                                       + QStringLiteral("\": ") + QString::fromUtf8(c.motivo));
        }
        const QFileInfo depois(c.arquivo);
        // The entry must still exist and still not be a regular file, so the refusal neither
        // replaces nor removes it.
        EXPECT_TRUE(depois.exists() && !depois.isFile());
        // The folder holds nothing but that entry, so no temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{depois.fileName()});
        // Checked only in the FIFO cases, since the pointer is null for the folder case.
        if (fifo) {
            EXPECT_FALSE(fifo->waited());
        }
        // Clean-up for the next case. QFile::remove removes the FIFO and rmdir removes the folder,
        // and each call has no effect on the other kind.
        fifo.reset();
        QFile::remove(c.arquivo);
        QDir(dir.path()).rmdir(depois.fileName());
    }
}

// The bound of a settings file (4 MiB) itself: a file of that size is read,
// one byte more is refused on reading and the next save leaves it as it
// is. Sparse files keep the test cheap.
TEST(IniFile, ASettingsFileOverItsBoundIsRefusedAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("ZAZEREVED.INI");
    const QByteArray inicio("[SIOPS]\r\nCAMINHO=/saida\r\n");
    // The bound is 4 MiB, which is 4 * 1024 * 1024 = 4194304 bytes.
    const qint64 limite = 4 * 1024 * 1024;
    // Writes the section at the start and then resizes the file to the given length. The extra
    // bytes after the text form a sparse tail.
    const auto prepara = [&](qint64 tamanho) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inicio);
        ASSERT_TRUE(f.resize(tamanho));
    };

    // A file of exactly 4194304 bytes is still read, and its value is found.
    prepara(limite);
    EXPECT_EQ(TIniFile(arquivo).ReadString("SIOPS", "CAMINHO"), QStringLiteral("/saida"));

    // One byte more, 4194305 bytes, goes past the bound.
    prepara(limite + 1);
    const QString recusa =
        QStringLiteral("Não foi possível ler o arquivo \"") + arquivo + QStringLiteral("\": arquivo grande demais");
    TIniFile ini(arquivo);
    try {
        ini.ReadString("SIOPS", "CAMINHO");
        ADD_FAILURE() << "no error on reading";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), recusa);
    }
    try {
        // The save is refused with the same message as the read, and the file is left as it was.
        ini.WriteString("SIOPS", "CAMINHO", "/outra");
        ADD_FAILURE() << "no error on saving";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), recusa);
    }
    // The file still has its 4194305 bytes, and its opening section is unchanged.
    EXPECT_EQ(QFileInfo(arquivo).size(), limite + 1);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(inicio.size()), inicio);
    // The refused save leaves no temporary file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ZAZEREVED.INI")});
}

TEST(IniFile, ASaveRemovesWhatKilledSavesLeftAndNothingElse)
{
    QTemporaryDir dir;
    // nome is the entry's name, pasta makes it a folder instead of a file, and fica marks whether
    // it must survive the save.
    struct Entrada
    {
        const char *nome;
        bool pasta;
        bool fica;
    };
    // The two unlocked files made of .siops-, six letters or digits, and .part are removed. The
    // rest survive: the locked one, and every name that differs in suffix, prefix or length, has a
    // hyphen in it, or is a folder.
    const Entrada entradas[] = {
        {".siops-Ab12Cd.part", false, false},  // a save killed while writing
        {".siops-Zz99Yy.part", false, false},
        {".siops-Hh56Ii.part", false, true},   // a live save holds it
        {".siops-Ab12Cd.tmp", false, true},    // a generation run's, settled by its journal
        {".siops-abc.part", false, true},
        {".siops-Ab12Cd.part.bak", false, true},
        {"x.siops-Ab12Cd.part", false, true},
        {".siops-Ab1-Cd.part", false, true},
        {".siops-Dd34Ee.part", true, true},
    };
    // Each surviving entry maps to its content, which is its own name for files, or the folder
    // marker used in the comparison.
    QMap<QString, QByteArray> esperado;
    for (const Entrada &e : entradas) {
        if (e.pasta)
            ASSERT_TRUE(QDir(dir.path()).mkdir(e.nome));
        else
            escreve(dir.filePath(e.nome), e.nome);
        if (e.fica)
            esperado.insert(e.nome, e.pasta ? QByteArray("<pasta>") : QByteArray(e.nome));
    }
    // Holding an exclusive flock on this file stands for a save that is still running. The
    // clean-up during the save must skip a locked file.
    const int vivo = ::open(QFile::encodeName(dir.filePath(".siops-Hh56Ii.part")).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(vivo, 0);
    ASSERT_EQ(::flock(vivo, LOCK_EX | LOCK_NB), 0);

    // The save happens while the lock is held. The descriptor is closed only after the save.
    TIniFile(dir.filePath("ZAZEREVED.INI")).WriteString("SIOPS", "CAMINHO", "/saida");
    ::close(vivo);
    // The new settings file is created with LF line ends.
    esperado.insert("ZAZEREVED.INI", "[SIOPS]\nCAMINHO=/saida\n");
    EXPECT_EQ(fixtures::FolderSnapshot(dir.path()), esperado);
}
