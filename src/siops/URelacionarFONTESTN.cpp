/*
 * Lists the non-extra expense records (DESDIS) of function '10' with their STN funding source, and
 * lets the user fill in a missing one with F2 and save it through GravaAlteracoes. The constructor
 * builds the widgets and routes the grid's events, then FormCreate creates the data modules and
 * labels the fields. The first non-spontaneous show loads the records with dm->FILTRO_TELA_STN
 * appended. Saving and closing share one path: Fechar, Escape and the close event check pending
 * changes through PendenteGravar and Grava. While a save runs (FGravacao), any close only asks
 * about abandoning it.
 */
#include "siops/URelacionarFONTESTN.h"

#include "frame/BaseDados.h"
#include "frame/GravaAlteracoes.h"
#include "frame/UAguardeVista.h"
#include "platform/db/Field.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/DBGrid.h"
#include "siops/UFonteSTN.h"
#include "siops/UdmRelatorio.h"
#include "engine/UdmSIOPS.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

// The screen instance other code reaches; the destructor clears it only when it points to this
// object.
TfrmRelacionarFONTESTN *frmRelacionarFONTESTN = nullptr;

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// A colour as the suite stores it: $BBGGRR.
QColor Cor(unsigned bgr)
{
    // Example: 0x8080FF gives red 0xFF, green 0x80, blue 0x80, that is QColor(255, 128, 128).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Every record the generation button counts as lacking its funding source
// is listed: the descriptive tables are joined outer, so a record whose
// category, funding-source group or code, or application group or code is
// missing from its table still shows (with those descriptions empty).
const QString kSelectFichas = QStringLiteral(
    "SELECT DISTINCT D.FICHA, D.fonte_stn, D.EMPRESA, D.SUBFUNCAO, D.funcao, D.TIPO, D.DOTAC, T.CATEC, T.NOME, "
    "D.CODLO, D.CFPRO, D.VINGRUPO ||'-'|| D.VINCODIGO AS COD_APLICACAO, VG.VINGRUPONOME, VC.VINCODIGONOME, "
    "D.FONINDUSO, D.FONGRUPO, D.FONCODIGO, FC.FONCODIGODESC, FG.FONGRUPODESC FROM DESDIS D "
    "LEFT JOIN TABCATEC AS T ON T.CATEC = D.CATEC "
    "LEFT JOIN FONCODIGO AS FC ON FC.FONCODIGO = D.FONCODIGO "
    "LEFT JOIN FONGRUPO AS FG ON FG.FONGRUPO = D.FONGRUPO "
    "LEFT JOIN VINGRUPO AS VG on VG.VINGRUPO = D.VINGRUPO "
    "LEFT JOIN VINCODIGO AS VC on VC.VINGRUPO = D.VINGRUPO and VC.VINCODIGO = D.VINCODIGO "
    "WHERE D.EXTRA = 'N' AND D.funcao = '10' ");

} // namespace

