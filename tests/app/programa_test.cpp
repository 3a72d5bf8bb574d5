// The program as a user starts it: the start-up order up to the main
// window, the main window's captions, status bar and menu, the generation
// button's checks, opening and closing child screens (a screen may refuse
// to close), and FECHA_FORM.

#include "ProgramaFixture.h"

#include "app/UDMImg.h"
#include "frame/BaseDados.h"
#include "frame/Dados_Log.h"
#include "base/System_log.h"
#include "frame/UAguardeVista.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/Field.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Dialogs.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionarFONTESTN.h"
#include "engine/UdmSIOPS.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The main window's bare title; the update-time test expects it as the prefix of a longer caption.
const QString kCaption =
    QStringLiteral("Gerador de Arquivos - SIOPS - Sistema de Informações sobre Orçamentos Públicos e Saúde");
// The one warning text expected when expense records lack the STN funding source.
const QString kFaltaFonte =
    QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para continuar.");
// Compared exactly with the box text, so the "\r" line break and the trailing space after
// "Arquivos" must stay as they are.
const QString kEntidadeSaude = QStringLiteral(
    "Para a geração do arquivo de disponibilidade, escolha se possui entidade de saúde ou não! \r"
    "Menu -> Configurações -> Configurações de Arquivos ");

// Lets closed windows be deleted.
void processa()
{
    // Screens closed with deleteLater are destroyed here, so QPointers to them read null
    // afterwards. A plain processEvents call is not relied on to deliver deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Delivers whatever the deletions and closes posted in turn.
    QApplication::processEvents();
}

// A screen holding changes: on close it asks, and stays unless the user
// agrees to discard them.
class TelaComAlteracoes : public QWidget
{
public:
    // Starts true, and nothing shown resets it, so every close of this screen asks first.
    bool alterada = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The question goes through MessageDlg, so the test's dialog recorder answers it from
        // dialogs.Answers. Any answer but mrYes keeps the screen open.
        if (alterada
            && MessageDlg(QStringLiteral("Descartar as alterações?"), mtConfirmation, mbYesNo) != mrYes) {
            // Ignoring the close leaves the screen in the MDI area. The early return keeps the
            // accept below from undoing it.
            event->ignore();
            return;
        }
        event->accept();
    }
};

} // namespace

