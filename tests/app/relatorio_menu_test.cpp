// The menu item "Relatório" as a user reaches it: the funding-source check
// that leads to the relationship screen instead, the report screen with the
// exercise in its caption, and, on the demonstration installation, both
// reports of every bimester printed to PDF and to a workbook.

#include "ProgramaFixture.h"

#include "fixtures/Databases.h"
#include "fixtures/Demo.h"
#include "frame/BaseDados.h"
#include "base/System_log.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/report/Report.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionarFONTESTN.h"
#include "siops/URelatorio.h"
#include "siops/UdmRelatorio.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// Runs `usuario` on the report screen while the menu item shows it modally.
bool NaTelaRelatorio(QAction *item, const std::function<void(TfrmRelatorio *)> &usuario)
{
    // Owns the timer's connection. If the menu item opens no modal window, trigger returns and
    // this object dies with the function, so the queued lambda never runs. That matters because
    // the lambda captures locals by reference.
    QObject contexto;
    bool viu = false;
    // A zero-delay timer fires only once an event loop runs, and here that is the modal loop the
    // menu item starts. activeModalWidget is then the window it showed. Any other modal window,
    // such as the relationship screen, fails the cast and leaves viu false.
    QTimer::singleShot(0, &contexto, [&] {
        auto *tela = qobject_cast<TfrmRelatorio *>(QApplication::activeModalWidget());
        if (!tela)
            return;
        viu = true;
        usuario(tela);
        // The screen is closed here only if the callback left it open. The reject ends the modal
        // loop, so trigger returns instead of waiting for a user.
        if (tela->isVisible())
            tela->reject();
    });
    // Blocks until the modal screen closes; the timer above runs inside that wait.
    item->trigger();
    return viu;
}

// The 2024 given to the fixture is the exercise that the caption check expects to read as
// "Relatórios 2024".
class RelatorioMenuTest : public ProgramaTest
{
protected:
    RelatorioMenuTest() : ProgramaTest(2024, QStringLiteral("ES")) {}
    // Borrowed pointer into the program object the fixture holds; valid only while that program
    // lives.
    TfrmPrincipalSIOPS2022 *principal() const { return programa->frmPrincipalSIOPS2022.get(); }
};

}  // namespace