// Every handler except cell drawing runs inside Application.HandleEvent, so an exception it raises
// is handled there and not thrown into Qt's event loop.
TfrmRelacionarFONTESTN::TfrmRelacionarFONTESTN(QWidget *parent)
    : QWidget(parent)
{
    SetControlName(this, QStringLiteral("frmRelacionarFONTESTN"));

    lblTitulo = new QLabel(QStringLiteral("Relacionamento da Fonte STN"), this);
    SetControlName(lblTitulo, QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("background: #1f3f7f; color: white; font-weight: bold; font-size: 14px; "
                                            "padding: 6px;"));
    lblDica = new QLabel(QStringLiteral("F2 - Parametrizar com a FICHA"), this);
    SetControlName(lblDica, QStringLiteral("lblDica"));

    DBGrid1 = new TDBGrid(this);
    SetControlName(DBGrid1, QStringLiteral("DBGrid1"));
    lblTitulo->setBuddy(DBGrid1);

    btnOK = new QPushButton(QStringLiteral("&Salvar"), this);
    SetControlName(btnOK, QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    SetControlName(btncancelar, QStringLiteral("btncancelar"));

    StatusBar1 = new QStatusBar(this);
    SetControlName(StatusBar1, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1Panel0 = new QLabel(StatusBar1);
    SetControlName(StatusBar1Panel0, QStringLiteral("StatusBar1Panel0"));
    StatusBar1->addWidget(StatusBar1Panel0, 1);

    auto *topo = new QHBoxLayout;
    topo->setContentsMargins(6, 4, 6, 4);
    topo->addWidget(lblDica);
    topo->addStretch();
    topo->addWidget(btnOK);
    topo->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblTitulo);
    layout->addLayout(topo);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    // Escape anywhere in the screen acts as a click on Fechar, so it goes through the same
    // pending-change and missing-source checks.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    OnEvent(esc, &QShortcut::activated, this, [this] { btncancelar->click(); });
    OnEvent(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    OnEvent(btncancelar, &QPushButton::clicked, this, [this] { btncancelarClick(); });
    // Returns whether the key was consumed, so the grid skips its own handling of F2.
    DBGrid1->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
        bool tratada = false;
        Application.HandleEvent(this, [&] { tratada = DBGrid1KeyDown(key, modifiers); });
        return tratada;
    };
    DBGrid1->OnTitleClick = [this](const TDBGridColumn &column) {
        Application.HandleEvent(this, [&] { DBGrid1TitleClick(column); });
    };
    DBGrid1->OnDrawCell = [this](const TGridRow &row, int column, TGridDrawState state, TGridCellStyle &style) {
        DBGrid1DrawColumnCell(row, column, state, style);
    };

    // Runs last because FormCreate attaches the records to DBGrid1, which must already exist.
    Application.HandleEvent(this, [this] { FormCreate(); });
}

TfrmRelacionarFONTESTN::~TfrmRelacionarFONTESTN()
{
    // FormDestroy detaches the grid before the data modules are deleted.
    FormDestroy();
    if (frmRelacionarFONTESTN == this)
        frmRelacionarFONTESTN = nullptr;
}

void TfrmRelacionarFONTESTN::FormCreate()
{
    FDmSIOPS = new TdmSIOPS(this);
    FDmRelatorio = new TdmRelatorio(this);
    // Headings a user reads, and the allocation as an amount in Brazilian
    // form; the grid shows every field of the record set.
    const std::pair<const char *, const char *> titulos[] = {
        {"FICHA", "Ficha"},
        {"FONTE_STN", "Fonte STN"},
        {"EMPRESA", "Empresa"},
        {"SUBFUNCAO", "Subfunção"},
        {"FUNCAO", "Função"},
        {"TIPO", "Tipo"},
        {"DOTAC", "Dotação"},
        {"CATEC", "Código da Despesa"},
        {"NOME", "Descrição da Despesa"},
        {"CODLO", "Código do Local"},
        {"CFPRO", "Funcional Programática"},
        {"COD_APLICACAO", "Código de Aplicação"},
        {"VINGRUPONOME", "Grupo do Vínculo"},
        {"VINCODIGONOME", "Vínculo"},
        {"FONINDUSO", "Indicador de Uso"},
        {"FONGRUPO", "Grupo da Fonte"},
        {"FONCODIGO", "Código da Fonte"},
        {"FONCODIGODESC", "Descrição da Fonte"},
        {"FONGRUPODESC", "Descrição do Grupo da Fonte"},
    };
    // FindField skips a heading whose field the record set lacks, while DOTAC below is looked up
    // with FieldByName.
    for (const auto &[campo, titulo] : titulos) {
        if (TField *f = FDmRelatorio->cdsFichas.FindField(QLatin1String(campo)))
            f->DisplayLabel = QString::fromUtf8(titulo);
    }
    FDmRelatorio->cdsFichas.FieldByName(QStringLiteral("DOTAC"))->DisplayFormat = QStringLiteral("#,0.00;-#,0.00");
    DBGrid1->setDataSet(&FDmRelatorio->cdsFichas);
}

void TfrmRelacionarFONTESTN::FormDestroy()
{
    // Detaching first keeps the grid from holding the data set that deleting FDmRelatorio frees.
    DBGrid1->setDataSet(nullptr);
    delete FDmRelatorio;
    FDmRelatorio = nullptr;
    delete FDmSIOPS;
    FDmSIOPS = nullptr;
}

void TfrmRelacionarFONTESTN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The records are loaded once, when the screen first shows.
    if (event->spontaneous() || FMostrada)
        return;
    FMostrada = true;
    Application.HandleEvent(this, [this] { FormShow(); });
}

void TfrmRelacionarFONTESTN::FormShow()
{
    TClientDataSet &cds = FDmRelatorio->cdsFichas;
    // Closing first lets the new CommandText take effect. An empty filter gives "... '10' ORDER BY
    // D.Ficha" thanks to the constant's trailing space, while a non-empty filter sits between the
    // two and carries its own spacing.
    cds.Close();
    cds.CommandText = kSelectFichas + dm->FILTRO_TELA_STN + QStringLiteral("ORDER BY D.Ficha");
    cds.Open();
    StatusBar1Panel0->setText(QString::number(cds.RecordCount()) + QStringLiteral(" Registros Encontrados..."));
}

