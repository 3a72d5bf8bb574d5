// The publishing of a whole generation run: an entry in the way stops the
// run with the earlier files as they were.
#include "secoes_comum.h"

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

} // namespace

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

TEST_F(SecoesTest, ARunPutsBackAPublishingThatAKilledRunOfAnotherBimesterLeftHalfDone)
{
    // Killed after the sixth bimester's earlier cash file went aside and
    // before the new one took its name; no screen opened since.
    const QString caixa = prefixo(6) + QStringLiteral("Disponibilidade de Caixa.IMPT");
    const QMap<QString, QByteArray> morta{
        {QStringLiteral(".siops-publicacao.journal"),
         "SIOPS-PUBLICACAO 1\n6%C2%BA_Bimestre_Disponibilidade%20de%20Caixa.IMPT\t.siops-Ab12Cd.tmp\t.siops-Zz99Yy.old\n"
         "FIM\n"},
        {QStringLiteral(".siops-Zz99Yy.old"), "38;antigo;\r\n"},
        {QStringLiteral(".siops-Ab12Cd.tmp"), "38;novo;\r\n"},
        {QStringLiteral("notas.txt"), "do usuario"}};
    for (auto it = morta.cbegin(); it != morta.cend(); ++it) {
        QFile f(saida + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(it.value()), it.value().size());
    }

    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    QMap<QString, QByteArray> outros = Retrato(saida);
    for (const QString &nome : Arquivos(saida).filter(prefixo(1)))
        outros.remove(nome);
    EXPECT_EQ(outros, (QMap<QString, QByteArray>{{caixa, "38;antigo;\r\n"}, {QStringLiteral("notas.txt"), "do usuario"}}));
    EXPECT_TRUE(Arquivos(saida).contains(prefixo(1) + QStringLiteral("Disponibilidade de Caixa.IMPT")));
}
