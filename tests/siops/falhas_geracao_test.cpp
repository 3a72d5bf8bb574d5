// A generation run under faults and bad input: the folder it is given, a
// full disk, names too long, a code list of another shape, a damaged next
// exercise's database, a server that dies mid-run, and the files of an
// earlier run of the bimester.
// Whatever happens, the folder holds one run's files: this run's, whole,
// or the earlier run's, as they were.
#include "secoes_comum.h"

#include "fixtures/SpecialFiles.h"

#include <QFileInfo>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace secoes;

namespace {

const QString kProblemas = QStringLiteral("Ocorreram Problemas...\r");

// Every entry of a folder, hidden ones (temporary files) included.
QStringList Conteudo(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void Escreve(const QString &nome, const QByteArray &conteudo)
{
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

class FalhasTest : public SecoesTest
{
protected:
    // A run into `pasta` as typed on the screen.
    void geraEm(const QString &pasta, int bimestre = 1)
    {
        TdmGeraBimestral g(ambiente.conexaoAtual());
        GeraComoTela(g, ambiente.entrada(prefixo(bimestre), pasta, QStringLiteral("01.01.2024"), DataFinal(2024, bimestre)));
    }
};

} // namespace

TEST_F(FalhasTest, AFolderThatIsNotAnExistingFolderIsRefusedAndNothingIsWrittenBesideIt)
{
    Escreve(saida + QStringLiteral("umarquivo"), "x");
    const struct { const char *pasta; } casos[] = {{"naoexiste"}, {"naoexiste/"}, {"umarquivo"}, {""}};
    for (const auto &c : casos) {
        dialogs.clear();
        const QString pasta = c.pasta[0] ? saida + QLatin1String(c.pasta) : QString();
        geraEm(pasta);
        ASSERT_EQ(dialogs.texts().size(), 1) << c.pasta;
        EXPECT_EQ(dialogs.texts()[0], kProblemas + QStringLiteral("A pasta de saída \"") + pasta
                                          + QStringLiteral("\" não existe ou não é uma pasta."))
            << c.pasta;
        EXPECT_EQ(Conteudo(saida), QStringList{QStringLiteral("umarquivo")}) << c.pasta;
    }
}

TEST_F(FalhasTest, BlanksAroundTheFolderAreNotPartOfIt)
{
    QString semSeparador = saida;
    semSeparador.chop(1);
    geraEm(QStringLiteral("  ") + semSeparador + QStringLiteral(" \t"));
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    EXPECT_TRUE(QFile::exists(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")));
}

TEST_F(FalhasTest, ARunReplacesTheEarlierRunOfItsBimesterOnly)
{
    // Files an earlier run of the first bimester wrote, one of which this
    // run does not write (the installation has no expense rows), another
    // bimester's file and files of the user's, some named like ours.
    const QString semLinhasAgora = QStringLiteral(
        "1º_Bimestre_Previsão e Execução das Despesas Orçamentárias_Fonte - Royalties_Subfunção - 301 Atenção Básica.IMPT");
    Escreve(saida + semLinhasAgora, "antigo");
    Escreve(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"), "antigo");
    Escreve(saida + QStringLiteral("2º_Bimestre_Disponibilidade de Caixa.IMPT"), "outro bimestre");
    const QStringList doUsuario{QStringLiteral("notas.txt"), QStringLiteral("1º_Bimestre_Notas do contador.IMPT"),
                                QStringLiteral("1º_Bimestre_Disponibilidade de Caixa (cópia).IMPT"),
                                QStringLiteral("1º_bimestre_disponibilidade de caixa.impt"),
                                QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT.bak")};
    for (const QString &nome : doUsuario)
        Escreve(saida + nome, "do usuario");
    gera(1);
    ASSERT_EQ(dialogs.texts(), QStringList{kSucesso});

    const QStringList conteudo = Conteudo(saida);
    EXPECT_FALSE(conteudo.contains(semLinhasAgora));
    EXPECT_NE(arquivo(1, QStringLiteral("Disponibilidade de Caixa.IMPT")), QByteArray("antigo"));
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("2º_Bimestre_Disponibilidade de Caixa.IMPT")), QByteArray("outro bimestre"));
    for (const QString &nome : doUsuario)
        EXPECT_EQ(LeArquivo(saida + nome), QByteArray("do usuario")) << nome.toStdString();
    for (const QString &nome : conteudo)
        EXPECT_FALSE(nome.startsWith(QLatin1Char('.'))) << nome.toStdString();
}

TEST_F(FalhasTest, AFullDiskIsNamedAndLeavesTheEarlierRunAsItWas)
{
    // A small file system of its own for the output folder (root only).
    const QString pasta = saida + QStringLiteral("pequeno/");
    ASSERT_TRUE(QDir().mkpath(pasta));
    if (::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    struct Desmonta
    {
        QString p;
        ~Desmonta() { ::umount(QFile::encodeName(p).constData()); }
    } desmonta{pasta};

    Escreve(pasta + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"), "antigo");
    // Fill it up to its last page: the first file of the run fits, the
    // second does not.
    struct statvfs livre {};
    ASSERT_EQ(::statvfs(QFile::encodeName(pasta).constData(), &livre), 0);
    const qint64 sobra = qint64(livre.f_bavail) * qint64(livre.f_frsize);
    Escreve(pasta + QStringLiteral("enchimento"), QByteArray(sobra - 4096, 'x'));

    geraEm(pasta);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(kProblemas + QStringLiteral("Não foi possível gravar o arquivo ")))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].endsWith(QStringLiteral(": espaço em disco insuficiente na pasta ")
                                            + QFileInfo(pasta).absolutePath()))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(Conteudo(pasta), (QStringList{QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"),
                                            QStringLiteral("enchimento")}));
    EXPECT_EQ(LeArquivo(pasta + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")), QByteArray("antigo"));
}

TEST_F(FalhasTest, ANameTooLongForTheSystemIsRefusedBeforeAnyFileAppears)
{
    // Folders of 200 bytes each, deep enough that the longest file name
    // passes the 4095 bytes of a path.
    QString pasta = saida;
    const QString componente(200, QLatin1Char('p'));
    while (QFile::encodeName(pasta).size() < 4095 - 140) {
        pasta += componente + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(pasta));
    }
    geraEm(pasta);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral(" é longo demais para o sistema (até 255 bytes por nome "
                                                            "e 4095 por caminho). Escolha uma pasta de caminho mais curto.")))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(Conteudo(pasta).isEmpty());
}

TEST_F(FalhasTest, ACodeListOfAnotherShapeIsNamed)
{
    inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"),
                         "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                         "<FIELD attrname=\"COD\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>"
                         "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                         "<ROW COD=\"3390300000\" LINHA=\"#10\"/></ROWDATA></DATAPACKET>\n");
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kProblemas + QStringLiteral(
                                               "O arquivo SIOPS_DESPESA_2018.XML não tem o campo CODIGO (lista de "
                                               "códigos SIOPS em formato diferente)")});
    EXPECT_TRUE(Conteudo(saida).isEmpty());
}

