/*
 * Runs the modal screen where the user ties each revenue, expense and deduction account of the
 * entity to a SIOPS code. It has six grids, one for the current and one for the next exercise of
 * each of the three kinds. LigaDados builds a fixed array of six TGrade records, each binding a
 * grid to its tab, page control, client data set and kind. Every handler finds the grid in view
 * through GradeVisivelInfo and takes the code field, mask, list file, query and connection from
 * that record. FormShow reads the exercise, shows the next-exercise tabs only when that database
 * connects, and opens the data and the SIOPS code list (FLista) of the type page in view; the list
 * drives the red marking of codes. Changes stay in the client data sets until Salva writes them,
 * and changing tabs or closing first asks about unsaved ones.
 */
#include "siops/URelacionar.h"

#include "frame/BaseDados.h"
#include "frame/GravaAlteracoes.h"
#include "frame/UAguardeVista.h"
#include "frame/ULista.h"
#include "base/funcoes.h"
#include "platform/db/Field.h"
#include "platform/db/Triplo.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PageControl.h"
#include "siops/ArquivoRelacionamento.h"
#include "siops/InstrucoesCategorias.h"
#include "engine/ListaCodigosSIOPS.h"
#include "engine/UdmSIOPS.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

// File names of the current revenue and expense code lists, set each time FormShow runs and read
// through TGrade::arquivoLista; the deduction list name stays fixed in kListaDeducao.
QString ARQUIVO_XML_RECEITA;
QString ARQUIVO_XML_DESPESA;

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kListaDeducao = QStringLiteral("SIOPS_RECEITA_2016.XML");
const QString kPendentes = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");

// Colour values of the grids (the platform writes them blue-green-red).
const QColor kImpar(0xDF, 0xDF, 0xCE);     // $CEDFDF
const QColor kPar(0xF9, 0xF9, 0xF7);       // $F7F9F9
const QColor kSemCodigo(0xFF, 0x80, 0x80); // $8080FF
const QColor kSelecao(0xFF, 0xB1, 0x64);   // $64B1FF

// Kind of account a grid holds; TGrade uses it to pick the code field, key, mask, list file and
// query.
enum class TTipoDados { Receita, Despesa, Deducao };

// Repaints at once so the wait window is drawn before the blocking work that follows; the window
// closes when the returned pointer dies, which callers tie to the end of their scope or reset
// early before a message.
std::unique_ptr<TfrmAguardeVista> MostraAguarde()
{
    auto aguarde = std::make_unique<TfrmAguardeVista>();
    aguarde->show();
    aguarde->repaint();
    return aguarde;
}

void Aviso(const QString &texto)
{
    Application.MessageBox(texto, kAtencao, MB_OK | MB_ICONINFORMATION);
}

// Current-exercise revenue accounts not marked as extra, limited by the state filter appended to
// the WHERE clause; RECTAB.TIPO is selected because dspRECEITA's update handler looks that field
// up in each change.
QString ComandoReceitaAtual()
{
    return QStringLiteral("SELECT    R.CONTA_SIOPS_2016,    R.FICHA,    R.CODRE,    RECTAB.NOMRE,    RECTAB.TIPO "
                          "FROM RECDIS R  INNER JOIN RECTAB ON RECTAB.CODRE=R.CODRE WHERE (R.EXTRA='N') AND ")
        + FILTRO_RECEITA_UF;
}

// The same accounts read on the next exercise's connection, without TIPO; this query goes through
// dspRECEITA_S, which has no handler naming that field.
QString ComandoReceitaSeguinte()
{
    return QStringLiteral("SELECT    R.CONTA_SIOPS_2016,    R.FICHA,    R.CODRE,    RECTAB.NOMRE  FROM RECDIS R  "
                          "INNER JOIN RECTAB ON RECTAB.CODRE=R.CODRE WHERE    (R.EXTRA='N') AND ")
        + FILTRO_RECEITA_UF;
}

// Deduction rows whose reference code begins with 9510, joined to non-extra revenue records by
// FICHA and to RECTAB for the name of the deducted revenue.
QString ComandoDeducao()
{
    return QStringLiteral("SELECT D.CONTA_SIOPS, D.FICHA, D.CODRE_REF, T.NOMRE FROM RECORC_DEDUCOES D "
                          "INNER JOIN RECDIS R ON R.FICHA = D.FICHA INNER JOIN RECTAB T ON T.CODRE = D.CODRE "
                          "WHERE (R.EXTRA = 'N') AND SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510'");
}

// Restores the shared transaction handle when a save on another
// connection is over: that save keeps its own transaction in it meanwhile.
struct TGuardaTransacaoGlobal
{
    // Takes the shared handle and leaves it null for the guard's lifetime; the destructor deletes
    // any transaction left there that is no longer active, then puts the saved handle back.
    TDBXTransaction *guardada = std::exchange(TRANSACAO_GLOBAL, nullptr);
    ~TGuardaTransacaoGlobal()
    {
        if (TRANSACAO_GLOBAL && !TRANSACAO_GLOBAL->Active())
            delete TRANSACAO_GLOBAL;
        TRANSACAO_GLOBAL = guardada;
    }
};

} // namespace

// Binds one grid to its inner tab, the type page above it, the page control holding that tab, its
// client data set, its kind and whether it holds the next exercise. The six instances live in
// FGrades and lambdas keep pointers to them, so the array must never be resized.
struct TFRelacionar::TGrade
{
    TDBGrid *grade;
    TTabSheet *aba;
    TTabSheet *tipo;
    TPageControl *controle;
    TClientDataSet *cds;
    TTipoDados dados;
    bool seguinte;

