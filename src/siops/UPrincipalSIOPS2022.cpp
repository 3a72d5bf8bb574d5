/*
 * Builds the SIOPS main window: a black top bar with "Sair", a side bar whose button opens the
 * bimestral generation, a right side that turns from a plain panel into an MDI area once a child
 * screen opens, a four-panel status bar and a menu of relationship, report and configuration
 * screens. FormCreate creates the data module, and FormShow fills the title, the status panels and
 * the configuration items that the court in use allows. The relationship, report and generation
 * screens open only after the active child has closed; ABRE embeds one maximised child at a time.
 * While a generation run or a FONTE STN save is under way, BloqueiaDuranteGeracao turns off the
 * menu and the side button, then turns back on exactly what it turned off.
 */
#include "siops/UPrincipalSIOPS2022.h"

#include "frame/BaseDados.h"
#include "base/Mensagens.h"
#include "base/System_log.h"
#include "frame/UAguardeVista.h"
#include "siops/URelatorio.h"
#include "base/UTCE_verifica.h"
#include "base/funcoes.h"
#include "platform/db/Field.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Application.h"
#include "platform/ui/PageControl.h"
#include "siops/UGeraBimestral.h"
#include "siops/UParamSIOPS.h"
#include "siops/UParamSIOPSArquivos.h"
#include "siops/URelacionar.h"
#include "siops/URelacionarFONTESTN.h"
#include "engine/UdmSIOPS.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

// The open main window; the destructor clears it only when it points at that window.
TfrmPrincipalSIOPS2022 *frmPrincipalSIOPS2022 = nullptr;

namespace {

// The base title; FormShow may add the update date and the version to it.
const QString kCaption =
    QStringLiteral("Gerador de Arquivos - SIOPS - Sistema de Informações sobre Orçamentos Públicos e Saúde");

// A file of the folder, its name compared without regard to case.
QString ArquivoDaPasta(const QString &pasta, const QString &nome)
{
    // When several files match, the first in name order is taken; an empty result means there is
    // no such file.
    const QStringList achados = QDir(pasta).entryList({nome}, QDir::Files | QDir::Hidden, QDir::Name);
    return achados.isEmpty() ? QString() : QDir(pasta).filePath(achados.first());
}

// The wait window of an operation; it goes when the operation ends, whichever way.
std::unique_ptr<TfrmAguardeVista> MostraAguarde()
{
    auto aguarde = std::make_unique<TfrmAguardeVista>();
    // repaint draws the window at once, before the caller's work holds up the event loop.
    aguarde->show();
    aguarde->repaint();
    return aguarde;
}

} // namespace

// The one-argument form runs the program with the global Application.
TfrmPrincipalSIOPS2022::TfrmPrincipalSIOPS2022(QWidget *parent)
    : TfrmPrincipalSIOPS2022(parent, Application)
{
}