// A code list that is there but is no file to read (a FIFO, a link to a
// device without end) is named for what it is, not as missing, and the run
// writes nothing.
TEST_F(FalhasTest, ACodeListThatIsNotARegularFileIsNamedForWhatItIs)
{
    std::unique_ptr<fixtures::Fifo> fifo;
    const struct
    {
        const char *lista;
        std::function<void(const QString &)> prepara;
    } casos[] = {
        {"SIOPS_RECEITA_2021.XML",
         [&](const QString &caminho) {
             fifo = std::make_unique<fixtures::Fifo>(caminho);
             ASSERT_TRUE(fifo->created());
         }},
        {"SIOPS_DESPESA_2018.XML",
         [](const QString &caminho) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), caminho)); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lista);
        const QString caminho = inst.tabdefDir() + QLatin1String(c.lista);
        const QByteArray lista = LeArquivo(caminho);
        ASSERT_TRUE(QFile::remove(caminho));
        c.prepara(caminho);
        dialogs.clear();
        gera(1);
        EXPECT_EQ(dialogs.texts(), QStringList{kProblemas + QStringLiteral("Não foi possível ler o arquivo \"") + caminho
                                               + QStringLiteral("\": não é um arquivo comum.")})
            << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Conteudo(saida).isEmpty()) << Conteudo(saida).join(QLatin1Char('|')).toStdString();
        if (fifo) {
            EXPECT_FALSE(fifo->waited());
        }
        fifo.reset();
        ASSERT_TRUE(QFile::remove(caminho));
        Escreve(caminho, lista);
    }
}