// Default fixture start with no faults: every module built, the globals pointing at them, and the
// main window's texts and menu as the client sees them.
TEST_F(ProgramaTest, StartsUpToTheMainWindowWithItsCaptionsAndStatusBar)
{
    inicia();

    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Asserted before any dereference below, since a failed start leaves these pointers empty.
    ASSERT_TRUE(programa->dmPCASP && programa->dm && programa->DMImg && programa->dmSIOPS && programa->dmLog
                && programa->frmPrincipalSIOPS2022);
    // Each global must be the same object the program owns, not a second instance.
    EXPECT_EQ(dmPCASP, programa->dmPCASP.get());
    EXPECT_EQ(dm, programa->dm.get());
    EXPECT_EQ(DMImg, programa->DMImg.get());
    EXPECT_EQ(dmSIOPS, programa->dmSIOPS.get());
    EXPECT_EQ(dmLog, programa->dmLog.get());
    // The rules object reached the chart-of-accounts module, so it was made first.
    EXPECT_TRUE(dmPCASP->PCASP_OBJ);

    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    EXPECT_EQ(frmPrincipalSIOPS2022, w);
    EXPECT_EQ(Application.MainForm, w);
    EXPECT_EQ(Application.Title(), QStringLiteral("Gerador de Arquivos - SIOPS"));
    // The default fixture's installation is read as year 2024 and state ES. The status bar and the
    // generation button's caption below follow from those two values.
    EXPECT_EQ(ANO_EXERCICIO, 2024);
    EXPECT_EQ(UF_ENTIDADE, QStringLiteral("ES"));

    EXPECT_EQ(w->windowTitle(), kCaption);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    // Panels are read by index: 0 is the year, 1 the entity, 2 the version and 3 the user, which
    // is blank here.
    EXPECT_EQ(w->Panels[0]->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->Panels[1]->text(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(w->Panels[2]->text(), QStringLiteral("Versão : " SIOPS_VERSION));
    EXPECT_EQ(w->Panels[3]->text(), QStringLiteral("Usuário: "));
    EXPECT_EQ(w->spGeraBim->text(), QStringLiteral("SIOPS BASE 2024"));
    EXPECT_EQ(w->spGeraBim->toolTip(), QStringLiteral("Impressão dos Anexos"));
    EXPECT_EQ(w->lblGrupoBimestral->text(), QStringLiteral("BIMESTRAL"));
    EXPECT_EQ(w->btnFechar->text(), QStringLiteral("Sair"));
    // The group bar keeps a fixed width of 129 pixels, whatever the window's size.
    EXPECT_EQ(w->RzGroupBar1->width(), 129);
    EXPECT_TRUE(w->PCenter->isVisible());
    // No child screen is open right after start-up, so the centre panel is showing.
    EXPECT_EQ(telaAberta(), nullptr);
    // No next-year database in this installation.
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);

    EXPECT_EQ(w->RelacionamentodasTabelas1->title(), QStringLiteral("Relacionamento das Tabelas"));
    EXPECT_EQ(w->Relacionamentoda1->text(), QStringLiteral("Relacionamento da Receita Adm Direta"));
    EXPECT_EQ(w->RelacionamentodaReceitadeDeduoAdmDireta1->text(),
              QStringLiteral("Relacionamento da Receita de Dedução Adm Direta"));
    EXPECT_TRUE(w->N1->isSeparator());
    EXPECT_EQ(w->RelacionamentodaDespesaAdmDireta1->text(), QStringLiteral("Relacionamento da Despesa Adm Direta"));
    EXPECT_EQ(w->RelacionamentodaFONTSTN1->text(), QStringLiteral("Relacionamento da FONTE STN"));
    EXPECT_EQ(w->Relatrios1->text(), QStringLiteral("Relatório"));
    EXPECT_EQ(w->parametros->title(), QStringLiteral("Configurações"));
    EXPECT_EQ(w->ConfiguraesdosArquivos1->text(), QStringLiteral("Configurações dos Arquivos"));
    EXPECT_EQ(w->ParmetroFONTESTN1->text(), QStringLiteral("Parâmetros  Módulo"));
    // This deduction item is the only one checked here that stays hidden. The others must be both
    // present and enabled.
    EXPECT_FALSE(w->RelacionamentodaReceitadeDeduoAdmDireta1->isVisible());
    for (QAction *a : {w->Relacionamentoda1, w->RelacionamentodaDespesaAdmDireta1, w->RelacionamentodaFONTSTN1,
                       w->Relatrios1, w->ConfiguraesdosArquivos1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    fotografa(w, QStringLiteral("principal"));
}

TEST_F(ProgramaTest, CaptionShowsTheUpdateTimeWhenBothExecutablesAreThere)
{
    const QString pasta = inst.programDir();
    QFile siops(pasta + QStringLiteral("SIOPS.EXE"));
    ASSERT_TRUE(siops.open(QIODevice::WriteOnly));
    siops.close();
    QFile reri8(pasta + QStringLiteral("SIOPS_RERI8_2022.EXE"));
    ASSERT_TRUE(reri8.open(QIODevice::WriteOnly));
    // The caption takes its time from this second executable. A modification time of 2024-03-05
    // 14:30:07 is shown as "05/03/2024 14:30:07", followed by the version.
    ASSERT_TRUE(reri8.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)), QFileDevice::FileModificationTime));
    reri8.close();

    // Started only after both files exist, because the caption is built during start-up.
    inicia();
    EXPECT_EQ(programa->frmPrincipalSIOPS2022->windowTitle(),
              kCaption + QStringLiteral(" - Atualizado dia 05/03/2024 14:30:07   Versão : " SIOPS_VERSION));
}

