// The demonstration installation with health records that have lost their
// federal funding-source code: the generation button leads to the
// relationship screen, the user gives each record its code from the lookup
// window, which lists the exercise's codes, and the files are generated.

#include "ProgramaDemo.h"
#include "ProgramaFixture.h"

#include "fixtures/Demo.h"
#include "base/System_log.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SQLDataSet.h"
#include "platform/ui/DBGrid.h"
#include "siops/UFonteSTN.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionarFONTESTN.h"
#include "siops/UdmRelatorio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// F2 on the screen's current record; in the lookup window the user looks
// the code up by its digits and confirms the first code listed. Returns the
// codes listed.
QStringList EscolheNaPesquisa(TfrmRelacionarFONTESTN *tela, const QString &digitos)
{
    QStringList listadas;
    QObject contexto;
    QTimer::singleShot(0, &contexto, [&] {
        auto *f = qobject_cast<TFrmFonteSTN *>(QApplication::activeModalWidget());
        if (!f)
            return;
        f->editcodigo->setText(digitos);
        f->Btnlocaliza->click();
        for (int r = 0; r < f->gridpesquisa->RowCount(); ++r)
            listadas << f->gridpesquisa->CellText(r, 0);
        f->BtnConfirmar->click();
    });
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(tela->DBGrid1, &f2);
    return listadas;
}

} // namespace

using DemoFonteSTN = ProgramaDemo;

TEST_F(DemoFonteSTN, RecordsWithoutCodeAreCodedThroughTheScreenAndTheFilesAreGenerated)
{
    fixtures::executeScript(demo.exercisePath,
                            QStringLiteral("UPDATE DESDIS SET FONTE_STN = NULL WHERE FICHA IN (110, 118);"));
    TfrmPrincipalSIOPS2022 *w = inicia();
    ASSERT_NE(w, nullptr);
    {

        w->spGeraBim->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte "
                                                              "STN. Relacione primeiro para continuar.")});
        ASSERT_NE(frmRelacionarFONTESTN, nullptr);
        TfrmRelacionarFONTESTN *tela = frmRelacionarFONTESTN;
        TClientDataSet &cds = tela->FDmRelatorio->cdsFichas;
        ASSERT_EQ(tela->DBGrid1->RowCount(), 2);
        EXPECT_EQ(tela->DBGrid1->CellText(0, 0), QStringLiteral("110"));
        EXPECT_EQ(tela->DBGrid1->CellText(1, 0), QStringLiteral("118"));

        // The demo's table lists the codes of 2024, every one of them valid.
        cds.First();
        EXPECT_EQ(EscolheNaPesquisa(tela, QStringLiteral("1.500")), QStringList{QStringLiteral("1.500")});
        cds.Next();
        EXPECT_EQ(EscolheNaPesquisa(tela, QStringLiteral("1.6")),
                  (QStringList{"1.600", "1.601", "1.602", "1.603", "1.621", "1.631", "1.632", "1.634", "1.635",
                               "1.659"}));

        dialogs.clear();
        dialogs.Answers = {IDYES};
        tela->btncancelar->click();
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?")});
        EXPECT_EQ(frmRelacionarFONTESTN, nullptr);

        dialogs.clear();
        w->spGeraBim->click();
        ASSERT_NE(frmGerarBimestral, nullptr) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        const QString saida = pasta.path() + QStringLiteral("/saida/");
        ASSERT_TRUE(QDir().mkpath(saida));
        frmGerarBimestral->cboReferencia->setCurrentIndex(0);
        frmGerarBimestral->edCaminho->setText(saida);
        frmGerarBimestral->btnGeraArq->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")});
    }
    {
        auto conexao = fixtures::openDatabase(demo.exercisePath);
        TSQLQuery consulta;
        consulta.setSQLConnection(conexao.get());
        consulta.SQL.setText(QStringLiteral("SELECT FICHA, FONTE_STN FROM DESDIS WHERE FICHA IN (110, 118) ORDER BY 1"));
        consulta.Open();
        QStringList gravadas;
        while (!consulta.Eof()) {
            gravadas << consulta.FieldByName(QStringLiteral("FICHA"))->AsString() + QLatin1Char('=')
                            + consulta.FieldByName(QStringLiteral("FONTE_STN"))->AsString();
            consulta.Next();
        }
        EXPECT_EQ(gravadas, (QStringList{"110=1.500", "118=1.600"}));
    }
}