TEST_F(RelatorioMenuTest, RecordsWithoutFundingSourceLeadToTheRelationshipScreen)
{
    // The expense record gives no fonte_stn, so it is a record the menu check looks for. Its
    // category row goes in first so the record's CATEC has a match.
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('339030', 'MATERIAL');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC) VALUES (1, 'N', '10', '301', '339030', 10);"));
    inicia();
    ASSERT_TRUE(principal()->Relatrios1->isEnabled());
    bool abriu = NaTelaRelatorio(principal()->Relatrios1, [](TfrmRelatorio *) {});
    // False because the report screen never became the active modal window: the check sends the
    // user to the relationship screen instead.
    EXPECT_FALSE(abriu);
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral(
                              "Existem Fichas de Despesa que não possuem a Fonte STN, por favor relacione.")});
    // The filter the check leaves behind limits the relationship screen to records whose fonte_stn
    // is null.
    EXPECT_EQ(dm->FILTRO_TELA_STN, QStringLiteral("and D.fonte_stn is NULL "));
    EXPECT_NE(frmRelacionarFONTESTN, nullptr);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(RelatorioMenuTest, OpensTheReportScreenWithTheExerciseInItsCaption)
{
    inicia();
    bool abriu = NaTelaRelatorio(principal()->Relatrios1, [](TfrmRelatorio *tela) {
        EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatórios 2024"));
        // While shown, the screen is the one held in the global frmRelatorio; after it closes that
        // global is checked to be null again.
        EXPECT_EQ(tela, frmRelatorio);
        EXPECT_EQ(tela->lblTitulo->text(), QStringLiteral("..:: SIOPS ::.."));
        // No bimester is chosen when the screen opens. The six entries are bimesters 1 to 6, so
        // index 5 is the sixth.
        EXPECT_EQ(tela->cboReferencia->currentIndex(), -1);
        EXPECT_EQ(tela->cboReferencia->count(), 6);
        EXPECT_EQ(tela->cboReferencia->itemText(5), QStringLiteral("6º Bimestre (Novembro - Dezembro)"));
        EXPECT_TRUE(tela->rbReceita->isChecked());
        EXPECT_EQ(tela->BtnImprimir->text(), QStringLiteral("&Imprimir"));
        EXPECT_EQ(tela->btncancel->text(), QStringLiteral("Fechar"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(tela->cboReferencia)->text(QAccessible::Name),
                  QStringLiteral("Bimestre de Referência"));
        ProgramaTest::fotografa(tela, QStringLiteral("relatorios"));
        // Closing through Fechar means the helper's own reject is skipped, so the button's path is
        // the one covered.
        tela->btncancel->click();
    });
    EXPECT_TRUE(abriu);
    EXPECT_EQ(frmRelatorio, nullptr);
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Every bimester of both reports on the demonstration installation, printed
// to PDF and to a workbook without a message or an error, once the accounts
// new in the next exercise's budget are related; before that the sixth
// bimester says so and prints nothing.
TEST(DemoRelatorios, BothReportsOfEveryBimesterPrintToPdfAndWorkbook)
{
    // Holds the demonstration installation and every printed file; both go when the directory
    // object is destroyed at the end.
    QTemporaryDir pasta;
    const fixtures::DemoInstallation demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"));
    const fixtures::ProgramFolder pastaDoPrograma(demo.folder);
    // Messages are recorded instead of shown, so the runs go on without a user and their texts can
    // be compared.
    TDialogRecorder dialogs;
    QStringList erros;
    // Exceptions reaching the application handler are collected into erros; the earlier handler is
    // put back after the second round.
    auto eventoAnterior = Application.OnException;
    Application.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };

    // Prints the reports of the given bimesters (1 to 6) of both types.
    auto imprime = [&](const QList<int> &bimestres, const QString &prefixo) {
        // Each call builds a new program, so the second round reads the next exercise's data as
        // the script below left it.
        TPrograma programa;
        ASSERT_TRUE(programa.frmPrincipalSIOPS2022);
        TfrmPrincipalSIOPS2022 *w = programa.frmPrincipalSIOPS2022.get();
        w->show();
        const bool abriu = NaTelaRelatorio(w->Relatrios1, [&](TfrmRelatorio *tela) {
            TdmRelatorio &rel = *tela->DmRelatorio();
            // The radio's text goes into each file name, so the two report types never write over
            // each other.
            for (QRadioButton *tipo : {tela->rbReceita, tela->rbDespesa}) {
                tipo->setChecked(true);
                for (int b : bimestres) {
                    for (TReportDevice device : {TReportDevice::PDF, TReportDevice::XLSX}) {
                        // For prefix "depois-", bimester 3 and the workbook device, the name is
                        // "depois-", then the radio's text, then "-3.xlsx".
                        const QString nome = QStringLiteral("%1%2-%3.%4")
                                                 .arg(prefixo, tipo->text())
                                                 .arg(b)
                                                 .arg(device == TReportDevice::PDF ? QStringLiteral("pdf")
                                                                                   : QStringLiteral("xlsx"));
                        // All four report objects get the same device and file name. Whichever of
                        // them the screen prints for the chosen bimester and type then writes the
                        // expected file.
                        for (TReport *r : {&rel.RelReceita, &rel.RelDespesa, &rel.RelReceitaSexto,
                                           &rel.RelDespesaSexto}) {
                            r->DeviceType = device;
                            r->TextFileName = pasta.filePath(nome);
                        }
                        // Entries are zero-based: bimester 6 selects index 5.
                        tela->cboReferencia->setCurrentIndex(b - 1);
                        tela->BtnImprimir->click();
                    }
                }
            }
        });
        EXPECT_TRUE(abriu);
    };
    // Lists the printed files with the given prefix in name order and requires each of them to be
    // non-empty.
    auto impressos = [&](const QString &prefixo) {
        QStringList nomes = QDir(pasta.path()).entryList({prefixo + QLatin1Char('*')}, QDir::Files, QDir::Name);
        for (const QString &n : nomes)
            EXPECT_GT(QFile(pasta.filePath(n)).size(), 0) << n.toStdString();
        return nomes;
    };

    imprime({6}, QStringLiteral("antes-"));
    // One message per click. The revenue type is printed first, to PDF and then to the workbook,
    // then the expense type, each click stopping at the missing relationship.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Existem Contas de Receita do Ano 2025 sem Relacionamento! Acesse o Menu "
                                          "Relacionamento das Tabelas!"),
                           QStringLiteral("Existem Contas de Receita do Ano 2025 sem Relacionamento! Acesse o Menu "
                                          "Relacionamento das Tabelas!"),
                           QStringLiteral("Existem Contas de Despesa do Ano 2025 sem Relacionamento! Acesse o Menu "
                                          "Relacionamento das Tabelas!"),
                           QStringLiteral("Existem Contas de Despesa do Ano 2025 sem Relacionamento! Acesse o Menu "
                                          "Relacionamento das Tabelas!")}));
    EXPECT_TRUE(impressos(QStringLiteral("antes-")).isEmpty());

    // What the user does on the relationship screen's next-exercise tabs.
    fixtures::executeScript(demo.nextYearPath,
                            QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '11125001' WHERE FICHA IN (15, 16);"
                                           "UPDATE TABCATEC SET CONTA_SIOPS_2016 = CATEC WHERE CATEC = '3390140000';"));
    // Only the second round's messages are checked at the end.
    dialogs.clear();
    imprime({1, 2, 3, 4, 5, 6}, QStringLiteral("depois-"));
    // 2 report types × 6 bimesters × 2 devices = 24 files.
    EXPECT_EQ(impressos(QStringLiteral("depois-")).size(), 24);
    Application.OnException = eventoAnterior;
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}
