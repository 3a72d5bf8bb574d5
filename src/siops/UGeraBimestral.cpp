/*
 * Builds and drives the screen that generates the bimester files. The user picks a bimester and an
 * existing folder; the entity and the folder are remembered in an INI file. btnGeraArqClick checks
 * these choices, builds a TEntradaGeracao for the period from January to the bimester's last day,
 * and runs a TExecucaoGeracao over _dmGera while the controls stay disabled. The run reports back
 * through ArquivoIniciado, ArquivoGravado, DadosIncorretos, DadosCarregados and Progresso, which
 * add one lstStatus row per file, mark the current row ilst with a coloured state icon and move
 * the two gauges. FGerando, FCancelar and FExecucao are shared with closeEvent, which turns a
 * close during a run into a cancel request. FormCreate must have run before any generation, since
 * it creates _dmGera.
 */
#include "siops/UGeraBimestral.h"

#include "base/BaseDados.Rotinas.h"
#include "frame/BaseDados.h"
#include "frame/EGauge.h"
#include "frame/EGrad.h"
#include "frame/LocalizaEmpresa.h"
#include "base/Mensagens.h"
#include "base/TrataErroBanco.h"
#include "frame/UAguardeVista.h"
#include "platform/os/Exceptions.h"
#include "base/funcoes.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/os/SystemServices.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/FileDialog.h"
#include "siops/UErros.h"
#include "engine/PublicacaoIMPT.h"
#include "engine/UdmGeraBimestral.h"
#include "engine/UdmSIOPS.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

// Global pointer to the open screen; the destructor clears it only when it still points to the
// instance being destroyed.
TfrmGerarBimestral *frmGerarBimestral = nullptr;

// Static and replaceable: btnAbrirClick calls it with the window title, and an empty result means
// no folder was chosen.
TfrmGerarBimestral::TSeletorPasta TfrmGerarBimestral::SeletorPasta = [](QWidget *parent, const QString &titulo) {
    TFileDialogRequest pedido;
    pedido.Kind = TFileDialogKind::Folder;
    pedido.Title = titulo;
    return ExecuteFileDialog(parent, pedido);
};

namespace {

// INI section under which LeEscolhas reads and btnGeraArqClick writes the EMPRESA, NOME and
// CAMINHO keys.
const QString kSecao = QStringLiteral("SIOPS");
const QString kTituloPasta = QStringLiteral("Selecione o Diretório");

// The prefix of the files of the bimester a line of the choice names.
QString PrefixoBimestre(const QString &referencia)
{
    // Takes only the first character of the combo text, so "3º Bimestre (Maio - Junho)" gives 3; a
    // text not starting with a digit gives 0.
    return TdmGeraBimestral::PrefixoBimestre(referencia.left(1).toInt());
}

QIcon IconeEstado(const QColor &cor)
{
    // A 16x16 transparent image with a filled circle, its outline drawn 1.5 times darker than the
    // fill.
    QPixmap imagem(16, 16);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(cor.darker(150));
    p.setBrush(cor);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(imagem);
}

// A group box with an edit and its "..." button, as the folder and the
// entity are chosen; `estica` gives the edit the free width of the line.
QHBoxLayout *BlocoEdicao(QWidget *pai, const QString &titulo, const char *nomeGrupo, QGroupBox *&grupo,
                         const char *nomeEdit, QLineEdit *&edit, const char *nomeBotao, QPushButton *&botao,
                         bool estica)
{
    // Returns the inner line layout so the caller can add more widgets after the button, as the
    // entity block adds lblNome.
    grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QLatin1String(nomeGrupo));
    auto *linha = new QHBoxLayout(grupo);
    edit = new QLineEdit(grupo);
    edit->setObjectName(QLatin1String(nomeEdit));
    botao = new QPushButton(QStringLiteral("..."), grupo);
    botao->setObjectName(QLatin1String(nomeBotao));
    linha->addWidget(edit, estica ? 1 : 0);
    linha->addWidget(botao);
    return linha;
}

QString DoisDigitos(int n)
{
    // Pads to two digits with zeros: 4 gives "04", 12 stays "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TfrmGerarBimestral::TfrmGerarBimestral(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGerarBimestral"));
    MontaTela();
    // FormCreate goes through Application.HandleEvent only after MontaTela, so every widget
    // already exists when it runs.
    Application.HandleEvent(this, [this] { FormCreate(); });
}