TfrmPrincipalSIOPS2022::TfrmPrincipalSIOPS2022(QWidget *parent, TApplication &application)
    : QMainWindow(parent)
    , FApplication(application)
{
    setObjectName(QStringLiteral("frmPrincipalSIOPS2022"));
    setWindowTitle(kCaption);
    MontaJanela();
    MontaMenu();
    // Where the system does not maximise the window (no window manager), it
    // takes the screen's free area all the same.
    if (QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    // Maximised is requested after the geometry has been set, so both cases end up filling the
    // screen.
    setWindowState(Qt::WindowMaximized);
    // FormCreate runs last, once the window and the menu exist.
    Application.HandleEvent(this, [this] { FormCreate(); });
}

TfrmPrincipalSIOPS2022::~TfrmPrincipalSIOPS2022()
{
    // Children go before the module they may read.
    delete mdiArea;
    mdiArea = nullptr;
    // A newer window's registration in the global is left untouched.
    if (frmPrincipalSIOPS2022 == this)
        frmPrincipalSIOPS2022 = nullptr;
}

void TfrmPrincipalSIOPS2022::MontaJanela()
{
    auto *central = new QWidget(this);
    auto *coluna = new QVBoxLayout(central);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    // The id selector keeps the black background on the bar itself and off the widgets inside it.
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: black; }"));
    Panel1->setFixedHeight(64);
    auto *topo = new QHBoxLayout(Panel1);
    topo->setContentsMargins(8, 4, 8, 4);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("SIOPS"));
    Image1->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: bold;"));
    topo->addWidget(Image1);
    topo->addStretch();
    btnFechar = new QPushButton(QStringLiteral("Sair"), Panel1);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setProperty("Tag", 99);
    btnFechar->setFixedSize(80, 40);
    // Clicking "Sair" leaves the keyboard focus where it was.
    btnFechar->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(btnFechar);
    coluna->addWidget(Panel1);

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    Panel2 = new QFrame(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *lateral = new QVBoxLayout(Panel2);
    lateral->setContentsMargins(0, 0, 0, 0);
    RzGroupBar1 = new QFrame(Panel2);
    RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
    RzGroupBar1->setFrameShape(QFrame::StyledPanel);
    auto *grupo = new QVBoxLayout(RzGroupBar1);
    grupo->setContentsMargins(4, 4, 4, 4);
    lblGrupoBimestral = new QLabel(QStringLiteral("BIMESTRAL"), RzGroupBar1);
    lblGrupoBimestral->setObjectName(QStringLiteral("lblGrupoBimestral"));
    lblGrupoBimestral->setStyleSheet(
        QStringLiteral("background: #1f3f7f; color: white; font-weight: bold; padding: 3px;"));
    grupo->addWidget(lblGrupoBimestral);
    spGeraBim = new QPushButton(QStringLiteral("SIOPS BASE 2022"), RzGroupBar1);
    spGeraBim->setObjectName(QStringLiteral("spGeraBim"));
    spGeraBim->setToolTip(QStringLiteral("Impressão dos Anexos"));
    spGeraBim->setProperty("Tag", 99);
    spGeraBim->setFlat(true);
    grupo->addWidget(spGeraBim);
    grupo->addStretch();
    lateral->addWidget(RzGroupBar1);
    meio->addWidget(Panel2);

    auto *direita = new QVBoxLayout;
    direita->setContentsMargins(0, 0, 0, 0);
    // PCenter fills the right side until ABRE hides it and shows the MDI area in its place.
    PCenter = new QFrame(central);
    PCenter->setObjectName(QStringLiteral("PCenter"));
    PCenter->setAutoFillBackground(true);
    PCenter->setStyleSheet(QStringLiteral("#PCenter { background: #5f6f8f; }"));
    PCenter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    direita->addWidget(PCenter);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mdiArea->hide();
    direita->addWidget(mdiArea);
    meio->addLayout(direita, 1);
    coluna->addLayout(meio, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Minimum widths of the panels that show the client's "mexer" field, the client name, the
    // version and the user; only the last one takes the spare width.
    const int larguras[4] = {139, 260, 110, 20};
    for (int i = 0; i < 4; ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        Panels[i]->setAlignment(Qt::AlignCenter);
        Panels[i]->setMinimumWidth(larguras[i]);
        Panels[i]->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(Panels[i], i == 3 ? 1 : 0);
    }
    setStatusBar(StatusBar1);

    OnEvent(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
    OnEvent(spGeraBim, &QPushButton::clicked, this, [this] { spGeraBimClick(); });
}

void TfrmPrincipalSIOPS2022::MontaMenu()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu draws its items in the suite's colours.
    MainMenu1->setStyleSheet(QStringLiteral(
        "QMenuBar { background: #e8ecf4; }"
        "QMenuBar::item:selected, QMenu::item:selected { background: #1f3f7f; color: white; }"
        "QMenu { background: #f4f6fa; border: 1px solid #8090b0; }"
        "QMenu::item:disabled { color: #9098a8; }"));

    // Each item gets an object name, so it can be found by that name later.
    auto acao = [this](QMenu *menu, const char *nome, const QString &texto) {
        QAction *a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        return a;
    };

    RelacionamentodasTabelas1 = MainMenu1->addMenu(QStringLiteral("Relacionamento das Tabelas"));
    RelacionamentodasTabelas1->setObjectName(QStringLiteral("RelacionamentodasTabelas1"));
    Relacionamentoda1 = acao(RelacionamentodasTabelas1, "Relacionamentoda1",
                             QStringLiteral("Relacionamento da Receita Adm Direta"));
    RelacionamentodaReceitadeDeduoAdmDireta1 =
        acao(RelacionamentodasTabelas1, "RelacionamentodaReceitadeDeduoAdmDireta1",
             QStringLiteral("Relacionamento da Receita de Dedução Adm Direta"));
    // The deduction item is hidden, but its handler is still connected below.
    RelacionamentodaReceitadeDeduoAdmDireta1->setVisible(false);
    N1 = RelacionamentodasTabelas1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    RelacionamentodaDespesaAdmDireta1 = acao(RelacionamentodasTabelas1, "RelacionamentodaDespesaAdmDireta1",
                                             QStringLiteral("Relacionamento da Despesa Adm Direta"));
    RelacionamentodaFONTSTN1 =
        acao(RelacionamentodasTabelas1, "RelacionamentodaFONTSTN1", QStringLiteral("Relacionamento da FONTE STN"));

    Relatrios1 = MainMenu1->addAction(QStringLiteral("Relatório"));
    Relatrios1->setObjectName(QStringLiteral("Relatrios1"));

    parametros = MainMenu1->addMenu(QStringLiteral("Configurações"));
    parametros->setObjectName(QStringLiteral("parametros"));
    parametros->menuAction()->setObjectName(QStringLiteral("parametrosAction"));
    // The "Configurações" menu starts hidden; FormShow shows it depending on the court.
    parametros->menuAction()->setVisible(false);
    ConfiguraesdosArquivos1 =
        acao(parametros, "ConfiguraesdosArquivos1", QStringLiteral("Configurações dos Arquivos"));
    ConfiguraesdosArquivos1->setVisible(false);
    ParmetroFONTESTN1 = acao(parametros, "ParmetroFONTESTN1", QStringLiteral("Parâmetros  Módulo"));
    ParmetroFONTESTN1->setVisible(false);

    RelacionamentodaFONTSTN1->setEnabled(true);
    Relatrios1->setEnabled(true);
    OnEvent(Relatrios1, &QAction::triggered, this, [this] { Relatrios1Click(); });
    OnEvent(RelacionamentodaFONTSTN1, &QAction::triggered, this, [this] {
        // Every record, whether or not it has its code.
        dm->FILTRO_TELA_STN.clear();
        AbreRelacionarFONTESTN();
    });

    OnEvent(Relacionamentoda1, &QAction::triggered, this, [this] { AbreRelacionar(TipoRelacionamento::Receita); });
    OnEvent(RelacionamentodaReceitadeDeduoAdmDireta1, &QAction::triggered, this,
            [this] { AbreRelacionar(TipoRelacionamento::Deducao); });
    OnEvent(RelacionamentodaDespesaAdmDireta1, &QAction::triggered, this,
            [this] { AbreRelacionar(TipoRelacionamento::Despesa); });

    OnEvent(ConfiguraesdosArquivos1, &QAction::triggered, this, [this] {
        // The dialogs are built on the stack and destroyed when their modal loop returns; their
        // result is not used.
        TFrmParamSIOPSArquivos tela(this);
        tela.ShowModal();
    });
    OnEvent(ParmetroFONTESTN1, &QAction::triggered, this, [this] {
        TFrmParamSIOPS tela(this);
        tela.ShowModal();
    });
}

void TfrmPrincipalSIOPS2022::FormCreate()
{
    // Owned by the window, freed with it after its children.
    FDmSIOPS = new TdmSIOPS(this);
}

void TfrmPrincipalSIOPS2022::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only shows the program itself requests run FormShow; spontaneous ones from the window
    // system, such as a restore, do not.
    if (!event->spontaneous())
        Application.HandleEvent(this, [this] { FormShow(); });
}

