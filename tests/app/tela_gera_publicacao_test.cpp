// Opening the generation screen settles its folder: a publishing a killed
// run left half done is undone, and the killed run's temporaries go.

#include "ProgramaFixture.h"

#include "platform/os/IniFile.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

void Escreve(const QString &nome, const QByteArray &conteudo)
{
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

class TelaGeraPublicacaoTest : public ProgramaTest
{
};

} // namespace

TEST_F(TelaGeraPublicacaoTest, OpeningTheScreenPutsBackAPublishingAKilledRunLeftHalfDone)
{
    QTemporaryDir pastaSaida;
    ASSERT_TRUE(pastaSaida.isValid());
    const QString saida = pastaSaida.path() + QLatin1Char('/');
    {
        TIniFile f(inst.exerciseDir(2024) + QStringLiteral("ZAZEREVED.INI"));
        f.WriteString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO"), saida);
    }
    // Killed after the earlier file went aside and before the new one took
    // its name; another temporary of the killed run, not yet registered.
    Escreve(saida + QStringLiteral(".siops-publicacao.journal"),
            "SIOPS-PUBLICACAO 1\n"
            "1%C2%BA_Bimestre_Disponibilidade%20de%20Caixa.IMPT\t.siops-Ab12Cd.tmp\t.siops-Zz99Yy.old\n"
            "FIM\n");
    Escreve(saida + QStringLiteral(".siops-Zz99Yy.old"), "38;antigo;\r\n");
    Escreve(saida + QStringLiteral(".siops-Ab12Cd.tmp"), "38;novo;\r\n");
    Escreve(saida + QStringLiteral(".siops-Ef34Gh.tmp"), "3;novo;\r\n");
    Escreve(saida + QStringLiteral("notas.txt"), "do usuario");

    // The health-entity setting the screen asks for before it opens.
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"));
    inicia();
    programa->frmPrincipalSIOPS2022->spGeraBim->click();
    ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"), QStringLiteral("notas.txt")}));
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")), "38;antigo;\r\n");
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("notas.txt")), "do usuario");
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
}