bool TfrmRelacionarFONTESTN::DBGrid1KeyDown(int key, Qt::KeyboardModifiers)
{
    // Every F2 is consumed, whichever branch follows. Other keys go back to the grid.
    if (key != Qt::Key_F2)
        return false;
    TClientDataSet &cds = FDmRelatorio->cdsFichas;
    // An inactive or empty set counts as "no source", so the picker opens. PickFonteStn then
    // returns without a change.
    const QString atual =
        cds.Active() && !cds.IsEmpty() ? cds.FieldByName(QStringLiteral("FONTE_STN"))->AsString().trimmed() : QString();
    // A record that already has a source is never changed here, only through the message's module.
    if (!atual.isEmpty())
        Application.MessageBox(QStringLiteral("Caso necessite alterar a FONTE STN da ficha, faça-o pelo módulo Ravezo"),
                               kAtencao, MB_OK | MB_ICONINFORMATION);
    else
        PickFonteStn();
    return true;
}

void TfrmRelacionarFONTESTN::PickFonteStn()
{
    TClientDataSet &cds = FDmRelatorio->cdsFichas;
    // The picker runs modally. Only OK together with a current record in both the picker and the
    // list leads to a change.
    TFrmFonteSTN pesquisa(this);
    if (pesquisa.ShowModal() != mrOk || !cds.Active() || cds.IsEmpty())
        return;
    const QString escolhida = pesquisa.CDSFonteSTN.Active() && !pesquisa.CDSFonteSTN.IsEmpty()
                                  ? pesquisa.CDSFonteSTN.FieldByName(QStringLiteral("FONTE_STN"))->AsString()
                                  : QString();
    if (escolhida.isEmpty())
        return;
    // The posted change stays in the client data set's change log until Grava sends it, and
    // PendenteGravar counts it.
    cds.Edit();
    cds.FieldByName(QStringLiteral("FONTE_STN"))->setAsString(escolhida);
    cds.Post();
}

void TfrmRelacionarFONTESTN::DBGrid1TitleClick(const TDBGridColumn &column)
{
    TClientDataSet &cds = FDmRelatorio->cdsFichas;
    // Sorts the records by the clicked column's field and moves to the first row of the new order.
    cds.setIndexFieldNames(column.FieldName);
    cds.First();
}

void TfrmRelacionarFONTESTN::DBGrid1DrawColumnCell(const TGridRow &row, int column, int state, TGridCellStyle &style)
{
    // Rows alternate colour by record-number parity: odd RecNo gets 0xCEDFDF, even gets 0xF7F9F9.
    style.Background = Cor(row.RecNo % 2 != 0 ? 0xCEDFDF : 0xF7F9F9);
    style.Foreground = Qt::black;
    const bool semFonte = row.Value(QStringLiteral("FONTE_STN")).isEmpty();
    if (column == 0 && semFonte)
        style.Background = Cor(0x8080FF);
    // Column 0 keeps its colour on the selected row, so a missing source stays marked there while
    // the row's other cells turn orange.
    if (state == gdSelected || state == gdFocused || state == (gdSelected | gdFocused)) {
        if (column != 0)
            style.Background = Cor(0x64B1FF);
        style.Bold = true;
    }
}

bool TfrmRelacionarFONTESTN::PendenteGravar() const
{
    const TClientDataSet &cds = FDmRelatorio->cdsFichas;
    // True for logged changes, or for a record still being edited or inserted with modified
    // fields. False when the set is not open.
    return cds.Active()
           && (cds.ChangeCount() > 0 || ((cds.State() == dsEdit || cds.State() == dsInsert) && cds.Modified()));
}

bool TfrmRelacionarFONTESTN::Grava()
{
    TClientDataSet &cds = FDmRelatorio->cdsFichas;
    // The wait window lives only until the save ends, and reset also closes it on an exception.
    auto aguarde = std::make_unique<TfrmAguardeVista>();
    aguarde->show();
    TOpcoesGravacao opcoes;
    // A failed save tells the database's reasons; the codes stay pending.
    opcoes.MostraFalha = true;
    // The screen keeps answering while the save waits, so that a close can
    // abandon it; the grid that reads the records is kept still meanwhile.
    opcoes.Andamento = &FGravacao;
    opcoes.Bloqueados = {DBGrid1, btnOK};
    TResultadoGravacao resultado;
    // The signal is paired with false on every exit, including the exception path, which rethrows
    // after closing the wait window.
    emit GravacaoEmAndamento(true);
    try {
        resultado = GravaAlteracoes(cds, dm->Conexao, FErros, opcoes);
    } catch (...) {
        emit GravacaoEmAndamento(false);
        aguarde.reset();
        throw;
    }
    emit GravacaoEmAndamento(false);
    // Back to the first record after the save, before the wait window closes.
    cds.First();
    aguarde.reset();
    // A save started from a close (RegPendenteSalvar true) ends without the success message.
    if (resultado.Gravou && !RegPendenteSalvar)
        Application.MessageBox(QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]"), kAtencao,
                               MB_OK | MB_ICONINFORMATION);
    return resultado.Gravou;
}