void TfrmPrincipalSIOPS2022::FormShow()
{
    RzGroupBar1->setFixedWidth(129);

    const QString siops = ArquivoDaPasta(PASTA_MODULO, QStringLiteral("SIOPS.EXE"));
    const QString reri8 = ArquivoDaPasta(PASTA_MODULO, QStringLiteral("SIOPS_RERI8_2022.EXE"));
    // The title takes the date of the RERI8 executable only when both executables are in the
    // module folder and that date is valid.
    if (!siops.isEmpty() && !reri8.isEmpty()) {
        const QDateTime alterado = QFileInfo(reri8).lastModified();
        if (alterado.isValid())
            setWindowTitle(kCaption + QStringLiteral(" - Atualizado dia ")
                           + alterado.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral("   ")
                           + QStringLiteral("Versão : ") + VERSAO_EXE());
    }

    // Without dm, the first two panels stay empty.
    if (dm) {
        TSQLQuery &qrCliente = dm->qrCliente;
        qrCliente.Open();
        Panels[0]->setText(qrCliente.FieldByName(QStringLiteral("mexer"))->AsString());
        Panels[1]->setText(qrCliente.FieldByName(QStringLiteral("clnt1"))->AsString());
    }
    Panels[2]->setText(QStringLiteral("Versão : ") + VERSAO_EXE());
    Panels[3]->setText(QStringLiteral("Usuário: ") + NOME_USUARIO);
    spGeraBim->setText(QStringLiteral("SIOPS BASE ") + QString::number(ANO_EXERCICIO));
    if (dm)
        dm->qrCliente.Close();

    // Stores what TESTA_CONEXAO answers for the next exercise's database; for ANO_EXERCICIO 2022
    // the file name is RERI2023.FDB.
    EXISTE_BASE_SEGUINTE = TESTA_CONEXAO(QStringLiteral("RERI") + QString::number(ANO_EXERCICIO + 1)
                                             + QStringLiteral(".FDB"),
                                         QStringLiteral("BS"));

    // GO shows the menu with both items. A court that is neither GO nor SP shows the menu with the
    // files item only. SP, unless TCE_GO also returns true, keeps the menu hidden.
    if (TCE_GO()) {
        ConfiguraesdosArquivos1->setVisible(true);
        parametros->menuAction()->setVisible(true);
        ParmetroFONTESTN1->setVisible(true);
    }
    if (!TCE_SP()) {
        parametros->menuAction()->setVisible(true);
        ConfiguraesdosArquivos1->setVisible(true);
    }
}