TEST_F(FalhasTest, ANextExerciseDatabaseThatExistsButDoesNotOpenStopsTheSixthBimester)
{
    const QString caminho = RETORNA_CAMINHO(QStringLiteral("DS")) + QStringLiteral("RERI2025.FDB");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).absolutePath()));
    // Either is a damaged file, said so before the engine's words.
    const struct { const char *nome; std::function<void()> prepara; } casos[] = {
        {"not a database", [&] { Escreve(caminho, QByteArray(8192, '\x5a')); }},
        {"a database cut short, as a full disk or an interrupted copy leaves it",
         [&] {
             QFile::remove(caminho);
             fixtures::createDatabase(caminho, fixtures::DatabaseKind::Exercise);
             QFile arquivo(caminho);
             ASSERT_TRUE(arquivo.resize(arquivo.size() / 2));
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        dialogs.clear();
        TdmGeraBimestral g(ambiente.conexaoAtual());
        const QString falha = TdmGeraBimestral::FalhaBaseSeguinte(2025);
        EXPECT_TRUE(falha.startsWith(QStringLiteral("A base de dados de 2025 (") + caminho
                                     + QStringLiteral(") existe, mas não pôde ser aberta:\r")))
            << falha.toStdString();
        EXPECT_TRUE(falha.contains(QStringLiteral(" existe, mas não pôde ser aberta:\rO arquivo do banco de dados ")
                                   + caminho
                                   + QStringLiteral(" está danificado ou incompleto. Restaure uma cópia de segurança "
                                                    "ou procure o suporte.\r")))
            << falha.toStdString();
        EXPECT_TRUE(
            falha.endsWith(QStringLiteral("\rCorrija-a, ou remova-a para gerar os arquivos sem a parte de previsão.")));
        EXPECT_FALSE(EXISTE_BASE_SEGUINTE);

        gera(6);
        EXPECT_EQ(dialogs.texts(), QStringList{kProblemas + falha});
        EXPECT_TRUE(Conteudo(saida).isEmpty());
    }

    // Without the file the sixth bimester goes without the forecast.
    QFile::remove(caminho);
    EXPECT_TRUE(TdmGeraBimestral::FalhaBaseSeguinte(2025).isEmpty());
    dialogs.clear();
    gera(6);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

// A server that dies during a run (server mode: run when SIOPS_TEST_FB_SERVER
// names a server started by scripts/firebird-server): the message says in
// Portuguese what happened and what to do, the engine's words after it for
// support, and the folder keeps the earlier run's files.
TEST(FalhasServidor, AServerThatDiesDuringARunIsNamedInPortugueseAndTheFolderStaysAsItWas)
{
    if (qEnvironmentVariable("SIOPS_TEST_FB_SERVER").isEmpty())
        GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
    GeracaoServidorProprio instalacao;
    ASSERT_TRUE(instalacao.inicia()) << instalacao.servidor.error().toStdString();
    const QString &saida = instalacao.saida;
    Escreve(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"), "antigo");
    GeracaoAmbiente &ambiente = *instalacao.ambiente;
    TDialogRecorder dialogs;
    TdmGeraBimestral g(ambiente.conexaoAtual());
    // Stopped when the run reports its start, before its first statement.
    struct : ObservadorGravador
    {
        fixtures::PrivateServer *servidor = nullptr;
        void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override
        {
            if (servidor) {
                servidor->stop();
                servidor = nullptr;
            }
            ObservadorGravador::Progresso(barra, valor, passo, maximo);
        }
    } observador;
    observador.servidor = &instalacao.servidor;
    GeraComoTela(g, ambiente.entrada(QStringLiteral("1º_Bimestre_"), saida, QStringLiteral("01.01.2024"),
                                     QStringLiteral("29.02.2024")),
                 &observador);

    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(
        kProblemas
        + QStringLiteral("A conexão com o servidor de banco de dados foi perdida. Nenhum arquivo foi gravado. "
                         "Verifique a rede e o servidor e gere novamente.\r\rUnable to complete network request to "
                         "host \"127.0.0.1\".")))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(Conteudo(saida), QStringList{QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")});
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")), QByteArray("antigo"));
}