TEST_F(ProgramaTest, CaptionStaysWithoutTheSecondExecutable)
{
    // Only SIOPS.EXE exists here, so the caption stays the bare kCaption.
    QFile siops(inst.programDir() + QStringLiteral("SIOPS.EXE"));
    ASSERT_TRUE(siops.open(QIODevice::WriteOnly));
    siops.close();

    inicia();
    EXPECT_EQ(programa->frmPrincipalSIOPS2022->windowTitle(), kCaption);
    EXPECT_EQ(programa->frmPrincipalSIOPS2022->Panels[0]->text(), QStringLiteral("2024"));
}

TEST_F(ProgramaTest, NextYearDatabaseIsNoticedOnShow)
{
    // Added before inicia, because the flag is set while the main window is shown.
    inst.addNextYearDatabase();
    inicia();
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
}

// Built without the fixture: TPrograma runs the whole start-up in its constructor against an
// installation whose database file was removed.
TEST(ProgramaSemBase, MissingDatabaseEndsTheProgramBeforeItsLoop)
{
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.removeDatabase(2024);
    const fixtures::ProgramFolder pastaDoPrograma(inst);
    TDialogRecorder dialogs;
    TApplication app;
    QStringList erros;
    app.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
    {
        // The constructor returns after the failure box instead of raising, so the recorder and
        // the application state can be checked from here.
        TPrograma programa(app);
        ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogs.Shown.first().Text,
                  QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\r"
                                 "Arquivo não encontrado: ")
                      + inst.databasePath());
        EXPECT_EQ(dialogs.Shown.first().Caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_TRUE(app.Terminated());
        EXPECT_NE(app.ExitCode(), 0);
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
        // Once the program is ending nothing more is made: no second box, no
        // main window of a year it could not read.
        EXPECT_TRUE(programa.dmPCASP && programa.dm);
        // dmPCASP and dm are built before the database check fails. Everything after that check is
        // skipped once the program is ending.
        EXPECT_FALSE(programa.DMImg || programa.dmSIOPS || programa.dmLog || programa.frmPrincipalSIOPS2022);
        EXPECT_EQ(app.MainForm, nullptr);
        programa.Run();  // returns at once
    }
}

// Menu visibility by the client's audit-court system.
struct CasoMenu
{
    // Each case gives a year and a state, and the expected visibility of the settings menu, its
    // files item and its module item.
    int ano;
    const char *uf;
    bool configuracoes;
    bool arquivos;
    bool modulo;
};

class MenuTest : public ProgramaTest, public ::testing::WithParamInterface<CasoMenu>
{
protected:
    // GetParam is usable in the constructor, so each case's year and state reach ProgramaTest
    // before its installation is built.
    MenuTest()
        : ProgramaTest(GetParam().ano, QString::fromLatin1(GetParam().uf))
    {
    }
};

TEST_P(MenuTest, SettingsItemsFollowTheAuditCourtSystem)
{
    inicia();
    const CasoMenu c = GetParam();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    EXPECT_EQ(w->parametros->menuAction()->isVisible(), c.configuracoes);
    EXPECT_EQ(w->ConfiguraesdosArquivos1->isVisible(), c.arquivos);
    EXPECT_EQ(w->ParmetroFONTESTN1->isVisible(), c.modulo);
    EXPECT_TRUE(w->Relacionamentoda1->isVisible());
    EXPECT_TRUE(w->Relatrios1->isVisible());
}

// SP hides the whole settings menu in 2024 but shows it in 2005 without the module item. GO is the
// only state here with the module item; MG shows the menu and files only.
INSTANTIATE_TEST_SUITE_P(Estados, MenuTest,
                         ::testing::Values(CasoMenu{2024, "SP", false, false, false},
                                           CasoMenu{2005, "SP", true, true, false},
                                           CasoMenu{2024, "GO", true, true, true},
                                           CasoMenu{2024, "MG", true, true, false}));