void TfrmPrincipalSIOPS2022::keyPressEvent(QKeyEvent *event)
{
    // Only a key pressed on the frame itself, not one a child control let through.
    QWidget *foco = QApplication::focusWidget();
    // Escape closes the main window only when the focus is on the frame or on nothing.
    if (event->key() == Qt::Key_Escape && (!foco || foco == this)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmPrincipalSIOPS2022::closeEvent(QCloseEvent *event)
{
    // A child holding unsaved changes may keep the program open.
    mdiArea->closeAllSubWindows();
    for (QMdiSubWindow *filho : mdiArea->subWindowList()) {
        if (filho->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

QMdiSubWindow *TfrmPrincipalSIOPS2022::FilhoAtivoVisivel() const
{
    QMdiSubWindow *filho = mdiArea->currentSubWindow();
    if (!filho) {
        // Without window activation (no focus on the frame) the last child opened counts.
        const QList<QMdiSubWindow *> lista = mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!lista.isEmpty())
            filho = lista.last();
    }
    // A child that exists but is hidden counts as none.
    return filho && filho->isVisible() ? filho : nullptr;
}

// True when there is no visible child, or when the child closed and was removed; false when it
// refused.
bool TfrmPrincipalSIOPS2022::FechaFilhoAtivo()
{
    QMdiSubWindow *filho = FilhoAtivoVisivel();
    if (!filho)
        return true;
    // The child may refuse (or ask the user) in its own close handler.
    if (!filho->close())
        return false;
    mdiArea->removeSubWindow(filho);
    // Deleted at once instead of through the deferred delete that WA_DeleteOnClose schedules, so
    // it is gone before the next screen is created.
    delete filho;
    return true;
}

void TfrmPrincipalSIOPS2022::btnFecharClick()
{
    // "Sair" first closes the active child; the program ends only when no visible child is left.
    // If the child refuses, nothing else happens.
    if (FilhoAtivoVisivel())
        FechaFilhoAtivo();
    else
        FApplication.Terminate();
}

bool TfrmPrincipalSIOPS2022::ABRE(const std::function<QWidget *()> &criar, QWidget **referencia)
{
    // The wait window stays for the whole call, whichever way the call returns.
    auto aguarde = MostraAguarde();
    if (!FechaFilhoAtivo())
        return false;

    // Painting is paused while the child is built and swapped in; Descongela turns it back on at
    // every exit.
    setUpdatesEnabled(false);
    struct Descongela
    {
        QWidget *w;
        ~Descongela() { w->setUpdatesEnabled(true); }
    } descongela{this};

    QWidget *tela = criar();
    // The caller's pointer, for example the screen's global, takes the new screen before it is
    // embedded. When the function returns false, nothing is created and the pointer keeps its old
    // value.
    if (referencia)
        *referencia = tela;
    QMdiSubWindow *janela = mdiArea->addSubWindow(tela, Qt::SubWindow | Qt::FramelessWindowHint);
    // Closing the subwindow deletes it together with the screen it holds.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    PCenter->hide();
    mdiArea->show();
    janela->showMaximized();
    // Made active so that FilhoAtivoVisivel finds it even when the frame has no focus.
    mdiArea->setActiveSubWindow(janela);
    return true;
}

// True means the setting is missing: there is no PARAMSIOPS row, or the first row's USA_FUNDO is
// empty.
bool TfrmPrincipalSIOPS2022::verificaEntidade()
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&dm->Conexao);
    consulta.SQL.setText(QStringLiteral("select USA_FUNDO from paramsiops"));
    consulta.Open();
    const bool vazio = consulta.IsEmpty() || consulta.FieldByName(QStringLiteral("USA_FUNDO"))->AsString().isEmpty();
    consulta.Close();
    return vazio;
}

int TfrmPrincipalSIOPS2022::ContaFichasSemFonte()
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&dm->Conexao);
    // Counts expense records that are not extra, belong to function '10' and have no FONTE_STN;
    // the query returns a single row.
    consulta.SQL.setText(QStringLiteral("SELECT DISTINCT COUNT(*) AS TOT_FONT FROM DESDIS D WHERE D.EXTRA = 'N' and "
                                        "D.funcao = '10' and (D.FONTE_STN IS NULL)"));
    consulta.Open();
    const int total = consulta.FieldByName(QStringLiteral("TOT_FONT"))->AsInteger();
    consulta.Close();
    return total;
}