void TfrmRelacionarFONTESTN::btnOKClick()
{
    // The user's own save: a close that kept the screen after its save
    // failed leaves no trace on this one.
    RegPendenteSalvar = false;
    Grava();
}

// The close path runs in a fixed order: an in-progress save, an unopened set, missing sources
// under a filter, then pending changes. Only the last can save.
void TfrmRelacionarFONTESTN::btncancelarClick()
{
    // While a save runs, Fechar only offers to abandon it and never closes the screen.
    if (FGravacao.EmAndamento()) {
        FGravacao.PerguntaAbandono();
        return;
    }
    TClientDataSet &cds = FDmRelatorio->cdsFichas;
    RegPendenteSalvar = false;
    // Nothing was loaded, so there is nothing to check or save.
    if (!cds.Active()) {
        dm->FECHA_FORM(this);
        return;
    }
    cds.First();
    if (!dm->FILTRO_TELA_STN.isEmpty()) {
        // Opened by the generation button's check: every listed record needs
        // its code. The grid is kept out of the walk: it would follow (and
        // re-read) every record on the way.
        bool semFonte = false;
        cds.DisableControls();
        try {
            // The walk stops at the first record whose trimmed source is empty and leaves the
            // cursor there. After EnableControls the grid shows that record under the message.
            while (!cds.Eof() && !semFonte) {
                semFonte = cds.FieldByName(QStringLiteral("FONTE_STN"))->AsString().trimmed().isEmpty();
                if (!semFonte)
                    cds.Next();
            }
        } catch (...) {
            cds.EnableControls();
            throw;
        }
        cds.EnableControls();
        if (semFonte) {
            Application.MessageBox(QStringLiteral("É obrigatório o preenchimento da FONTE STN para a geração dos "
                                                  "Valores do SIOPS ")
                                       + QString::number(ANO_EXERCICIO) + QStringLiteral(", por favor relacione todas!"),
                                   kAtencao, MB_OK | MB_ICONINFORMATION);
            return;
        }
        // Every record has a source, so the cursor returns to the top before the pending check.
        cds.First();
    }
    if (PendenteGravar()) {
        // Marks the save as part of a close, so Grava skips its success message.
        RegPendenteSalvar = true;
        if (Application.MessageBox(QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"), kAtencao,
                                   MB_YESNO | MB_ICONQUESTION)
            == IDYES) {
            // A save that failed has said why; the screen stays with the codes.
            if (!Grava())
                return;
        } else {
            // Answering No discards every unsaved source, so nothing is left pending when the
            // screen closes.
            cds.CancelUpdates();
        }
    }
    // The flag is raised only around FECHA_FORM, so a close event reached from it accepts without
    // asking again.
    FFechamentoDecidido = true;
    dm->FECHA_FORM(this);
    FFechamentoDecidido = false;
}

void TfrmRelacionarFONTESTN::closeEvent(QCloseEvent *event)
{
    // Closed by the main window's exit button, its menu or the window's
    // close box: unsaved codes are offered for saving first. While a save
    // runs, the close may abandon it; the screen stays until it has ended.
    if (FGravacao.EmAndamento()) {
        // The close waits for the save. Only the abandon question is asked.
        event->ignore();
        Application.HandleEvent(this, [this] { FGravacao.PerguntaAbandono(); });
        return;
    }
    // FDmRelatorio is null after FormDestroy, and such a close is accepted without the check.
    if (!FFechamentoDecidido && FDmRelatorio && PendenteGravar()) {
        // Stays open unless the codes were saved or the user let them go.
        bool fica = true;
        Application.HandleEvent(this, [&] {
            RegPendenteSalvar = true;
            if (Application.MessageBox(QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"),
                                       kAtencao, MB_YESNO | MB_ICONQUESTION)
                == IDYES) {
                // A failed save keeps the screen open with the codes still pending, after Grava
                // has shown the reasons.
                fica = !Grava();
            } else {
                FDmRelatorio->cdsFichas.CancelUpdates();
                fica = false;
            }
        });
        if (fica) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