// The generation button's checks.

TEST_F(ProgramaTest, GenerationButtonStopsOnRecordsWithoutFundingSource)
{
    // Only records 1 and 2 have function 10, EXTRA 'N' and no FONTE_STN. Record 3 is EXTRA 'S' and
    // record 4 is function 12, so the screen must report 2. USA_FUNDO 'S' answers the
    // health-entity setting, so that box cannot be the one seen.
    inst.exec(QStringLiteral(
        "INSERT INTO DESDIS (FICHA, FUNCAO, EXTRA) VALUES (1, '10', 'N');"
        "INSERT INTO DESDIS (FICHA, FUNCAO, EXTRA) VALUES (2, '10', 'N');"
        "INSERT INTO DESDIS (FICHA, FUNCAO, EXTRA) VALUES (3, '10', 'S');"
        "INSERT INTO DESDIS (FICHA, FUNCAO, EXTRA) VALUES (4, '12', 'N');"
        "INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'S');"));
    inicia();
    programa->frmPrincipalSIOPS2022->spGeraBim->click();

    // Exactly one box: the funding-source warning, and no later warning about the health entity.
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Shown[0].Text, kFaltaFonte);
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(dialogs.Shown[0].Buttons, QList<TMsgDlgBtn>{mbOK});
    // The check leaves this filter on dm for the relationship screen, which lists only records
    // without a source.
    EXPECT_EQ(dm->FILTRO_TELA_STN, QStringLiteral("and D.fonte_stn is NULL "));
    // The funding-source relationship screen opens instead, on the two
    // records the count found.
    ASSERT_NE(frmRelacionarFONTESTN, nullptr);
    EXPECT_EQ(telaAberta(), frmRelacionarFONTESTN);
    EXPECT_EQ(frmRelacionarFONTESTN->StatusBar1Panel0->text(), QStringLiteral("2 Registros Encontrados..."));
    // Generation did not start: neither its screen nor the wait window exists.
    EXPECT_EQ(frmGerarBimestral, nullptr);
    EXPECT_EQ(frmAguardeVista, nullptr);
}

// A client that does not report to the SP system must say whether it has
// a health entity.
struct CasoEntidade
{
    const char *nome;
    // Appended after the DESDIS insert. An empty string means no PARAMSIOPS row at all.
    const char *parametros;  // rows of PARAMSIOPS
};

class EntidadeTest : public ProgramaTest, public ::testing::WithParamInterface<CasoEntidade>
{
};

TEST_P(EntidadeTest, GenerationButtonAsksForTheHealthEntitySetting)
{
    // The record carries FONTE_STN, so the funding-source check passes and only the health-entity
    // check remains to stop the button.
    inst.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, EXTRA, FONTE_STN) VALUES (1, '10', 'N', '1.500');")
              + QString::fromLatin1(GetParam().parametros));
    inicia();
    programa->frmPrincipalSIOPS2022->spGeraBim->click();

    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Shown[0].Text, kEntidadeSaude);
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(dialogs.Shown[0].Buttons, QList<TMsgDlgBtn>{mbOK});
    EXPECT_EQ(telaAberta(), nullptr);
}