    QString campoCodigo() const
    {
        // Deductions keep the code in CONTA_SIOPS, revenue and expenses in CONTA_SIOPS_2016.
        return dados == TTipoDados::Deducao ? QStringLiteral("CONTA_SIOPS") : QStringLiteral("CONTA_SIOPS_2016");
    }
    // Revenue and deductions share the revenue mask; only expenses take the longer one.
    QString mascaraCodigo() const { return MascaraCodigoSIOPS(dados != TTipoDados::Despesa); }
    // The key field, used to spread a chosen code to sub-accounts and to find the record again
    // afterwards.
    QString campoChave() const
    {
        switch (dados) {
        case TTipoDados::Receita: return QStringLiteral("CODRE");
        case TTipoDados::Despesa: return QStringLiteral("CATEC");
        case TTipoDados::Deducao: return QStringLiteral("CODRE_REF");
        }
        return QString();
    }
    QString campoDescricao() const
    {
        return dados == TTipoDados::Despesa ? QStringLiteral("NOME") : QStringLiteral("NOMRE");
    }
    QString arquivoLista() const
    {
        switch (dados) {
        case TTipoDados::Receita: return ARQUIVO_XML_RECEITA;
        case TTipoDados::Despesa: return ARQUIVO_XML_DESPESA;
        case TTipoDados::Deducao: return kListaDeducao;
        }
        return QString();
    }
    QString comando() const
    {
        switch (dados) {
        case TTipoDados::Receita: return seguinte ? ComandoReceitaSeguinte() : ComandoReceitaAtual();
        case TTipoDados::Despesa: return InstrucaoCategoriasDespesa();
        case TTipoDados::Deducao: return ComandoDeducao();
        }
        return QString();
    }
    // Next-exercise grids read and write through ConexaoSeg, the others through Conexao; dm must
    // be set when this is called.
    TSQLConnection &conexao() const { return seguinte ? dm->ConexaoSeg : dm->Conexao; }
};

// Widgets are built before LigaDados, which fills FGrades from them, and FormCreate runs last
// under the application's event handling.
TFRelacionar::TFRelacionar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    SetControlName(this, QStringLiteral("FRelacionar"));
    setWindowTitle(QStringLiteral("(RERI - SIOPS)"));
    setModal(true);
    MontaJanela();
    LigaDados();
    Application.HandleEvent(this, [this] { FormCreate(); });
}

TFRelacionar::~TFRelacionar()
{
    // Every grid is detached from its data set first: the client data sets are members destroyed
    // right after this body, while the grids, as child widgets, are destroyed later by the base
    // class and must not point at them then.
    for (int i = 0; i < 6; ++i)
        FGrades[i].grade->setDataSet(nullptr);
    delete[] FGrades;
}

