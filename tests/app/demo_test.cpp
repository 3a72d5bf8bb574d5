// The demonstration installation as a new user sees it: the program starts
// on it, the generation button leads to the generation screen and the files
// of a bimester are generated from the screen.

#include "app/Programa.h"
#include "ProgramaDemo.h"
#include "ProgramaFixture.h"

#include "fixtures/Demo.h"
#include "base/System_log.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using Demo = ProgramaDemo;

// Runs on the demonstration installation as the fixture leaves it, with no rows added. The
// generation screen is opened once and every bimester is generated from it, each into a folder of
// its own.
TEST_F(Demo, FilesOfEveryBimesterAreGeneratedFromTheScreen)
{
    TfrmPrincipalSIOPS2022 *w = inicia();
    ASSERT_NE(w, nullptr);
    {
        // Starting must show no dialog at all; the joined texts are printed so that a failure
        // shows what did appear.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w->Panels[0]->text(), QStringLiteral("2024"));
        EXPECT_EQ(w->Panels[1]->text(), QStringLiteral("PREFEITURA MUNICIPAL DE VILA ESPERANÇA"));
        EXPECT_EQ(w->spGeraBim->text(), QStringLiteral("SIOPS BASE 2024"));

        w->spGeraBim->click();
        ASSERT_NE(frmGerarBimestral, nullptr) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        // Bimester n selects item n-1 of the reference combo and writes into saidan/. For example,
        // 3 selects index 2 and writes into saida3/. Separate folders keep one pass's files out of
        // the next pass's count.
        for (int bimestre = 1; bimestre <= 6; ++bimestre) {
            dialogs.clear();
            const QString saida = pasta.path() + QStringLiteral("/saida%1/").arg(bimestre);
            ASSERT_TRUE(QDir().mkpath(saida));
            frmGerarBimestral->cboReferencia->setCurrentIndex(bimestre - 1);
            frmGerarBimestral->edCaminho->setText(saida);
            frmGerarBimestral->btnGeraArq->click();
            EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")}) << bimestre;
            const QStringList arquivos = QDir(saida).entryList(QDir::Files, QDir::Name);
            // One file is expected per line of the status list, so a file not written, or an extra
            // one, changes the count.
            EXPECT_EQ(arquivos.size(), frmGerarBimestral->lstStatus->topLevelItemCount()) << bimestre;
            EXPECT_TRUE(arquivos.contains(QString::number(bimestre)
                                          + QStringLiteral("º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT")))
                << arquivos.join(QLatin1Char('|')).toStdString();
            // Only the sixth pass takes the picture, after every generation has run.
            if (bimestre == 6)
                ProgramaTest::fotografa(w, QStringLiteral("demo-sexto-bimestre"));
        }
    }
}
