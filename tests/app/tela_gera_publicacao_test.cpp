// Opening the generation screen settles its folder: a publishing a killed
// run left half done is undone, and the killed run's temporaries go.

#include "ProgramaFixture.h"

#include "fixtures/SpecialFiles.h"
#include "platform/os/IniFile.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

// Writes the bytes at `nome`, replacing any content. A failed ASSERT returns from this helper
// only, and the caller carries on.
void Escreve(const QString &nome, const QByteArray &conteudo)
{
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

// A missing or unreadable file reads as "<no file>", so the comparisons fail with a readable
// value.
QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

class TelaGeraPublicacaoTest : public ProgramaTest
{
protected:
    // The output folder, as the screen finds it in its settings.
    QString SaidaNasConfiguracoes()
    {
        // The path comes from the temporary directory, so an invalid one would point the screen at
        // a bad folder.
        EXPECT_TRUE(pastaSaida.isValid());
        const QString saida = pastaSaida.path() + QLatin1Char('/');
        // Written before the screen opens, ending in a separator, so the screen's output folder is
        // the temporary one.
        TIniFile f(inst.exerciseDir(2024) + QStringLiteral("ZAZEREVED.INI"));
        f.WriteString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO"), saida);
        return saida;
    }

    QTemporaryDir pastaSaida;
};

} // namespace

TEST_F(TelaGeraPublicacaoTest, OpeningTheScreenPutsBackAPublishingAKilledRunLeftHalfDone)
{
    const QString saida = SaidaNasConfiguracoes();
    // Killed after the earlier file went aside and before the new one took
    // its name; another temporary of the killed run, not yet registered.
    Escreve(saida + QStringLiteral(".siops-publicacao.journal"),
            "SIOPS-PUBLICACAO 1\n"
            "1%C2%BA_Bimestre_Disponibilidade%20de%20Caixa.IMPT\t.siops-Ab12Cd.tmp\t.siops-Zz99Yy.old\n"
            "FIM\n");
    // The ".old" file holds the earlier content that must take back the final name. The ".tmp"
    // named in the journal holds the new content, and the other ".tmp" is the unregistered
    // temporary.
    Escreve(saida + QStringLiteral(".siops-Zz99Yy.old"), "38;antigo;\r\n");
    Escreve(saida + QStringLiteral(".siops-Ab12Cd.tmp"), "38;novo;\r\n");
    Escreve(saida + QStringLiteral(".siops-Ef34Gh.tmp"), "3;novo;\r\n");
    Escreve(saida + QStringLiteral("notas.txt"), "do usuario");

    // The health-entity setting the screen asks for before it opens.
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"));
    inicia();
    // Opening the screen is what settles the folder; nothing is generated here.
    programa->frmPrincipalSIOPS2022->spGeraBim->click();
    ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();

    // QDir::Hidden makes the dot-named journal and temporaries appear if any were left. Only the
    // restored file and the user's file remain.
    EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"), QStringLiteral("notas.txt")}));
    // The earlier content came back, not the new one from the ".tmp".
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")), "38;antigo;\r\n");
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("notas.txt")), "do usuario");
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
}

TEST_F(TelaGeraPublicacaoTest, OpeningTheScreenFollowsNoJournalARunDidNotWrite)
{
    const QString saida = SaidaNasConfiguracoes();
    const QString diario = saida + QStringLiteral(".siops-publicacao.journal");
    // Declared outside the cases so the FIFO case can create it, the loop can check it and then
    // end it before any later case.
    std::unique_ptr<fixtures::Fifo> fifo;
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
    };
    // Neither case is a journal a run wrote. The first names a user's file as a final name, with
    // the third field empty. The second is a FIFO that a read would block on. In both, the folder
    // must stay as it was.
    const Caso casos[] = {
        {"a file of the user's as a final name, beside a step in progress",
         [&] {
             Escreve(diario, "SIOPS-PUBLICACAO 1\n"
                             "Notas%20do%20contador.txt\t.siops-Ab12Cd.tmp\t\n"
                             "1%C2%BA_Bimestre_Disponibilidade%20de%20Caixa.IMPT\t.siops-Ef34Gh.tmp\t\n"
                             "FIM\n");
             Escreve(saida + QStringLiteral(".siops-Ef34Gh.tmp"), "38;novo;\r\n");
             Escreve(saida + QStringLiteral("Notas do contador.txt"), "do contador");
         }},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<fixtures::Fifo>(diario);
             ASSERT_TRUE(fifo->created());
         }},
    };
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"));
    inicia();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty output folder.
        ASSERT_TRUE(QDir(saida).removeRecursively() && QDir().mkpath(saida));
        c.prepara();
        const auto antes = fixtures::FolderSnapshot(saida);
        programa->frmPrincipalSIOPS2022->spGeraBim->click();
        ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();
        // Compares the whole folder before and after opening the screen.
        EXPECT_EQ(fixtures::FolderSnapshot(saida), antes);
        EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
        if (fifo) {
            // A FIFO never waited on shows the screen did not block reading it.
            EXPECT_FALSE(fifo->waited());
        }
        // Closing and processing deferred deletes frees the screen, so the next case opens a new
        // one that settles the folder again.
        programa->frmPrincipalSIOPS2022->btnFechar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(frmGerarBimestral, nullptr);
        fifo.reset();
    }
}