void TfrmPrincipalSIOPS2022::AbreRelacionar(TipoRelacionamento tipo)
{
    // A child window that keeps its unsaved changes stays, and nothing opens.
    if (!FechaFilhoAtivo())
        return;
    TFRelacionar tela(this);
    // All three tabs are hidden, so only the chosen page is shown and the user cannot switch to
    // another.
    for (TTabSheet *pagina : {tela.TabSheetReceita, tela.TabSheetDespesa, tela.TabSheetDeduz})
        pagina->setTabVisible(false);
    TTabSheet *ativa = tipo == TipoRelacionamento::Receita   ? tela.TabSheetReceita
                       : tipo == TipoRelacionamento::Despesa ? tela.TabSheetDespesa
                                                             : tela.TabSheetDeduz;
    tela.RzPageControlTipo->setActivePage(ativa);
    tela.lblTitulo->setText(tipo == TipoRelacionamento::Receita   ? QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]")
                            : tipo == TipoRelacionamento::Despesa ? QStringLiteral("Relacionamento dos Códigos SIOPS [DESPESA]")
                                                                  : QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]"));
    // The relate, export and import buttons appear for revenue and expense and stay hidden for
    // deduction.
    const bool botoes = tipo != TipoRelacionamento::Deducao;
    for (QPushButton *botao : {tela.BitRelacionar, tela.BntExportar, tela.BntImportar})
        botao->setVisible(botoes);
    // Modal and on the stack: this screen never enters the MDI area.
    tela.ShowModal();
}