void TFRelacionar::MontaJanela()
{
    // Buttons are not auto-default, so Enter pressed in a grid never triggers Salvar or any other
    // button.
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        SetControlName(b, QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    auto grade = [](QWidget *pai, const char *nome) {
        auto *g = new TDBGrid(pai);
        SetControlName(g, QLatin1String(nome));
        auto *l = new QVBoxLayout(pai);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(g);
        return g;
    };

    lblTitulo = new QLabel(this);
    SetControlName(lblTitulo, QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    BitRelacionar = botao("BitRelacionar", QStringLiteral("Executar o Relacionamento Automático"));
    lblDica = new QLabel(QStringLiteral("F2 - Localizar a Conta do SIOPS"), this);
    SetControlName(lblDica, QStringLiteral("lblDica"));

    RzPageControlTipo = new TPageControl(this);
    SetControlName(RzPageControlTipo, QStringLiteral("RzPageControlTipo"));
    TabSheetReceita = new TTabSheet(RzPageControlTipo, QStringLiteral("TabSheetReceita"), QStringLiteral("Receita"));
    TabSheetDespesa = new TTabSheet(RzPageControlTipo, QStringLiteral("TabSheetDespesa"), QStringLiteral("Despesa"));
    TabSheetDeduz = new TTabSheet(RzPageControlTipo, QStringLiteral("TabSheetDeduz"), QStringLiteral("Dedução"));

    // Each type page holds its own page control with a current and a next-exercise tab; the type
    // page stays that control's parent, which LigaDados relies on to find it back.
    auto controle = [](TTabSheet *pagina, const char *nome) {
        auto *pc = new TPageControl(pagina);
        SetControlName(pc, QLatin1String(nome));
        auto *l = new QVBoxLayout(pagina);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pc);
        return pc;
    };
    RzPageControlR = controle(TabSheetReceita, "RzPageControlR");
    RzPageControlD = controle(TabSheetDespesa, "RzPageControlD");
    RzPageControlA = controle(TabSheetDeduz, "RzPageControlA");
    TabSheetR_BIM = new TTabSheet(RzPageControlR, QStringLiteral("TabSheetR_BIM"));
    TabSheetR_ANU = new TTabSheet(RzPageControlR, QStringLiteral("TabSheetR_ANU"));
    TabSheetD_BIM = new TTabSheet(RzPageControlD, QStringLiteral("TabSheetD_BIM"));
    TabSheetD_ANU = new TTabSheet(RzPageControlD, QStringLiteral("TabSheetD_ANU"));
    TabSheetA_BIM = new TTabSheet(RzPageControlA, QStringLiteral("TabSheetA_BIM"));
    TabSheetA_ANU = new TTabSheet(RzPageControlA, QStringLiteral("TabSheetA_ANU"));
    DBGridR_BIM = grade(TabSheetR_BIM, "DBGridR_BIM");
    DBGrid1 = grade(TabSheetR_ANU, "DBGrid1");
    DBGridD_BIM = grade(TabSheetD_BIM, "DBGridD_BIM");
    DBGridD_ANU = grade(TabSheetD_ANU, "DBGridD_ANU");
    DBGridDEDUZ = grade(TabSheetA_BIM, "DBGridDEDUZ");
    DBGridDEDUZ_ANU = grade(TabSheetA_ANU, "DBGridDEDUZ_ANU");

    // One context menu shared by all six grids; its actions act on the grid in view.
    PopLimpar = new QMenu(this);
    PopLimpar->setObjectName(QStringLiteral("PopLimpar"));
    LimparaCampo1 = PopLimpar->addAction(QStringLiteral("Limpar Campo [SIOPS]"));
    LimparaCampo1->setObjectName(QStringLiteral("LimparaCampo1"));
    LimparTodosSIOPS1 = PopLimpar->addAction(QStringLiteral("Limpar Todos [SIOPS]"));
    LimparTodosSIOPS1->setObjectName(QStringLiteral("LimparTodosSIOPS1"));

    btnOK = botao("btnOK", QStringLiteral("&Salvar"));
    btncancelar = botao("btncancelar", QStringLiteral("&Fechar"));
    BntImprimir = botao("BntImprimir", QStringLiteral("Imprimir\nRelacionamento"));
    BntExportar = botao("BntExportar", QStringLiteral("Exportar\nRelacionamento"));
    BntImportar = botao("BntImportar", QStringLiteral("Importar\nRelacionamento"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusBar1->addWidget(StatusPanel, 1);

    auto *topo = new QHBoxLayout;
    topo->addWidget(lblTitulo, 1);
    topo->addWidget(BitRelacionar);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblDica);
    rodape->addStretch();
    for (QPushButton *b : {BntImprimir, BntExportar, BntImportar, btnOK, btncancelar})
        rodape->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(RzPageControlTipo, 1);
    layout->addLayout(rodape);
    layout->addWidget(StatusBar1);
    resize(900, 600);

    OnEvent(LimparaCampo1, &QAction::triggered, this, [this] { LimparaCampo1Click(); });
    OnEvent(LimparTodosSIOPS1, &QAction::triggered, this, [this] { LimparTodosSIOPS1Click(); });
    OnEvent(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    OnEvent(btncancelar, &QPushButton::clicked, this, [this] { btncancelarClick(); });
    OnEvent(BitRelacionar, &QPushButton::clicked, this, [this] { BitRelacionarClick(); });
    OnEvent(BntExportar, &QPushButton::clicked, this, [this] { BntExportarClick(); });
    OnEvent(BntImportar, &QPushButton::clicked, this, [this] { BntImportarClick(); });
    OnEvent(BntImprimir, &QPushButton::clicked, this, [this] { BntImprimirClick(); });
    MontaRelatorio();
}

void TFRelacionar::LigaDados()
{
    // The order matters: index 0 is the current revenue grid and index 2 the current expense grid,
    // opened directly by FormShow, index 5 the next-exercise deduction grid, and GradeVisivelInfo
    // falls back to index 0.
    FGrades = new TGrade[6]{
        {DBGridR_BIM, TabSheetR_BIM, TabSheetReceita, RzPageControlR, &cdsRECEITA, TTipoDados::Receita, false},
        {DBGrid1, TabSheetR_ANU, TabSheetReceita, RzPageControlR, &cdsRECEITA_S, TTipoDados::Receita, true},
        {DBGridD_BIM, TabSheetD_BIM, TabSheetDespesa, RzPageControlD, &cdsDESPESA, TTipoDados::Despesa, false},
        {DBGridD_ANU, TabSheetD_ANU, TabSheetDespesa, RzPageControlD, &cdsDESPESA_S, TTipoDados::Despesa, true},
        {DBGridDEDUZ, TabSheetA_BIM, TabSheetDeduz, RzPageControlA, &cdsDEDUZ, TTipoDados::Deducao, false},
        {DBGridDEDUZ_ANU, TabSheetA_ANU, TabSheetDeduz, RzPageControlA, &cdsDEDUZ_S, TTipoDados::Deducao, true},
    };
    struct Triplo
    {
        TSQLDataSet *sql;
        TDataSetProvider *dsp;
        const char *nome;
    };
    const Triplo triplos[6] = {{&sqlRECEITA, &dspRECEITA, "RECEITA"},     {&sqlRECEITA_S, &dspRECEITA_S, "RECEITA_S"},
                               {&sqlDESPESA, &dspDESPESA, "DESPESA"},     {&sqlDESPESA_S, &dspDESPESA_S, "DESPESA_S"},
                               {&sqlDEDUZ, &dspDEDUZ, "DEDUZ"},           {&sqlDEDUZ_S, &dspDEDUZ_S, "DEDUZ_S"}};
    for (int i = 0; i < 6; ++i) {
        TGrade &g = FGrades[i];
        // Component names come from these suffixes, e.g. RECEITA_S gives sqlRECEITA_S,
        // dspRECEITA_S and cdsRECEITA_S; without a data module the triples are bound with no
        // connection.
        const QString nome = QLatin1String(triplos[i].nome);
        LigaTriplo(*triplos[i].sql, *triplos[i].dsp, *g.cds, dm ? &g.conexao() : nullptr, QStringLiteral("sql") + nome,
                   QStringLiteral("dsp") + nome, QStringLiteral("cds") + nome);
        // The provider accepts the command text the client data set sets in AbreDados, and updates
        // locate rows by key fields only.
        triplos[i].dsp->Options = poAllowCommandText;
        triplos[i].dsp->UpdateMode = upWhereKeyOnly;

        // The code column always comes first, which is why OnDrawCell treats column 0 as the code;
        // the revenue code column is 88 wide on the next-exercise grid against 118 on the current
        // one.
        QList<TDBGridColumn> colunas{{g.campoCodigo(), QStringLiteral("Código SIOPS [F2]"), 114}};
        switch (g.dados) {
        case TTipoDados::Receita:
            colunas << TDBGridColumn{QStringLiteral("FICHA"), QStringLiteral("FICHA"), 41}
                    << TDBGridColumn{QStringLiteral("CODRE"), QStringLiteral("CÓDIGO"), g.seguinte ? 88 : 118}
                    << TDBGridColumn{QStringLiteral("NOMRE"), QStringLiteral("DESCRIÇÃO"), 544};
            break;
        case TTipoDados::Despesa:
            colunas << TDBGridColumn{QStringLiteral("CATEC"), QStringLiteral("CÓDIGO"), 110}
                    << TDBGridColumn{QStringLiteral("NOME"), QStringLiteral("DESCRIÇÃO"), 563};
            break;
        case TTipoDados::Deducao:
            colunas << TDBGridColumn{QStringLiteral("FICHA"), QStringLiteral("FICHA"), 41}
                    << TDBGridColumn{QStringLiteral("CODRE_REF"), QStringLiteral("CÓDIGO"), 88}
                    << TDBGridColumn{QStringLiteral("NOMRE"), QStringLiteral("DESCRIÇÃO"), 544};
            break;
        }
        g.grade->setColumns(colunas);
        // The fields are made anew at each opening; the grid shows the code
        // as users write it, the data set keeps it as stored.
        g.cds->AfterOpen = [info = &g](TDataSet &dados) {
            if (TField *codigo = dados.FindField(info->campoCodigo()))
                codigo->EditMask = info->mascaraCodigo();
        };
        g.grade->setDataSet(g.cds);
        g.grade->PopupMenu = PopLimpar;
        const TGrade *info = &g;
        // Rows alternate by record number, odd RecNo taking kImpar; the code cell turns kSemCodigo
        // when empty or, when the list file exists, when FLista has no line for it; other cells of
        // a selected or focused non-fixed row take kSelecao; a highlighted row is bold in every
        // cell, the code cell keeping its own colour.
        g.grade->OnDrawCell = [this, info](const TGridRow &row, int coluna, TGridDrawState estado,
                                           TGridCellStyle &estilo) {
            estilo.Foreground = Qt::black;
            estilo.Background = row.RecNo % 2 ? kImpar : kPar;
            const bool destaque = (estado & (gdSelected | gdFocused)) && !(estado & gdFixed);
            if (coluna == 0) {
                const QString codigo = row.Value(info->campoCodigo());
                if (codigo.isEmpty() || (ListaExiste(info->arquivoLista()) && !FLista.ExisteLinha(codigo)))
                    estilo.Background = kSemCodigo;
            } else if (destaque) {
                estilo.Background = kSelecao;
            }
            estilo.Bold = destaque;
        };
        g.grade->OnKeyDown = [this, info](int tecla, Qt::KeyboardModifiers) {
            // Only F2 is taken: it opens the code picker for this grid and the true answer
            // consumes the key, while any other key goes back to the grid.
            if (tecla != Qt::Key_F2)
                return false;
            Application.HandleEvent(this, [&] { EscolheCodigo(*info); });
            return true;
        };
    }

    // The expense lists carry their code also as SIOPS writes it.
    for (TClientDataSet *cds : {&cdsDESPESA, &cdsDESPESA_S}) {
        // The expense sets declare their fields in code, CONTA_SIOPS_FORMATADO being a calculated
        // field filled by cdsDESPESACalcFields.
        cds->AddField(QStringLiteral("CONTA_SIOPS_2016"), ftString, 25);
        cds->AddField(QStringLiteral("CATEC"), ftString, 12);
        cds->AddField(QStringLiteral("NOME"), ftString, 60);
        cds->AddField(QStringLiteral("CONTA_SIOPS_FORMATADO"), ftString, 30, fkCalculated);
        cds->OnCalcFields = [](TDataSet &ds) { cdsDESPESACalcFields(ds); };
    }

    // Only the changed code is written, located by the record's key.
    dspRECEITA.BeforeUpdateRecord = [](TDataSetProvider &, TDataSet &, TClientDataSet &delta, TUpdateKind, bool &) {
        // FICHA is the key and in the WHERE clause; the names and the code may be written and
        // compared; TIPO takes no flag, so it is neither written nor compared.
        delta.FieldByName(QStringLiteral("FICHA"))->ProviderFlags = pfInKey | pfInUpdate | pfInWhere;
        for (const char *campo : {"CODRE", "NOMRE", "CONTA_SIOPS_2016"})
            delta.FieldByName(QLatin1String(campo))->ProviderFlags = pfInUpdate | pfInWhere;
        delta.FieldByName(QStringLiteral("TIPO"))->ProviderFlags = 0;
    };

    // Before a type page's inner tab changes, unsaved changes are offered for saving and the new
    // tab's data is opened; the type page is recovered as the page control's parent.
    for (TPageControl *pc : {RzPageControlR, RzPageControlD, RzPageControlA}) {
        TTabSheet *tipo = static_cast<TTabSheet *>(pc->parentWidget());
        // The second argument is left untouched, so the tab change always goes ahead.
        pc->OnChanging = [this, pc, tipo](int novo, bool &) {
            Application.HandleEvent(this, [&] { PaginaChanging(pc, tipo, novo); });
        };
    }
}

QString TFRelacionar::MascaraCodigoSIOPS(bool receita)
{
    // Revenue codes are grouped 4-2-1-1 digits, expense codes 1-1-2-2-2-2.
    return receita ? QStringLiteral("0000.00.0.0") : QStringLiteral("0.0.00.00.00.00");
}

void TFRelacionar::cdsDESPESACalcFields(TDataSet &DataSet)
{
    // The formatted code is worked out again from the stored one at each calculation, so it holds
    // no value of its own.
    DataSet.FieldByName(QStringLiteral("CONTA_SIOPS_FORMATADO"))
        ->setAsString(TdmSIOPS::RETORNA_DESPESA(DataSet.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->AsString()));
}

void TFRelacionar::FormCreate()
{
    // The data module is owned by the screen and freed with it.
    FDmSIOPS = new TdmSIOPS(this);
    // Reconnecting runs the connection's checks again; a save under way
    // keeps its transaction, so the connection then stays as it is.
    if (dm && dm->Conexao.Connected() && !dm->Conexao.InTransaction())
        dm->Conexao.Close();
}

int TFRelacionar::ShowModal()
{
    // FormShow runs before the dialog's loop starts, so data and list are loaded when the window
    // first appears; the result is the code later passed to done.
    Application.HandleEvent(this, [this] { FormShow(); });
    return exec();
}

bool TFRelacionar::ListaExiste(const QString &arquivo)
{
    // Only a regular file counts: a folder or a missing path under the TD directory makes the list
    // absent.
    return QFileInfo(RETORNA_CAMINHO(QStringLiteral("TD")) + arquivo).isFile();
}

void TFRelacionar::MostraListaAusente(const QString &arquivo)
{
    // A list that is there but is no file to read is named for what it is:
    // updating the table definitions would not mend it.
    const QString naoComum = ListaCodigosNaoComum(RETORNA_CAMINHO(QStringLiteral("TD")) + arquivo);
    if (!naoComum.isEmpty()) {
        Aviso(QStringLiteral("O seguinte erro ocorreu: ") + naoComum);
        return;
    }
    // Otherwise the file is taken as missing and the user is sent to update the table definitions.
    Aviso(QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Definição das Tabelas\"!") + QLatin1Char('\r')
          + QStringLiteral("O seguinte erro ocorreu: Arquivo XML não Encontrado"));
}

bool TFRelacionar::CarregaLista(const QString &arquivo, const QString &campoChave)
{
    if (!ListaExiste(arquivo)) {
        MostraListaAusente(arquivo);
        return false;
    }
    // The old list is dropped and the data set closed before reloading, so no codes of a previous
    // list survive a failed load.
    FLista.Limpa();
    cdsXML.Close();
    cdsXML.LoadFromFile(RETORNA_CAMINHO(QStringLiteral("TD")) + arquivo);
    // A list of another shape is named, not taken for a damaged database.
    ConfereCamposListaSIOPS(cdsXML, arquivo, {QStringLiteral("CODIGO")});
    cdsXML.Open();
    // Indexed on CODIGO before FLista reads from the first record; the key is LINHA for revenue
    // and expense lists and CHAVE for deductions.
    cdsXML.setIndexFieldNames(QStringLiteral("CODIGO"));
    cdsXML.First();
    FLista.Carrega(cdsXML, campoChave);
    // All grids are repainted because their code colours depend on FLista.
    for (int i = 0; i < 6; ++i)
        FGrades[i].grade->viewport()->update();
    return true;
}

void TFRelacionar::AbreDados(const TGrade &g)
{
    // Closing first lets the new command text take effect, and any unsaved changes of this data
    // set are dropped with it.
    g.cds->Close();
    g.cds->CommandText = g.comando();
    g.cds->Open();
    // Revenue is ordered by CODRE and deductions by CODRE_REF; expenses keep the query's order.
    if (g.dados == TTipoDados::Receita)
        g.cds->setIndexFieldNames(QStringLiteral("CODRE"));
    else if (g.dados == TTipoDados::Deducao)
        g.cds->setIndexFieldNames(QStringLiteral("CODRE_REF"));
    g.cds->First();
    // For example 37 rows show "37 Registro Encontrados...".
    StatusPanel->setText(QString::number(g.cds->RecordCount()) + QStringLiteral(" Registro Encontrados..."));
}

void TFRelacionar::FormShow()
{
    ARQUIVO_XML_RECEITA = QStringLiteral("SIOPS_RECEITA_2021.XML");
    ARQUIVO_XML_DESPESA = QStringLiteral("SIOPS_DESPESA_2018.XML");
    dm->cdsCliente.Close();
    dm->cdsCliente.Open();
    // The exercise comes from the mexer field of the client record; a non-numeric value makes the
    // toInt below give 0.
    FAno = dm->cdsCliente.FieldByName(QStringLiteral("mexer"))->AsString();
    dm->cdsCliente.Close();
    const int ano = FAno.toInt();

    for (TTabSheet *aba : {TabSheetR_BIM, TabSheetD_BIM, TabSheetA_BIM})
        aba->setCaption(QStringLiteral("Bimestral - Exercicio Atual - ") + FAno);
    for (TTabSheet *aba : {TabSheetR_ANU, TabSheetD_ANU, TabSheetA_ANU})
        aba->setTabVisible(false);
    // The next exercise's database is named from the year, e.g. 2022 looks for RERI2023.FDB; only
    // when it connects are the three next-exercise tabs shown, captioned with that year.
    if (TESTA_CONEXAO(QStringLiteral("RERI") + QString::number(ano + 1) + QStringLiteral(".FDB"),
                      QStringLiteral("DS"))) {
        for (TTabSheet *aba : {TabSheetR_ANU, TabSheetD_ANU, TabSheetA_ANU}) {
            aba->setCaption(QStringLiteral("Bimestral - Exercicio Seguinte (Valores Orçados) - ")
                            + QString::number(ano + 1));
            aba->setTabVisible(true);
        }
    } else {
        // Tabs that vanish without a word would look like a missing database.
        const QString falha = FalhaBaseExercicio(ano + 1);
        if (!falha.isEmpty())
            Aviso(falha + QStringLiteral("\rAs abas do exercício seguinte não serão mostradas."));
    }

    // Only the type page in view gets its current tab activated, its data opened and its list
    // loaded; a missing list returns before the lines below run.
    TTabSheet *ativa = RzPageControlTipo->ActivePage();
    if (ativa == TabSheetReceita) {
        RzPageControlR->setActivePage(TabSheetR_BIM);
        AbreDados(FGrades[0]);
        if (!CarregaLista(ARQUIVO_XML_RECEITA, QStringLiteral("LINHA")))
            return;
    }
    if (ativa == TabSheetDespesa) {
        RzPageControlD->setActivePage(TabSheetD_BIM);
        AbreDados(FGrades[2]);
        if (!CarregaLista(ARQUIVO_XML_DESPESA, QStringLiteral("LINHA")))
            return;
    }
    // The current deduction tab is hidden, so the deduction page shows only its next-exercise tab,
    // and only when that database connects.
    TabSheetA_BIM->setTabVisible(false);
    if (ativa == TabSheetDeduz) {
        // The deduction grid is checked against its own list, and the tab
        // left visible shows its records.
        if (ListaExiste(kListaDeducao))
            CarregaLista(kListaDeducao, QStringLiteral("CHAVE"));
        if (RzPageControlA->ActivePage() == TabSheetA_ANU)
            AbreDados(FGrades[5]);
    }
}

// Finds the grid whose type page and inner tab are both in view; when none matches, the current
// revenue grid is returned, so callers always get a record.
const TFRelacionar::TGrade *TFRelacionar::GradeVisivelInfo() const
{
    TTabSheet *tipo = RzPageControlTipo->ActivePage();
    for (int i = 0; i < 6; ++i)
        if (FGrades[i].tipo == tipo && FGrades[i].controle->ActivePage() == FGrades[i].aba)
            return &FGrades[i];
    return &FGrades[0];
}

TDBGrid *TFRelacionar::GradeVisivel() const
{
    return GradeVisivelInfo()->grade;
}

TClientDataSet *TFRelacionar::DadosVisiveis() const
{
    return GradeVisivelInfo()->cds;
}

bool TFRelacionar::TemPendencias(const TClientDataSet &cds)
{
    // A closed data set has nothing pending.
    return cds.Active() && cds.ChangeCount() > 0;
}

// Collects the grids of a type page with unsaved changes, both exercises, but only while that type
// page is in view; otherwise the list is empty and nothing is asked.
QList<const TFRelacionar::TGrade *> TFRelacionar::Pendentes(const TTabSheet *tipo) const
{
    QList<const TGrade *> pendentes;
    if (RzPageControlTipo->ActivePage() != tipo)
        return pendentes;
    for (int i = 0; i < 6; ++i)
        if (FGrades[i].tipo == tipo && TemPendencias(*FGrades[i].cds))
            pendentes << &FGrades[i];
    return pendentes;
}

bool TFRelacionar::PerguntaPendentes(const QList<const TGrade *> &pendentes)
{
    // RegPendenteSalvar stays true while saving from this question, and Salva reads it to hold
    // back its success message.
    RegPendenteSalvar = !pendentes.isEmpty();
    if (!RegPendenteSalvar)
        return true;
    // Answering No keeps the changes in the data sets and lets the caller go on.
    if (Application.MessageBox(kPendentes, kAtencao, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return true;
    // Yes saves the changes the question was about, on whichever tab of
    // the page they wait (a "No" earlier leaves them on a tab not shown).
    bool gravou = true;
    for (const TGrade *g : pendentes) {
        // Salva clears the flag on its way out, so it is set again before each save.
        RegPendenteSalvar = true;
        // Salva is called first, so every pending grid is saved even after one fails; the result
        // is false if any save failed.
        gravou = Salva(*g) && gravou;
    }
    return gravou;
}

void TFRelacionar::PaginaChanging(TPageControl *controle, TTabSheet *tipo, int novoIndice)
{
    // The answer does not stop the change: the tab switches whether or not the changes were saved.
    PerguntaPendentes(Pendentes(tipo));

    auto aguarde = MostraAguarde();
    // The grid on the new tab is found by its tab page and its data opened.
    TTabSheet *nova = controle->Pages(novoIndice);
    for (int i = 0; i < 6; ++i)
        if (FGrades[i].aba == nova)
            AbreDados(FGrades[i]);
}

// Lets the user pick a code from the list file in a TFLista dialog for the current record, checks
// the choice, writes it, then gives the same code to sub-accounts still without one.
void TFRelacionar::EscolheCodigo(const TGrade &g)
{
    const QString arquivo = g.arquivoLista();
    if (!ListaExiste(arquivo)) {
        MostraListaAusente(arquivo);
        return;
    }
    TClientDataSet &cds = *g.cds;
    if (!cds.Active())
        return;
    TFLista lista(this);
    lista.Arquivo = RETORNA_CAMINHO(QStringLiteral("TD")) + arquivo;
    const bool receita = g.dados != TTipoDados::Despesa;
    lista.pNome->setCaption(receita ? QStringLiteral("Lista de Códigos da Receita do SIOPS")
                                    : QStringLiteral("Lista de Códigos da Despesa do SIOPS"));
    const QString chave = cds.FieldByName(g.campoChave())->AsString();
    // The picker opens filtered: deductions on 49, the current revenue grid and the next-exercise
    // expense grid on the first six digits of the key without dots, e.g. "1.7.1.8.01.1" gives
    // "171801".
    if (g.dados == TTipoDados::Deducao)
        lista.edCodigo->setText(QStringLiteral("49"));
    else if (g.grade == DBGridR_BIM || g.grade == DBGridD_ANU)
        lista.edCodigo->setText(QString(chave).remove(QLatin1Char('.')).left(6));
    lista.lblStatus->setText(chave + QStringLiteral(" - ") + cds.FieldByName(g.campoDescricao())->AsString());
    // Cancelling, or an empty data set, leaves the record as it is.
    if (lista.ShowModal() != mrOk || cds.IsEmpty())
        return;

    const QString escolhido = lista.cdsDados.FieldByName(QStringLiteral("CODIGO"))->AsString();
    // A list entry with an empty TAG is a title and cannot be related.
    if (lista.cdsDados.FieldByName(QStringLiteral("TAG"))->AsString().isEmpty()) {
        Aviso(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"));
        return;
    }
    if (g.dados == TTipoDados::Deducao && !escolhido.startsWith(QLatin1String("49"))) {
        Aviso(QStringLiteral("A Conta Relacionada Não é um Conta de Dedução!"));
        return;
    }
    TField *codigo = cds.FieldByName(g.campoCodigo());
    cds.Edit();
    codigo->setAsString(escolhido);
    cds.Post();
    // Deductions stop here: their code is not passed on to other records.
    if (g.dados == TTipoDados::Deducao)
        return;

    // The accounts below the related one (same code prefix) that have no
    // code yet take the same one.
    const TField *campoChave = cds.FieldByName(g.campoChave());
    // The current revenue record's FICHA is kept so that, with the key, the record can be found
    // again after the loop; expenses are found again by CATEC alone.
    const QVariant ficha = g.dados == TTipoDados::Receita ? cds.FieldByName(QStringLiteral("FICHA"))->Value() : QVariant();
    // Controls stay still while the cursor walks the set, and the catch turns them on again before
    // passing any error on.
    cds.DisableControls();
    try {
        for (cds.First(); !cds.Eof(); cds.Next()) {
            if (!campoChave->AsString().startsWith(chave) || !codigo->AsString().isEmpty())
                continue;
            cds.Edit();
            codigo->setAsString(escolhido);
            cds.Post();
        }
        if (g.dados == TTipoDados::Receita)
            cds.Locate(QStringLiteral("FICHA;CODRE"), QVariantList{ficha, chave});
        else
            cds.Locate(QStringLiteral("CATEC"), chave);
    } catch (...) {
        cds.EnableControls();
        throw;
    }
    cds.EnableControls();
}

void TFRelacionar::LimparaCampo1Click()
{
    // Clears only the current record of the grid in view; a closed or empty set is left alone.
    const TGrade *g = GradeVisivelInfo();
    TClientDataSet &cds = *g->cds;
    if (!cds.Active() || cds.IsEmpty())
        return;
    cds.Edit();
    cds.FieldByName(g->campoCodigo())->Clear();
    cds.Post();
}

void TFRelacionar::LimparTodosSIOPS1Click()
{
    const TGrade *g = GradeVisivelInfo();
    TClientDataSet &cds = *g->cds;
    if (!cds.Active())
        return;
    auto aguarde = MostraAguarde();
    TField *codigo = cds.FieldByName(g->campoCodigo());
    cds.DisableControls();
    try {
        for (cds.First(); !cds.Eof(); cds.Next()) {
            // Records already without a code are not edited.
            if (codigo->IsNull())
                continue;
            cds.Edit();
            codigo->Clear();
            cds.Post();
        }
        // The cursor goes back to the first record afterwards.
        cds.First();
    } catch (...) {
        cds.EnableControls();
        throw;
    }
    cds.EnableControls();
}

// Writes the unsaved changes of one grid through GravaAlteracoes on that grid's connection and
// returns whether they were written; a closed set counts as saved.
bool TFRelacionar::Salva(const TGrade &grade)
{
    const TGrade *g = &grade;
    TClientDataSet &cds = *g->cds;
    auto aguarde = MostraAguarde();
    // Fim clears RegPendenteSalvar on every way out, including the early return and a thrown
    // error, so a later save from Salvar shows its message.
    struct Fim
    {
        TFRelacionar *tela;
        ~Fim() { tela->RegPendenteSalvar = false; }
    } fim{this};
    if (!cds.Active())
        return true;

    TOpcoesGravacao opcoes;
    // The screen keeps answering while the save waits, so that a close can
    // abandon it; nothing that reads the grids' data sets works meanwhile.
    opcoes.Andamento = &FGravacao;
    // These controls stay blocked while the save waits, so no tab switch or other action on the
    // grids can start.
    for (QWidget *w : std::initializer_list<QWidget *>{RzPageControlTipo, btnOK, BitRelacionar, BntImprimir,
                                                       BntExportar, BntImportar})
        opcoes.Bloqueados << w;
    TResultadoGravacao resultado;
    // Each tab saves all or nothing on its own database: the next
    // exercise's changes go through a transaction of that connection.
    if (g->seguinte) {
        // The guard frees the shared transaction handle for this next-exercise save and restores
        // it when the block ends.
        TGuardaTransacaoGlobal guarda;
        resultado = GravaAlteracoes(cds, dm->ConexaoSeg, FErros, opcoes);
    } else {
        resultado = GravaAlteracoes(cds, dm->Conexao, FErros, opcoes);
    }
    // The cursor returns to the first record whether the save worked or not.
    cds.First();
    if (resultado.Gravou && !RegPendenteSalvar) {
        // The wait window closes before the message, which stays silent when saving from the
        // pending-changes question.
        aguarde.reset();
        Aviso(g->seguinte ? QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]")
                          : QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]"));
    }
    return resultado.Gravou;
}

void TFRelacionar::btnOKClick()
{
    // Saves only the grid in view.
    Salva(*GradeVisivelInfo());
}

void TFRelacionar::btncancelarClick()
{
    // While a save waits, closing only offers to abandon it and the window stays open.
    if (FGravacao.EmAndamento()) {
        FGravacao.PerguntaAbandono();
        return;
    }
    // A save that fails keeps the window open with the changes it could not write.
    if (!PerguntaPendentes(Pendentes(RzPageControlTipo->ActivePage())))
        return;
    done(mrCancel);
}

void TFRelacionar::reject()
{
    // Esc and the window's close button go through the same checks as Fechar instead of closing at
    // once.
    Application.HandleEvent(this, [this] { btncancelarClick(); });
}

void TFRelacionar::BitRelacionarClick()
{
    const TGrade *g = GradeVisivelInfo();
    TClientDataSet &cds = *g->cds;
    // Deductions have no automatic relating, and a closed grid has nothing to relate.
    if (g->dados == TTipoDados::Deducao || !cds.Active())
        return;
    if (g->dados == TTipoDados::Receita) {
        // The list is reloaded for the grid's kind, since FLista may hold another list.
        if (!CarregaLista(ARQUIVO_XML_RECEITA, QStringLiteral("LINHA")))
            return;
        Aviso(QStringLiteral("Após o Relacionamento Automático ser feito,") + QLatin1Char('\r')
              + QStringLiteral("favor verificar se o mesmo foi feito corretamente !") + QLatin1Char('\r')
              + QStringLiteral("Utilize a impressão do Relacionamento para uma melhor visualização"));
        auto aguarde = MostraAguarde();
        // The next exercise's revenue also uses correlations loaded on the PCASP connection for
        // the entity's state.
        if (g->seguinte)
            RelacionaReceitaSeguinte(cds, FLista, CarregaCorrelacoesReceita(dm->ConexaoPCASP, UF_ENTIDADE));
        else
            RelacionaReceitaAtual(cds, FLista);
    } else {
        if (!CarregaLista(ARQUIVO_XML_DESPESA, QStringLiteral("LINHA")))
            return;
        auto aguarde = MostraAguarde();
        RelacionaDespesa(cds, FLista);
    }
    Aviso(QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
}

void TFRelacionar::BntExportarClick()
{
    const TGrade *g = GradeVisivelInfo();
    if (g->dados == TTipoDados::Deducao || !g->cds->Active())
        return;
    TFileDialogRequest pedido;
    pedido.Kind = TFileDialogKind::Save;
    pedido.Title = QStringLiteral("Exportar Arquivos de Relacionamento");
    pedido.Filter = QStringLiteral("Arquivos de Exportação|*.xml");
    QString arquivo = ExecuteFileDialog(this, pedido);
    if (arquivo.isEmpty())
        return;
    // The test ignores case and looks anywhere in the name: "rel" becomes "rel.xml", while
    // "rel.XML" and "a.xml.bak" stay as they are.
    if (!arquivo.toUpper().contains(QLatin1String(".XML")))
        arquivo += QStringLiteral(".xml");
    // Accounts are exported by the grid's key field, CODRE or CATEC.
    ExportaRelacionamento(*g->cds, g->campoChave(), arquivo);
    Aviso(QStringLiteral("Exportado Com Sucesso!"));
}

void TFRelacionar::BntImportarClick()
{
    const TGrade *g = GradeVisivelInfo();
    if (g->dados == TTipoDados::Deducao || !g->cds->Active())
        return;
    TFileDialogRequest pedido;
    pedido.Kind = TFileDialogKind::Open;
    pedido.Title = QStringLiteral("Importar Arquivos de Relacionamento");
    pedido.Filter = QStringLiteral("Arquivos de Exportação|*.xml");
    const QString arquivo = ExecuteFileDialog(this, pedido);
    // Anything else than a file under that name (a FIFO, a folder) is
    // refused by the reading, naming it.
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    // The generation takes the codes of the list, on a "#" line or not; a
    // code off the "#" lines is told apart as the grid colours it.
    std::function<TSituacaoCodigo(const QString &)> situacao;
    // The classifier stays empty when the list file is absent.
    if (ListaExiste(g->arquivoLista()))
        situacao = [this](const QString &codigo) {
            // Not in the list and marked gives ForaDaLista, not in the list and unmarked
            // ForaDaListaSemDestaque, in the list but marked ForaDasLinhas, and on a list line
            // Linha.
            const bool marcada = !FLista.ExisteLinha(codigo);  // as the grid draws it
            if (!FLista.Existe(codigo))
                return marcada ? TSituacaoCodigo::ForaDaLista : TSituacaoCodigo::ForaDaListaSemDestaque;
            return marcada ? TSituacaoCodigo::ForaDasLinhas : TSituacaoCodigo::Linha;
        };
    TResultadoImportacao resultado;
    {
        // The block closes the wait window before the message is shown.
        auto aguarde = MostraAguarde();
        resultado = ImportaRelacionamento(arquivo, *g->cds, g->dados == TTipoDados::Receita, situacao);
    }
    // A file that relates no account of this tab says so.
    if (resultado.Alteradas == 0)
        Aviso(QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"));
    else
        Aviso(QStringLiteral("Arquivo Importado Com Sucesso!") + AvisoForaDaLista(resultado));
}

// Builds the text appended to the import message, one paragraph per non-empty group, singular or
// plural by count; each group lists at most kMostradas accounts, e.g. 23 show the first 20 and
// then "... e mais 3.".
QString TFRelacionar::AvisoForaDaLista(const TResultadoImportacao &resultado)
{
    constexpr int kMostradas = 20;
    QString texto;
    auto grupo = [&](const QStringList &contas, const QString &uma, const QString &varias) {
        if (contas.isEmpty())
            return;
        texto += QStringLiteral("\r\r") + QString::number(contas.size()) + QLatin1Char(' ')
            + (contas.size() == 1 ? uma : varias);
        for (int i = 0; i < contas.size() && i < kMostradas; ++i)
            texto += QLatin1Char('\r') + contas[i];
        if (contas.size() > kMostradas)
            texto += QStringLiteral("\r... e mais ") + QString::number(contas.size() - kMostradas) + QLatin1Char('.');
    };
    // Such accounts are left out of the generated files: the user must see
    // them before generating.
    grupo(resultado.ForaDaLista,
          QStringLiteral("conta recebeu um código que não está na lista de códigos do SIOPS do exercício "
                         "(destacada na tabela) e ficará fora dos arquivos gerados até receber um código da lista:"),
          QStringLiteral("contas receberam códigos que não estão na lista de códigos do SIOPS do exercício "
                         "(destacadas na tabela) e ficarão fora dos arquivos gerados até receberem um código "
                         "da lista:"));
    // The grid leaves these unmarked: the message must not send the user
    // looking for a mark.
    grupo(resultado.ForaDaListaSemDestaque,
          QStringLiteral("conta recebeu um código que não está na lista de códigos do SIOPS do exercício, só começa "
                         "códigos dela (por isso não está destacada na tabela), e ficará fora dos arquivos gerados "
                         "até receber um código da lista:"),
          QStringLiteral("contas receberam códigos que não estão na lista de códigos do SIOPS do exercício, só "
                         "começam códigos dela (por isso não estão destacadas na tabela), e ficarão fora dos "
                         "arquivos gerados até receberem um código da lista:"));
    // These reach the files as any code of the list does; they are named
    // because the grid marks them.
    grupo(resultado.ForaDasLinhas,
          QStringLiteral("conta recebeu um código que está na lista de códigos do SIOPS do exercício numa linha "
                         "sem \"#\" (destacada na tabela):"),
          QStringLiteral("contas receberam códigos que estão na lista de códigos do SIOPS do exercício em linhas "
                         "sem \"#\" (destacadas na tabela):"));
    return texto;
}
