// The publishing of a whole generation run: the names a run replaces are
// every name it writes, and an entry in the way stops the run with the
// earlier files as they were.
#include "secoes_comum.h"

#include "fixtures/Demo.h"

#include <QFileInfo>
#include <QMap>

using namespace secoes;

namespace {

const QString kProblemas = QStringLiteral("Ocorreram Problemas...\r");

// Every entry of a folder with its bytes, hidden ones included; a folder
// shows as "<pasta>".
QMap<QString, QByteArray> Retrato(const QString &pasta)
{
    QMap<QString, QByteArray> retrato;
    for (const QString &nome :
         QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString caminho = QDir(pasta).filePath(nome);
        retrato.insert(nome, QFileInfo(caminho).isDir() ? QByteArray("<pasta>") : LeArquivo(caminho));
    }
    return retrato;
}

class PublicacaoDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"));
        ambiente = std::make_unique<GeracaoAmbiente>(demo.folder, fixtures::openDatabase(demo.exercisePath));
        ambiente->defineConexaoSeg(fixtures::openDatabase(demo.nextYearPath));
        saida = pasta.path() + QStringLiteral("/saida/");
        QDir().mkpath(saida);
    }

    void TearDown() override { ambiente.reset(); }

    QTemporaryDir pasta;
    fixtures::DemoInstallation demo;
    QString saida;
    TDialogRecorder dialogs;
    std::unique_ptr<GeracaoAmbiente> ambiente;
};

} // namespace

TEST_F(PublicacaoDemoTest, EveryFileARunWritesIsAmongTheNamesARunReplaces)
{
    // Names a later run would not know to replace would pile up beside its
    // set, two runs mixed.
    const QStringList nomes = TdmGeraBimestral::NomesArquivos();
    const struct { int bimestre; const char *final; } casos[] = {{1, "29.02.2024"}, {6, "31.12.2024"}};
    for (const auto &c : casos) {
        dialogs.clear();
        TdmGeraBimestral g;
        g.BIMESTRE_REF = QString::number(c.bimestre) + QStringLiteral("º_Bimestre_");
        g.CAMINHO_ARQUIVO = saida;
        g.DATA_INICIAL = QStringLiteral("01.01.2024");
        g.DATA_FINAL = QLatin1String(c.final);
        GeraComoTela(g);
        ASSERT_EQ(dialogs.texts(), QStringList{kSucesso}) << c.bimestre;
        const QStringList escritos = Arquivos(saida).filter(g.BIMESTRE_REF);
        EXPECT_GE(escritos.size(), 15) << c.bimestre;
        for (const QString &nome : escritos) {
            ASSERT_TRUE(nome.startsWith(g.BIMESTRE_REF));
            EXPECT_TRUE(nomes.contains(nome.mid(g.BIMESTRE_REF.size()))) << nome.toStdString();
        }
    }
}

TEST_F(SecoesTest, AFolderWhereARunsFileMustGoStopsTheRunWithTheEarlierFilesAsTheyWere)
{
    gera(1);
    ASSERT_EQ(dialogs.texts(), QStringList{kSucesso});
    // The earlier run's files, told apart from what this run would write,
    // and a folder the user made under the name of one of them.
    const QString caixa = saida + prefixo(1) + QStringLiteral("Disponibilidade de Caixa.IMPT");
    for (const QString &nome : Arquivos(saida)) {
        QFile f(saida + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo " + nome.toUtf8());
    }
    ASSERT_TRUE(QFile::remove(caixa));
    ASSERT_TRUE(QDir().mkdir(caixa));
    const auto antes = Retrato(saida);

    dialogs.clear();
    gera(1);
    EXPECT_EQ(dialogs.texts(),
              QStringList{kProblemas + QStringLiteral("Não foi possível gravar o arquivo ") + caixa
                          + QStringLiteral(": no lugar dele há uma pasta ou outro item que não é um arquivo. "
                                           "Nenhum arquivo da pasta foi alterado.")});
    EXPECT_EQ(Retrato(saida), antes);
}