// No PARAMSIOPS row and a row whose USA_FUNDO is null give the same box. The name lambda makes
// each case's nome the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Parametros, EntidadeTest,
                         ::testing::Values(CasoEntidade{"SemLinha", ""},
                                           CasoEntidade{"UsaFundoNulo",
                                                        "INSERT INTO PARAMSIOPS (CODIGO) VALUES (1);"}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ProgramaTest, GenerationButtonOpensTheGenerationScreenWhenAllIsWell)
{
    // USA_FUNDO 'N' is still an answer, so generation proceeds. The DESDIS table holds no record
    // lacking a source.
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"));
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    w->spGeraBim->click();

    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    ASSERT_NE(frmGerarBimestral, nullptr);
    EXPECT_EQ(telaAberta(), frmGerarBimestral);
    // The centre panel hides while a child screen is open, and that child fills the MDI area
    // maximized.
    EXPECT_FALSE(w->PCenter->isVisible());
    EXPECT_TRUE(w->FilhoAtivoVisivel()->isMaximized());
    EXPECT_EQ(frmAguardeVista, nullptr);

    // Pressing it again replaces the screen: one child at a time.
    QPointer<TfrmGerarBimestral> primeira = frmGerarBimestral;
    // The second click opens a new generation screen and closes the first. processa is needed
    // before the QPointer can read null.
    w->spGeraBim->click();
    processa();
    EXPECT_TRUE(primeira.isNull());
    EXPECT_EQ(w->mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(telaAberta(), frmGerarBimestral);
}

class ProgramaSPTest : public ProgramaTest
{
protected:
    // A client of the SP system, which the button lets through with no PARAMSIOPS row at all.
    ProgramaSPTest()
        : ProgramaTest(2024, QStringLiteral("SP"))
    {
    }
};

TEST_F(ProgramaSPTest, SPClientReachesTheGenerationScreenWithoutTheSetting)
{
    inicia();
    programa->frmPrincipalSIOPS2022->spGeraBim->click();
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(frmGerarBimestral, nullptr);
    EXPECT_EQ(telaAberta(), frmGerarBimestral);
}

// Child windows: the exit button, FECHA_FORM and a screen that refuses to close.

TEST_F(ProgramaTest, ExitButtonClosesTheVisibleChildOnly)
{
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    QPointer<QWidget> tela;
    // ABRE takes a factory for the child and returns whether the child was opened.
    ASSERT_TRUE(w->ABRE([] { return new QWidget; }, nullptr));
    tela = telaAberta();
    ASSERT_FALSE(tela.isNull());

    // With a child open, the exit button closes only that child. The main window stays up and the
    // application is not terminated.
    w->btnFechar->click();
    processa();
    EXPECT_TRUE(tela.isNull());
    EXPECT_FALSE(Application.Terminated());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ProgramaTest, ExitButtonWithoutChildEndsTheProgram)
{
    inicia();
    // A main window of its own application object, so the request stays in the test.
    TApplication outra;
    TfrmPrincipalSIOPS2022 janela(nullptr, outra);
    janela.show();
    janela.btnFechar->click();
    EXPECT_TRUE(outra.Terminated());
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(ProgramaTest, EscapeClosesTheMainWindow)
{
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    // sendEvent is synchronous, so the main window's visibility can be checked right after.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ProgramaTest, FechaFormOnTheActiveChildGoesThroughTheExitButton)
{
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    int cliques = 0;
    // Counting the button's clicks shows whether FECHA_FORM went through the exit button or closed
    // the window directly.
    QObject::connect(w->btnFechar, &QPushButton::clicked, [&] { ++cliques; });
    ASSERT_TRUE(w->ABRE([] { return new QWidget; }, nullptr));
    QPointer<QWidget> tela = telaAberta();
    ASSERT_FALSE(tela.isNull());

    // On the active, visible child FECHA_FORM clicks the exit button exactly once. That click
    // closes the child and empties the MDI area.
    dm->FECHA_FORM(tela);
    processa();
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(w->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(ProgramaTest, FechaFormOnAWindowThatIsNotTheActiveChildClosesItPlainly)
{
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    int cliques = 0;
    QObject::connect(w->btnFechar, &QPushButton::clicked, [&] { ++cliques; });
    ASSERT_TRUE(w->ABRE([] { return new QWidget; }, nullptr));
    QPointer<QWidget> filho = telaAberta();

    // A separate window.
    QWidget avulsa;
    avulsa.show();
    // A window outside the MDI area is just hidden. The child stays the open screen and the exit
    // button is not clicked.
    dm->FECHA_FORM(&avulsa);
    EXPECT_FALSE(avulsa.isVisible());
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(telaAberta(), filho.data());

    // The child itself, hidden: closed by itself, the exit button untouched.
    filho->hide();
    // A hidden child is closed by itself, still without a click on the exit button.
    dm->FECHA_FORM(filho);
    EXPECT_EQ(cliques, 0);
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(ProgramaTest, AChildWithChangesIsAskedBeforeAnotherScreenOpens)
{
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    // The QPointer shows whether the screen was deleted. The raw copy is what the factory lambda
    // captures and returns.
    QPointer<TelaComAlteracoes> alterada = new TelaComAlteracoes;
    TelaComAlteracoes *ponteiro = alterada;
    ASSERT_TRUE(w->ABRE([ponteiro] { return ponteiro; }, nullptr));

    // The user keeps the changes: nothing else opens, nothing is lost.
    bool criou = false;
    // mrNo refuses the discard, so ABRE returns false without calling the new factory. A screen is
    // made only after the current child has closed.
    dialogs.Answers = {mrNo};
    EXPECT_FALSE(w->ABRE([&criou] { criou = true; return new QWidget; }, nullptr));
    processa();
    EXPECT_FALSE(criou);
    ASSERT_FALSE(alterada.isNull());
    EXPECT_EQ(telaAberta(), alterada.data());
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Descartar as alterações?")});

    // Neither the exit button nor closing the main window drop it.
    dialogs.Answers = {mrNo, mrNo};
    w->btnFechar->click();
    w->close();
    processa();
    EXPECT_FALSE(alterada.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(Application.Terminated());

    // Discarding lets the next screen open.
    dialogs.Answers = {mrYes};
    // mrYes lets the old child close and be deleted; the factory then runs and only the new screen
    // remains.
    EXPECT_TRUE(w->ABRE([&criou] { criou = true; return new QWidget; }, nullptr));
    processa();
    EXPECT_TRUE(criou);
    EXPECT_TRUE(alterada.isNull());
    EXPECT_EQ(w->mdiArea->subWindowList().size(), 1);
}

// The command line reaches the data-set layer: started plainly the key
// columns are never required; with "design" the database's own flag counts,
// unless "ignorapk" follows.
TEST_F(ProgramaTest, DesignArgumentsReachTheDataSetLayer)
{
    // Cleared before start-up, so the rule the cases see is the one this start installs. A rule
    // left by an earlier test in the same process cannot count.
    TSQLDataSet::SetFieldRequiredRule(nullptr);
    inicia();
    struct Caso
    {
        QStringList argumentos;
        bool chaveRequerida;
    };
    // "design" is the third argument and "ignorapk" the fourth; the second, "x", only fills its
    // place.
    const Caso casos[] = {
        {{QStringLiteral("gerador-siops")}, false},
        {{QStringLiteral("gerador-siops"), QStringLiteral("x"), QStringLiteral("design")}, true},
        {{QStringLiteral("gerador-siops"), QStringLiteral("x"), QStringLiteral("design"), QStringLiteral("ignorapk")},
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.join(QLatin1Char(' ')).toStdString());
        // The lambda refers to this iteration's case. A fresh query is opened each time, so
        // Required is worked out with those arguments.
        KeyColumnRule::SetArgumentsSource([&c] { return c.argumentos; });
        TSQLQuery q;
        q.setSQLConnection(&dm->Conexao);
        q.SQL.setText(QStringLiteral("SELECT PK_CONFIG_RERI FROM CONFIG_RERI"));
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("PK_CONFIG_RERI"))->Required, c.chaveRequerida);
        q.Close();
    }
    // Reset because the source captured a case that is gone once the loop ends. Later tests must
    // not call it.
    KeyColumnRule::SetArgumentsSource({});
}