TfrmGerarBimestral::~TfrmGerarBimestral()
{
    // Another screen may have replaced the global meanwhile; only a pointer to this instance is
    // cleared.
    if (frmGerarBimestral == this)
        frmGerarBimestral = nullptr;
}

void TfrmGerarBimestral::MontaTela()
{
    setWindowTitle(QStringLiteral("SIOPS - BIMESTRAL"));
    // Five icons, indexed by the integer value of a TEstadoStatus in IndiceEstado; a state
    // numbered five or above gets no icon.
    imgStatus = {IconeEstado(QColor(160, 160, 160)), IconeEstado(QColor(0, 160, 0)), IconeEstado(QColor(230, 190, 0)),
                 IconeEstado(QColor(210, 0, 0)), IconeEstado(QColor(160, 160, 160))};

    auto *layout = new QVBoxLayout(this);

    pTitulo = new TEvGradient(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setBeginColor(QColor(0, 64, 160));
    pTitulo->setEndColor(QColor(255, 255, 255));
    pTitulo->setDirection(fdLeftToRight);
    auto *titulo = new QHBoxLayout(pTitulo);
    lblTitulo = new QLabel(QStringLiteral("SIOPS - BIMESTRAL"), pTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    titulo->addWidget(lblTitulo);
    titulo->addStretch();
    grpReferencia = new QGroupBox(QStringLiteral(" Selecione o Bimestre"), pTitulo);
    grpReferencia->setObjectName(QStringLiteral("grpReferencia"));
    auto *ref = new QHBoxLayout(grpReferencia);
    cboReferencia = new TComboBox(grpReferencia);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    cboReferencia->addItems({QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
                             QStringLiteral("2º Bimestre (Março - Abril)"), QStringLiteral("3º Bimestre (Maio - Junho)"),
                             QStringLiteral("4º Bimestre (Julho - Agosto)"),
                             QStringLiteral("5º Bimestre (Setembro - Outubro)"),
                             QStringLiteral("6º Bimestre (Novembro - Dezembro)")});
    cboReferencia->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Starts with no bimester chosen, which btnGeraArqClick refuses until one is picked.
    cboReferencia->setCurrentIndex(-1);
    cboReferencia->setMinimumWidth(260);
    // eventFilter uses this to swallow the combo's keyboard events.
    cboReferencia->installEventFilter(this);
    ref->addWidget(cboReferencia);
    titulo->addWidget(grpReferencia);
    layout->addWidget(pTitulo);

    BlocoEdicao(this, QStringLiteral(" Salvo Arquivos em: "), "grpCaminho", grpCaminho, "edCaminho", edCaminho,
                "btnAbrir", btnAbrir, true);
    SetButtonHint(btnAbrir, kTituloPasta);
    layout->addWidget(grpCaminho);

    QHBoxLayout *entidade = BlocoEdicao(this, QStringLiteral(" Entidade Contábil: "), "grpEntidade", grpEntidade,
                                        "edEmpresa", edEmpresa, "btnEntidade", btnEntidade, false);
    SetButtonHint(btnEntidade, QStringLiteral("Consulta tabela de Entidades"));
    lblNome = new QLabel(grpEntidade);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    entidade->addWidget(lblNome, 1);
    // The entity block is built hidden, like the export and report boxes, the legend, Memo1 and
    // lstContador below.
    grpEntidade->hide();
    layout->addWidget(grpEntidade);

    chReceitas = new QCheckBox(QStringLiteral("Exportar Receitas"), this);
    chReceitas->setObjectName(QStringLiteral("chReceitas"));
    chDespesas = new QCheckBox(QStringLiteral("Exportar Despesas"), this);
    chDespesas->setObjectName(QStringLiteral("chDespesas"));
    CheckRel = new QCheckBox(QStringLiteral("Imprimir Relatórios"), this);
    CheckRel->setObjectName(QStringLiteral("CheckRel"));
    lblObs = new QLabel(QStringLiteral("* - Deixe o campo entidade sem preencher para Exportar os Dados Consolidados."),
                        this);
    lblObs->setObjectName(QStringLiteral("lblObs"));
    for (QWidget *w : {static_cast<QWidget *>(chReceitas), static_cast<QWidget *>(chDespesas),
                       static_cast<QWidget *>(CheckRel), static_cast<QWidget *>(lblObs)}) {
        w->hide();
        layout->addWidget(w);
    }

    lblStatus = new QLabel(QStringLiteral("..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
    layout->addWidget(lblStatus);

    lstStatus = new QTreeWidget(this);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setColumnCount(2);
    lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Data")});
    // Called by its heading, the one text that names it on the screen.
    lstStatus->setAccessibleName(lstStatus->headerItem()->text(0));
    // The file names take the width the date leaves.
    lstStatus->header()->setStretchLastSection(false);
    lstStatus->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstStatus->setColumnWidth(1, 80);
    lstStatus->setRootIsDecorated(false);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setIconSize(QSize(16, 16));
    layout->addWidget(lstStatus, 1);

    pnlLegenda = new QFrame(this);
    pnlLegenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto *legenda = new QHBoxLayout(pnlLegenda);
    for (const QString &texto : {QStringLiteral("Gerado com Sucesso"), QStringLiteral("Sendo Preenchido"),
                                 QStringLiteral("Dados incorretos no arquivo"),
                                 QStringLiteral("Nenhuma Informação Encontrada")})
        legenda->addWidget(new QLabel(texto, pnlLegenda));
    pnlLegenda->hide();
    layout->addWidget(pnlLegenda);

    // Collects the problem and solution text written by ESCREVE_ERRO; btnVisualizarClick copies it
    // into the error window.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    layout->addWidget(Memo1);
    lstContador = new QListWidget(this);
    lstContador->setObjectName(QStringLiteral("lstContador"));
    lstContador->hide();
    layout->addWidget(lstContador);

    GParte = new TEvGauge(this);
    GParte->setObjectName(QStringLiteral("GParte"));
    GParte->setAccessibleName(QStringLiteral("Progresso do arquivo"));
    GTodos = new TEvGauge(this);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    GTodos->setAccessibleName(QStringLiteral("Progresso geral"));
    // Both gauges start at zero as percent bars; Progresso chooses which one a report moves.
    for (TEvGauge *g : {GParte, GTodos}) {
        g->setGaugeStyle(gsBar);
        g->setShowPercent(true);
        g->setProgress(0);
        g->setMinimumHeight(22);
        layout->addWidget(g);
    }

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar Erros"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->hide();
    botoes->addWidget(btnVisualizar);
    btnGeraArq = new QPushButton(QStringLiteral("Gerar Arquivos"), this);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnGeraArq->setMinimumWidth(140);
    botoes->addWidget(btnGeraArq);
    layout->addLayout(botoes);

    // Each handler is connected with this screen as its context, so it runs only while the screen
    // exists.
    OnEvent(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    OnEvent(btnAbrir, &QPushButton::clicked, this, [this] { btnAbrirClick(); });
    OnEvent(btnEntidade, &QPushButton::clicked, this, [this] { btnEntidadeClick(); });
    OnEvent(edEmpresa, &QLineEdit::editingFinished, this, [this] { edEmpresaExit(); });
    OnEvent(CheckRel, &QCheckBox::toggled, this, [this] { CheckRelClick(); });
    OnEvent(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmGerarBimestral::FormCreate()
{
    // Owned by the screen, freed with it. Neither tests the next exercise's
    // database: a run tests it once, when it needs it.
    TFonteDmSIOPSConexao fonte(dm->Conexao);
    // _dmGera must exist before btnGeraArqClick, which hands it to TExecucaoGeracao.
    FDmSIOPS = new TdmSIOPS(this, fonte);
    _dmGera = new TdmGeraBimestral(dm->Conexao, this);
}

QString TfrmGerarBimestral::ArquivoConfiguracao()
{
    // The same file serves both LeEscolhas and the saving at the start of btnGeraArqClick.
    return RETORNA_CAMINHO(QStringLiteral("D")) + QStringLiteral("ZAZEREVED.INI");
}

void TfrmGerarBimestral::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring the window from the taskbar, do not rerun FormShow.
    if (!event->spontaneous())
        Application.HandleEvent(this, [this] { FormShow(); });
}

void TfrmGerarBimestral::FormShow()
{
    // The error lists are replaced on each show, so every show starts with empty ones.
    idxErro = std::make_unique<QStringList>();
    msgErro = std::make_unique<QStringList>();
    // std::exchange sets the flag and returns its old value, so the saved choices are read only on
    // the first show and never overwrite later edits.
    if (!std::exchange(FEscolhasLidas, true))
        LeEscolhas();
    // A run killed while publishing leaves the folder for the next one to
    // settle, whichever bimester it wrote.
    TentaAcertarPastaIMPT(edCaminho->text().trimmed(), TdmGeraBimestral::NomesPublicados());
}

void TfrmGerarBimestral::LeEscolhas()
{
    // A settings file that cannot be read (a FIFO, a device, a file far too
    // large) is said once; the screen then starts without the last choices.
    try {
        // Every key defaults to empty, so a missing file or key leaves its edit blank.
        const TIniFile ini(ArquivoConfiguracao());
        const QString empresa = ini.ReadString(kSecao, QStringLiteral("EMPRESA"), QString());
        const QString nome = ini.ReadString(kSecao, QStringLiteral("NOME"), QString());
        const QString caminho = ini.ReadString(kSecao, QStringLiteral("CAMINHO"), QString());
        edEmpresa->setText(empresa);
        lblNome->setText(nome);
        edCaminho->setText(caminho);
    } catch (const EFOpenError &e) {
        MENSAGEM(e.Message() + QStringLiteral("\r\rA entidade e a pasta da última geração não foram lidas."),
                 mtWarning, {mbOK});
    }
}

bool TfrmGerarBimestral::eventFilter(QObject *watched, QEvent *event)
{
    // The bimester is chosen with the mouse only.
    if (watched == cboReferencia && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                                     || event->type() == QEvent::ShortcutOverride))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TfrmGerarBimestral::closeEvent(QCloseEvent *event)
{
    // The run works inside this screen: closing or replacing it mid-run
    // first asks to cancel; the screen closes once the run has stopped.
    if (FGerando) {
        event->ignore();
        // A second close while a cancel is already pending is ignored without asking again.
        if (!FCancelar
            && MessageDlg(QStringLiteral("Há uma geração de arquivos em andamento. Deseja cancelá-la?"),
                          mtConfirmation, {mbYes, mbNo}) == mrYes) {
            FCancelar = true;
            // The run may be waiting on its database: the statement is
            // cancelled too, not only the files still to come.
            if (FExecucao)
                FExecucao->Cancela();
        }
        return;
    }
    // Outside a run the screen deletes itself once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void TfrmGerarBimestral::btnAbrirClick()
{
    const QString pasta = SeletorPasta(this, kTituloPasta);
    if (!pasta.isEmpty())
        edCaminho->setText(pasta + os::pathSeparator());
}

void TfrmGerarBimestral::btnEntidadeClick()
{
    TFrmPesquisaEmpresa pesquisa(this);
    if (pesquisa.ShowModal() == mrOk) {
        edEmpresa->setText(pesquisa.cdsLocEmpresa.FieldByName(QStringLiteral("EMPRESA"))->AsString());
        lblNome->setText(pesquisa.cdsLocEmpresa.FieldByName(QStringLiteral("NOME"))->AsString());
    }
    // Focus goes back to the entity code whether or not a row was chosen.
    edEmpresa->setFocus();
}

void TfrmGerarBimestral::edEmpresaExit()
{
    // A blank entity also blanks its name, so the NOME saved with an empty EMPRESA is empty too.
    if (edEmpresa->text().trimmed().isEmpty())
        lblNome->clear();
}

void TfrmGerarBimestral::CheckRelClick()
{
    // Printing reports forces both exports on and locks them; unticking it unlocks them but leaves
    // them ticked.
    const bool imprime = CheckRel->isChecked();
    if (imprime) {
        chReceitas->setChecked(true);
        chDespesas->setChecked(true);
    }
    chReceitas->setEnabled(!imprime);
    chDespesas->setEnabled(!imprime);
}

void TfrmGerarBimestral::btnGeraArqClick()
{
    // Index below zero means nothing was picked, as set by MontaTela.
    if (cboReferencia->currentIndex() < 0) {
        Application.MessageBox(QStringLiteral("Escolha o Bimestre de Referência !"), QStringLiteral("Atenção"),
                               MB_OK | MB_ICONINFORMATION);
        cboReferencia->setFocus();
        return;
    }

    // The choices are only remembered for the next time: a file that cannot
    // take them does not stop the run, and the run's last message says so.
    QString escolhasNaoGuardadas;
    try {
        // The choices are written before the folder is checked, so a refused folder is saved as
        // well.
        TIniFile ini(ArquivoConfiguracao());
        ini.WriteString(kSecao, QStringLiteral("EMPRESA"), edEmpresa->text());
        ini.WriteString(kSecao, QStringLiteral("NOME"), lblNome->text());
        ini.WriteString(kSecao, QStringLiteral("CAMINHO"), edCaminho->text());
    } catch (const Exception &e) {
        escolhasNaoGuardadas = e.Message();
    }
    // Adds the save failure after the message, with `antes` in front of the note. With a failure
    // X, comEscolhas(T, "A. ") gives T, two breaks, "A. ", the note and X.
    const auto comEscolhas = [&escolhasNaoGuardadas](const QString &texto, const QString &antes = QString()) {
        if (escolhasNaoGuardadas.isEmpty())
            return texto;
        return texto + QStringLiteral("\r\r") + antes
            + QStringLiteral("A entidade e a pasta escolhidas não puderam ser guardadas para a próxima geração:\r")
            + escolhasNaoGuardadas;
    };

    // The folder is the text itself, blanks around it aside: a name that
    // is not an existing folder (a missing one, a file) is refused, never
    // taken as a prefix of the file names in its parent.
    const QString pasta = edCaminho->text().trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        MENSAGEM(comEscolhas(QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !")), mtInformation,
                 {mbOK});
        edCaminho->setFocus();
        return;
    }

    const int ano = ANO_EXERCICIO;
    TBaseSeguinte baseSeguinte;
    // Index 5 is the sixth bimester, the only one that also reads the next exercise's database
    // (year plus one).
    if (cboReferencia->currentIndex() == 5) {
        const QString seguinte = QString::number(ano + 1);
        // The run's one test of the next exercise's database. One that exists
        // but does not open is not a missing one: files without the forecast
        // would be wrong.
        baseSeguinte = TdmGeraBimestral::TestaBaseSeguinte(ano + 1);
        if (!baseSeguinte.falha.isEmpty()) {
            MENSAGEM(comEscolhas(baseSeguinte.falha), mtError, {mbOK});
            return;
        }
        // A missing next base only warns; the run goes on without the forecast part.
        if (!baseSeguinte.abriu)
            MENSAGEM(QStringLiteral("Base de ") + seguinte
                         + QStringLiteral(" não encontrada. Arquivo será gerado sem a parte de previsão."),
                     mtInformation, {mbOK});
        // A true result from the relationship check stops the run before anything is cleared.
        if (TdmSIOPS::VERIFICA_RELACIONAMENTOS(seguinte))
            return;
    }

    lblStatus->clear();
    lstStatus->clear();
    // clear() deleted the items, so the current-item pointer is reset before any report can use
    // it.
    ilst = nullptr;
    const QString referencia = cboReferencia->currentText();
    const int n = referencia.left(1).toInt();
    const QString anoTexto = QString::number(ano);

    TEntradaGeracao entrada;
    entrada.BIMESTRE_REF = PrefixoBimestre(referencia);
    entrada.CAMINHO_ARQUIVO = pasta;
    // The period always starts on the first of January, so it runs from January to the bimester's
    // end. Bimester 3 gives month 6 and a DATA_FINAL of "30.06." followed by the year.
    entrada.DATA_INICIAL = QStringLiteral("01.01.") + anoTexto;
    entrada.DATA_FINAL = DoisDigitos(ULTIMO_DIA_MES(quint16(2 * n), quint16(ano))) + QLatin1Char('.')
        + DoisDigitos(2 * n) + QLatin1Char('.') + anoTexto;
    entrada.conexao = &dm->Conexao;
    entrada.conexaoSeg = &dm->ConexaoSeg;
    entrada.baseSeguinte = baseSeguinte;

    // The run keeps the bimester and folder it started with: nothing on the
    // screen takes input until it ends ("Sair", on the main window, cancels it).
    const QList<QWidget *> controles{btnGeraArq, cboReferencia, edCaminho, btnAbrir};
    for (QWidget *controle : controles)
        controle->setEnabled(false);
    // Its destructor runs on every exit from here on, exceptions included: it re-enables the
    // controls, clears FExecucao and signals the run's end. `controles` is declared before it, so
    // the reference is still alive when it is destroyed.
    struct Reabilita
    {
        TfrmGerarBimestral *t;
        const QList<QWidget *> &controles;
        ~Reabilita()
        {
            for (QWidget *controle : controles)
                controle->setEnabled(true);
            t->FExecucao = nullptr;
            emit t->GeracaoEmAndamento(false);
        }
    } reabilita{this, controles};
    emit GeracaoEmAndamento(true);

    // From here on the screen is busy: showing the wait window already lets
    // events through, and the run keeps them going while it works.
    FGerando = true;
    FCancelar = false;
    // The run is a local object; FExecucao points to it only while it lives and is cleared right
    // after Executa returns.
    TExecucaoGeracao execucao(*_dmGera, entrada, this);
    FExecucao = &execucao;
    FAguarde = std::make_unique<TfrmAguardeVista>();
    // The global wait-window pointer refers to the object FAguarde owns.
    frmAguardeVista = FAguarde.get();
    FAguarde->show();
    FAguarde->repaint();
    QString falha;
    bool cancelada = false;
    try {
        execucao.Executa();
    } catch (const EGeracaoCancelada &) {
        cancelada = true;
    } catch (const Exception &e) {
        falha = e.Message();
    } catch (const std::exception &e) {
        falha = QString::fromUtf8(e.what());
    }
    FGerando = false;
    FExecucao = nullptr;
    // The wait window goes on failure too, so the message is not hidden behind it.
    FAguarde.reset();
    // On cancel or failure, every row listed so far, written or not, is marked with the
    // incorrect-data state.
    if (cancelada || !falha.isEmpty()) {
        // Nothing of this run reached the folder: no item stands as written.
        for (int i = 0; i < lstStatus->topLevelItemCount(); ++i)
            IndiceEstado(lstStatus->topLevelItem(i), TEstadoStatus::DadosIncorretos);
    }
    if (cancelada) {
        MENSAGEM(comEscolhas(QStringLiteral("Geração cancelada. Nenhum arquivo foi gravado.")), mtInformation,
                 {mbOK});
        // The close that asked for the cancel goes on now.
        QWidget *janela = parentWidget() ? parentWidget() : this;
        // Queued, so the close runs after this method returns with FGerando false; closeEvent then
        // accepts it.
        QMetaObject::invokeMethod(janela, "close", Qt::QueuedConnection);
        return;
    }
    if (!falha.isEmpty()) {
        TRATA_ERRO_BANCO(comEscolhas(falha, QStringLiteral("Nenhum arquivo foi gravado. ")));
        return;
    }
    MENSAGEM(comEscolhas(QStringLiteral("Arquivos Gerados Com Sucesso!")),
             escolhasNaoGuardadas.isEmpty() ? mtInformation : mtWarning, {mbOK});
}

// ---------------------------------------------------------------------------
// Following the run

void TfrmGerarBimestral::AVANCA_GAUGE(TEvGauge *gauge, int valor, bool passo, int maximo)
{
    // A null gauge is ignored.
    if (!gauge)
        return;
    // A step adds one and ignores the other arguments.
    if (passo) {
        gauge->setProgress(gauge->Progress() + 1);
        return;
    }
    // -99 leaves a value unchanged: AVANCA_GAUGE(g, -99, false, 200) only sets the maximum to 200.
    if (valor != -99)
        gauge->setProgress(valor);
    if (maximo != -99)
        gauge->setMaxValue(maximo);
}

void TfrmGerarBimestral::ALTERA_LABEL(const QString &tipo, QLabel *label, const QVariant &valor)
{
    if (!label)
        return;
    // Only "TEXTO" (set text) and "MOSTRAR" (set visibility) act; any other kind, or a null label,
    // does nothing.
    if (tipo == QLatin1String("TEXTO"))
        label->setText(valor.toString());
    else if (tipo == QLatin1String("MOSTRAR"))
        label->setVisible(valor.toBool());
}

void TfrmGerarBimestral::ATUALIZA_ESTATUS(const QString &texto, TEstadoStatus status)
{
    // Gerando opens a new current row; the other two states act on the row opened last, and they
    // ignore `texto`.
    switch (status) {
    case TEstadoStatus::Gerando:
        NovoItemStatus(texto);
        // Lets the new row paint before the run goes on.
        Application.ProcessMessages();
        break;
    case TEstadoStatus::DadosIncorretos:
        IndiceEstado(ilst, status);
        break;
    case TEstadoStatus::Gravado:
        if (ilst) {
            ilst->setText(1, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            IndiceEstado(ilst, status);
        }
        Application.ProcessMessages();
        break;
    }
}

void TfrmGerarBimestral::NovoItemStatus(const QString &texto)
{
    // The new row becomes ilst, the row the later Gravado and DadosIncorretos reports mark.
    ilst = new QTreeWidgetItem(lstStatus, QStringList{texto});
    // The tooltip shows the full name when the column cuts it short.
    ilst->setToolTip(0, texto);
    IndiceEstado(ilst, TEstadoStatus::Gerando);
    lstStatus->scrollToItem(ilst);
    ALTERA_LABEL(QStringLiteral("TEXTO"), lblStatus, texto);
}

void TfrmGerarBimestral::IndiceEstado(QTreeWidgetItem *item, TEstadoStatus estado)
{
    if (!item)
        return;
    const int indice = int(estado);
    // The state is kept under PapelIndiceEstado in column 0 even when no icon exists for it.
    item->setData(0, PapelIndiceEstado, indice);
    if (indice < imgStatus.size())
        item->setIcon(0, imgStatus[indice]);
}

// The run works on a thread of its own; its events arrive here, on the
// screen's thread, one at a time.
void TfrmGerarBimestral::ArquivoIniciado(const QString &titulo)
{
    // Each started file opens a new row, which becomes the current one.
    ATUALIZA_ESTATUS(titulo, TEstadoStatus::Gerando);
}

void TfrmGerarBimestral::ArquivoGravado(const QString &titulo)
{
    ATUALIZA_ESTATUS(titulo, TEstadoStatus::Gravado);
}

void TfrmGerarBimestral::DadosIncorretos(const QString &)
{
    // The message is not used; only the current row is marked.
    ATUALIZA_ESTATUS(QString(), TEstadoStatus::DadosIncorretos);
}

void TfrmGerarBimestral::DadosCarregados()
{
    // Closes the wait window once the data has loaded, so the gauges are visible; the reset after
    // the run then has nothing left to close.
    FAguarde.reset();
}

void TfrmGerarBimestral::Progresso(TBarraProgresso barra, int valor, bool passo, int maximo)
{
    AVANCA_GAUGE(barra == TBarraProgresso::Todos ? GTodos : GParte, valor, passo, maximo);
    Application.ProcessMessages();
}

void TfrmGerarBimestral::btnVisualizarClick()
{
    TFrmErros erros(this);
    // The error window gets a copy of the collected text, not the edit itself.
    erros.Memo1->setPlainText(Memo1->toPlainText());
    erros.exec();
}

void TfrmGerarBimestral::ESCREVE_ERRO(const QString &mensagem, const QString &tipo)
{
    // "P" writes a problem header with the message, "S" writes a framed solution followed by a
    // blank line.
    if (tipo == QLatin1String("P")) {
        Memo1->appendPlainText(
            QStringLiteral("====================== PROBLEMA ==================================="));
        Memo1->appendPlainText(mensagem);
    } else if (tipo == QLatin1String("S")) {
        Memo1->appendPlainText(QStringLiteral("SOLUCAO: ----------------------------------------------------------"));
        Memo1->appendPlainText(mensagem);
        Memo1->appendPlainText(QStringLiteral("-------------------------------------------------------------------"));
        Memo1->appendPlainText(QString());
    }
    // Any other kind writes nothing, but FErro is still set.
    FErro = true;
}

void TfrmGerarBimestral::ESCREVE_ESTATUS(const QString &texto, TEstadoStatus status, int Erros, int QuantasLin)
{
    switch (status) {
    case TEstadoStatus::Gerando:
        NovoItemStatus(texto);
        // Moves focus to the status list, which ATUALIZA_ESTATUS does not do.
        lstStatus->setFocus();
        Application.ProcessMessages();
        break;
    case TEstadoStatus::DadosIncorretos:
        IndiceEstado(ilst, status);
        break;
    case TEstadoStatus::Gravado:
        if (ilst) {
            // Writes the line count, the date and the error count into the row, then marks it as
            // written.
            ilst->setText(1, QString::number(QuantasLin));
            ilst->setText(2, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            ilst->setText(3, QString::number(Erros));
            IndiceEstado(ilst, status);
            Application.ProcessMessages();
        }
        break;
    }
}