void TfrmPrincipalSIOPS2022::AbreRelacionarFONTESTN()
{
    // Its save runs while the program keeps answering: nothing else may
    // start on the connection meanwhile.
    if (ABRE(frmRelacionarFONTESTN))
        connect(frmRelacionarFONTESTN, &TfrmRelacionarFONTESTN::GravacaoEmAndamento, this,
                [this](bool emAndamento) { BloqueiaDuranteGeracao(emAndamento); });
}

void TfrmPrincipalSIOPS2022::Relatrios1Click()
{
    if (!FechaFilhoAtivo())
        return;
    // Any record without a source sends the user to the FONTE STN screen filtered to those
    // records, instead of to the reports.
    if (ContaFichasSemFonte() > 0) {
        MENSAGEM(QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN, por favor relacione."),
                 mtWarning, {mbOK});
        dm->FILTRO_TELA_STN = QStringLiteral("and D.fonte_stn is NULL ");
        AbreRelacionarFONTESTN();
        return;
    }
    frmRelatorio = new TfrmRelatorio(this);
    // tela owns the report screen and frees it when the modal loop returns.
    std::unique_ptr<TfrmRelatorio> tela(frmRelatorio);
    tela->setWindowTitle(QStringLiteral("Relatórios ") + QString::number(ANO_EXERCICIO));
    tela->ShowModal();
}

void TfrmPrincipalSIOPS2022::spGeraBimClick()
{
    // Released early wherever another screen opens; on the other early returns it goes when the
    // function ends.
    auto aguarde = MostraAguarde();

    if (ContaFichasSemFonte() > 0) {
        MENSAGEM(QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para "
                                "continuar."),
                 mtWarning, {mbOK});
        dm->FILTRO_TELA_STN = QStringLiteral("and D.fonte_stn is NULL ");
        aguarde.reset();
        AbreRelacionarFONTESTN();
        return;
    }

    // A true answer stops here, without a message from this method.
    if (TdmSIOPS::VERIFICA_RELACIONAMENTOS(QString::number(ANO_EXERCICIO)))
        return;

    // Courts other than SP must first choose in the files configuration whether there is a
    // separate health entity.
    if (!TCE_SP() && verificaEntidade()) {
        MENSAGEM(QStringLiteral("Para a geração do arquivo de disponibilidade, escolha se possui entidade de saúde ou "
                                "não! ")
                     + QLatin1Char('\r') + QStringLiteral("Menu -> Configurações -> Configurações de Arquivos "),
                 mtWarning, {mbOK});
        return;
    }

    // The wait window goes before ABRE, which shows its own.
    aguarde.reset();
    if (ABRE(frmGerarBimestral))
        connect(frmGerarBimestral, &TfrmGerarBimestral::GeracaoEmAndamento, this,
                [this](bool emAndamento) { BloqueiaDuranteGeracao(emAndamento); });
}

void TfrmPrincipalSIOPS2022::BloqueiaDuranteGeracao(bool bloqueia)
{
    // A run works on the program's connections and its folder: nothing else
    // may start meanwhile. "Sair" stays, to ask for the run to be cancelled.
    if (bloqueia) {
        // Only actions that are enabled at this moment are recorded and turned off, so unlocking
        // leaves off the ones that were already off.
        FAcoesBloqueadas.clear();
        for (QAction *acao : menuBar()->findChildren<QAction *>()) {
            if (acao->isEnabled()) {
                FAcoesBloqueadas << acao;
                acao->setEnabled(false);
            }
        }
        spGeraBim->setEnabled(false);
        return;
    }
    for (QAction *acao : std::as_const(FAcoesBloqueadas)) {
        // A null entry in the list is skipped.
        if (acao)
            acao->setEnabled(true);
    }
    FAcoesBloqueadas.clear();
    spGeraBim->setEnabled(true);
}
