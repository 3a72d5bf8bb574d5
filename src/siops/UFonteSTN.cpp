/*
 * A modal search over the FONTE_STN table for a resource source code. Before every open,
 * CDSFonteSTNBeforeOpen sets the local filter from the exercise and the "valid only" box. VALIDO
 * is then computed for each row through FonteValida, which relies on PreparaRegistro having run.
 * FormShow opens the entity's rows and searches at once with the boxes; each search rebuilds
 * CommandText and reopens. The grid colours rows from VALIDO and the code's first character, the
 * memo follows the current row's FUNCAO, and Confirmar or a double-click ends with mrOk.
 */
#include "siops/UFonteSTN.h"

#include "fontes/CodigosFonteSTN.h"
#include "fontes/VerificacoesCadastro.h"
#include "frame/BaseDados.h"
#include "base/Mensagens.h"
#include "base/classe.cadcli.h"
#include "base/funcoes_texto.h"
#include "platform/db/Field.h"
#include "platform/db/Triplo.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EditMask.h"
#include "engine/UdmSIOPS.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A colour as the suite stores it: $BBGGRR.
QColor Cor(unsigned bgr)
{
    // Unpacks the low byte as red and the high byte as blue: Cor(0x0000FF) gives QColor(255, 0,
    // 0).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// A colour of the grid's rows and what it marks; the colour, which a screen
// reader cannot show, is said as the item's description.
QLabel *Legenda(QWidget *pai, const char *nome, unsigned cor, const QString &texto, const QString &nomeCor)
{
    auto *l = new QLabel(texto, pai);
    SetControlName(l, QLatin1String(nome));
    // The same text for every item, with only the colour name changing, so a screen reader can
    // tell the rows apart.
    l->setAccessibleDescription(QStringLiteral("Linhas em ") + nomeCor);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Cor(cor));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setMargin(3);
    return l;
}

} // namespace

// The window flags leave only the title and the close button on the frame.
TFrmFonteSTN::TFrmFonteSTN(QWidget *parent)
    : TForm(QStringLiteral("TFrmFonteSTN"), parent,
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    SetControlName(this, QStringLiteral("FrmFonteSTN"));
    setModal(true);

    LigaTriplo(SQLFonteSTN, DSPFonteSTN, CDSFonteSTN, &dm->Conexao, QStringLiteral("SQLFonteSTN"),
               QStringLiteral("DSPFonteSTN"), QStringLiteral("CDSFonteSTN"));
    // Lets the client's CommandText replace the query's statement, which FormShow and
    // BtnlocalizaClick rely on for each search.
    DSPFonteSTN.Options = poAllowCommandText;
    TField *fonte = CDSFonteSTN.AddField(QStringLiteral("FONTE_STN"), ftString, 10);
    fonte->Required = true;
    CDSFonteSTN.AddField(QStringLiteral("NOME"), ftString, 200);
    CDSFonteSTN.AddField(QStringLiteral("FUNCAO"), ftString, 1024);
    // VALIDO is not read from the table: OnCalcFields fills it for every row, and the "VALIDO =
    // TRUE" filter tests that computed value.
    CDSFonteSTN.AddField(QStringLiteral("VALIDO"), ftBoolean, 0, fkInternalCalc);
    CDSFonteSTN.BeforeOpen = [this](TDataSet &) { CDSFonteSTNBeforeOpen(); };
    CDSFonteSTN.OnCalcFields = [this](TDataSet &) { CDSFonteSTNCalcFields(); };

    MontaTela();
    // Runs after MontaTela because FormCreate uses the memo it creates.
    Application.HandleEvent(this, [this] { FormCreate(); });
}

TFrmFonteSTN::~TFrmFonteSTN()
{
    // The grid and the memo let go of the data set before it goes.
    gridpesquisa->setDataSet(nullptr);
    // The listener handle kept in MontaTela is removed before closing, so closing no longer calls
    // MostraFuncao on a dialog being destroyed.
    if (FOuvinte)
        CDSFonteSTN.RemoveListener(FOuvinte);
    try {
        // A failure while closing is swallowed so the destructor never throws.
        CDSFonteSTN.Close();
    } catch (...) {
    }
}

void TFrmFonteSTN::MontaTela()
{
    lblTitulo = new QLabel(QStringLiteral("   PESQUISA TABELA DE FONTE DE RECURSO STN"), this);
    SetControlName(lblTitulo, QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("background: #1f3f7f; color: white; font-weight: bold; padding: 6px;"));

    auto *localizar = new QGroupBox(QStringLiteral("Localizar por"), this);
    SetControlName(localizar, QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QStringLiteral("Código"), localizar);
    SetControlName(Label1, QStringLiteral("Label1"));
    editcodigo = new QLineEdit(localizar);
    SetControlName(editcodigo, QStringLiteral("editcodigo"));
    editcodigo->setFixedWidth(110);
    Label2 = new QLabel(QStringLiteral("Descrição"), localizar);
    SetControlName(Label2, QStringLiteral("Label2"));
    Editnome = new QLineEdit(localizar);
    SetControlName(Editnome, QStringLiteral("Editnome"));
    Label1->setBuddy(editcodigo);
    Label2->setBuddy(Editnome);
    Editnome->setToolTip(QStringLiteral("Para pesquisar a palavra em qualquer lugar do texto ") + QLatin1Char('\n')
                         + QStringLiteral("digite  a tecla \";\" (ponto e virgula) antes da palavra a ser pesquisada."));
    Btnlocaliza = new QPushButton(QStringLiteral("&Localizar"), localizar);
    SetControlName(Btnlocaliza, QStringLiteral("Btnlocaliza"));
    Btnlocaliza->setAutoDefault(false);
    ckValido = new QCheckBox(QStringLiteral("Listar apenas as Fontes Válidas"), localizar);
    SetControlName(ckValido, QStringLiteral("ckValido"));
    // Checked from the start, so the first open lists only valid sources.
    ckValido->setChecked(true);

    auto *grade = new QHBoxLayout(localizar);
    auto *colCodigo = new QVBoxLayout;
    colCodigo->addWidget(Label1);
    colCodigo->addWidget(editcodigo);
    auto *colNome = new QVBoxLayout;
    colNome->addWidget(Label2);
    colNome->addWidget(Editnome);
    auto *colBotao = new QVBoxLayout;
    colBotao->addWidget(ckValido);
    colBotao->addWidget(Btnlocaliza);
    grade->addLayout(colCodigo);
    grade->addLayout(colNome, 1);
    grade->addLayout(colBotao);

    gridpesquisa = new TDBGrid(this);
    SetControlName(gridpesquisa, QStringLiteral("gridpesquisa"));
    lblTitulo->setBuddy(gridpesquisa);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setColumns({{QStringLiteral("FONTE_STN"), QStringLiteral("Fonte STN"), 90},
                              {QStringLiteral("NOME"), QStringLiteral("Descrição"), 520}});

    MemoFonteSTN = new QPlainTextEdit(this);
    SetControlName(MemoFonteSTN, QStringLiteral("MemoFonteSTN"));
    MemoFonteSTN->setReadOnly(true);
    MemoFonteSTN->setFixedHeight(70);
    // Hidden until FormCreate shows it for exercises from 2022.
    MemoFonteSTN->hide();

    pnlegenda = new QFrame(this);
    SetControlName(pnlegenda, QStringLiteral("pnlegenda"));
    auto *legenda = new QHBoxLayout(pnlegenda);
    legenda->setContentsMargins(0, 0, 0, 0);
    pnlegenda->setAccessibleName(QStringLiteral("Legenda"));
    legenda->addWidget(Legenda(pnlegenda, "lblCorrente", 0xCCFFCC, QStringLiteral("Recursos do Exercício Corrente"),
                               QStringLiteral("verde-claro")));
    legenda->addWidget(Legenda(pnlegenda, "lblAnteriores", 0xFFD2A6,
                               QStringLiteral("Recursos de Exercícios Anteriores"), QStringLiteral("azul-claro")));
    legenda->addWidget(Legenda(pnlegenda, "lblCondicionados", 0x9FCFFF, QStringLiteral("Recursos Condicionados"),
                               QStringLiteral("laranja-claro")));
    legenda->addStretch();
    // Hidden until FormShow shows it for exercises from 2022.
    pnlegenda->hide();

    BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    SetControlName(BtnConfirmar, QStringLiteral("BtnConfirmar"));
    BtnConfirmar->setAutoDefault(false);
    BtnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    SetControlName(BtnCancelar, QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    // The buttons keep their size at the right whether or not the legend
    // takes the room beside them.
    for (QPushButton *b : {BtnConfirmar, BtnCancelar})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(pnlegenda, 1);
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(localizar);
    layout->addWidget(gridpesquisa, 1);
    layout->addWidget(MemoFonteSTN);
    layout->addLayout(botoes);
    resize(720, 520);

    gridpesquisa->setDataSet(&CDSFonteSTN);
    // MostraFuncao is registered on the data set to keep the memo on the current row; its handle
    // is kept for the destructor.
    FOuvinte = CDSFonteSTN.AddListener([this] { MostraFuncao(); });

    gridpesquisa->OnDrawCell = [this](const TGridRow &row, int column, TGridDrawState state, TGridCellStyle &style) {
        gridpesquisaDrawColumnCell(row, column, state, style);
    };
    // A double-click goes through the same handling as Confirmar.
    gridpesquisa->OnDblClick = [this] { Application.HandleEvent(this, [this] { gridpesquisaDblClick(); }); };
    OnEvent(Btnlocaliza, &QPushButton::clicked, this, [this] { BtnlocalizaClick(); });
    OnEvent(ckValido, &QCheckBox::clicked, this, [this] { ckValidoClick(); });
    OnEvent(BtnConfirmar, &QPushButton::clicked, this, [this] { done(mrOk); });
    OnEvent(BtnCancelar, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Enter in either search box searches.
    OnEvent(editcodigo, &QLineEdit::returnPressed, this, [this] { Btnlocaliza->click(); });
    OnEvent(Editnome, &QLineEdit::returnPressed, this, [this] { Btnlocaliza->click(); });
}

int TFrmFonteSTN::ShowModal()
{
    return exec();
}

// Falls back to ANO_EXERCICIO when the data module or its entity registry is absent, or the
// exercise text is not a whole number; for example, "2023" gives 2023 and "" gives the fallback.
int TFrmFonteSTN::Ano() const
{
    if (dm && dm->Cadcli) {
        bool ok = false;
        const int ano = dm->Cadcli->Exercicio().toInt(&ok);
        if (ok)
            return ano;
    }
    return ANO_EXERCICIO;
}

void TFrmFonteSTN::FormCreate()
{
    MemoFonteSTN->setVisible(Ano() >= 2022);
}

void TFrmFonteSTN::FormShow()
{
    Application.HandleEvent(this, [this] {
        dm->CaptionForm(this);
        // Must come before Open: the calculated VALIDO calls FonteValida, which reads FRegistro.
        PreparaRegistro();

        CDSFonteSTN.Close();
        // The first open takes the entity's whole table; BtnlocalizaClick then reopens it at once
        // with the conditions of the search boxes.
        CDSFonteSTN.CommandText = QStringLiteral("SELECT * FROM FONTE_STN ")
                                  + dm->Cadcli->FiltraDB(QString(), QStringLiteral("WHERE"))
                                  + QStringLiteral(" ORDER BY FONTE_STN");
        CDSFonteSTN.Open();
        BtnlocalizaClick();

        dm->qrCliente.Close();
        dm->qrCliente.Open();
        SetEditMask(editcodigo, dm->PCASP_OBJ->MascaraFonteSTN());

        pnlegenda->setVisible(Ano() >= 2022);
    });
}

// Text for the data set's local filter, never blank in any branch. From 2022 it drops codes
// matching the LIKE pattern; before that it drops the two listed codes. With apenasValidas it also
// keeps only rows whose computed VALIDO is true. For example, (2021, false) drops only the two
// codes.
QString TFrmFonteSTN::FiltroValidade(int ano, bool apenasValidas)
{
    if (ano >= 2022)
        return apenasValidas ? QStringLiteral("NOT FONTE_STN LIKE '%_.86__%' AND VALIDO = TRUE ")
                             : QStringLiteral("NOT FONTE_STN LIKE '%_.86__%'  ");
    return apenasValidas ? QStringLiteral("FONTE_STN <> '1.970.0000' and FONTE_STN <> '2.970.0000' AND VALIDO = TRUE ")
                         : QStringLiteral("FONTE_STN <> '1.970.0000' and FONTE_STN <> '2.970.0000'  ");
}

void TFrmFonteSTN::CDSFonteSTNBeforeOpen()
{
    const QString filtro = FiltroValidade(Ano(), ckValido->isChecked());
    CDSFonteSTN.setFilter(filtro);
    // Because FiltroValidade is never blank, the data set always ends up filtered.
    CDSFonteSTN.setFiltered(!filtro.trimmed().isEmpty());
}

void TFrmFonteSTN::ckValidoClick()
{
    // Ticking the box only swaps the local filter; the table is not queried again.
    CDSFonteSTNBeforeOpen();
}

void TFrmFonteSTN::PreparaRegistro()
{
    // Runs once per dialog even when it fails, so the warning is shown at most once and FRegistro
    // stays null afterwards.
    if (FRegistroPreparado)
        return;
    FRegistroPreparado = true;
    try {
        FRegistro = dm->clVerificacoesCadastro();
    } catch (const Exception &e) {
        FRegistro = nullptr;
        MENSAGEM(QStringLiteral("Não foi possível abrir o cadastro de fontes de recursos da entidade: ") + e.Message()
                     + QUEBRA_LINHA()
                     + QStringLiteral("A validade das fontes será verificada pelas regras federais do exercício."),
                 mtWarning, {mbOK});
    }
}

// With the registry object, its answer is used and a conversion error counts as invalid. Without
// it, every code is valid before 2019. From then on, a code whose number falls outside the range
// is invalid; otherwise the federal rules of the year decide.
bool TFrmFonteSTN::FonteValida(const QString &fonte) const
{
    if (FRegistro) {
        // A code too large for a number is not valid; the grid paints on.
        try {
            return FRegistro->VALIDA_FONTESTN(fonte);
        } catch (const EConvertError &) {
            return false;
        }
    }
    // The registry object answers from these same federal rules.
    const int ano = Ano();
    if (ano < 2019)
        return true;
    bool dentroDaFaixa = false;
    const qint64 numero = CodigosFonteSTN::numeroDoCodigo(fonte, &dentroDaFaixa);
    return dentroDaFaixa && CodigosFonteSTN::FonteValida(ano, numero);
}

void TFrmFonteSTN::CDSFonteSTNCalcFields()
{
    CDSFonteSTN.FieldByName(QStringLiteral("VALIDO"))
        ->setAsBoolean(FonteValida(CDSFonteSTN.FieldByName(QStringLiteral("FONTE_STN"))->AsString()));
}

void TFrmFonteSTN::BtnlocalizaClick()
{
    QStringList condicoes;
    // The text comes with the mask's literals; the two trimmed shapes tested next count as an
    // empty code box and add no condition.
    const QString codigo = EditMaskText(editcodigo);
    const QString codigoAparado = codigo.trimmed();
    if (codigoAparado != QLatin1String(".") && codigoAparado != QLatin1String(".   ."))
        // Each blank position of the typed code stands for any one character.
        condicoes << QStringLiteral("FONTE_STN like ") + QuotedStr(TROCA_ESPACO(codigo).trimmed() + QLatin1Char('%'))
                         + QLatin1Char(' ');
    const QString nome = Editnome->text();
    if (!nome.trimmed().isEmpty())
        // The description is the user's text: quoted, so a quote in it is a character.
        condicoes << QStringLiteral("(") + FILTRO_PALAVRAS(QStringLiteral("NOME"), nome)
                         + QStringLiteral(" OR UPPER(NOME) LIKE ") + QuotedStr(QLatin1Char('%') + nome + QLatin1Char('%'))
                         + QStringLiteral(")");

    QString sql;
    // The first condition is joined with WHERE, each later one with AND.
    for (int i = 0; i < condicoes.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condicoes[i];

    // The local filter is refreshed from the box before the reopen, the same way BeforeOpen does
    // it.
    CDSFonteSTNBeforeOpen();
    CDSFonteSTN.Close();
    // FiltraDB is given the keyword that joins its entity filter to what comes before: WHERE when
    // no search condition exists, otherwise AND.
    if (condicoes.isEmpty())
        sql = dm->Cadcli->FiltraDB(QString(), QStringLiteral("WHERE"));
    else
        sql += dm->Cadcli->FiltraDB(QString(), QStringLiteral("AND"));
    CDSFonteSTN.CommandText =
        QStringLiteral("SELECT * FROM FONTE_STN ") + sql + QStringLiteral(" ORDER BY FONTE_STN ASCENDING ");
    CDSFonteSTN.Open();
}

void TFrmFonteSTN::gridpesquisaDblClick()
{
    // Clicking the button sends the double-click through the same done(mrOk) path.
    BtnConfirmar->click();
}

// Later rules override earlier ones: alternating background by RecNo, then a colour by the code's
// first character for valid rows from 2022, then the invalid colours, and finally the selection
// colours. For example, a selected invalid row is drawn in the selection colours.
void TFrmFonteSTN::gridpesquisaDrawColumnCell(const TGridRow &row, int, int state, TGridCellStyle &style)
{
    style.Background = Cor(row.RecNo % 2 != 0 ? 0xE6EFEF : 0xEFF7F7);
    style.Foreground = Qt::black;
    // The cell value is compared as text, so only the exact string "True" counts as valid.
    const bool valido = row.Value(QStringLiteral("VALIDO")) == QLatin1String("True");
    if (valido && Ano() >= 2022) {
        const QString fonte = row.Value(QStringLiteral("FONTE_STN"));
        const QChar primeiro = fonte.isEmpty() ? QChar() : fonte.at(0);
        if (primeiro == QLatin1Char('1'))
            style.Background = Cor(0xCCFFCC);
        else if (primeiro == QLatin1Char('2'))
            style.Background = Cor(0xFFD2A6);
        else if (primeiro == QLatin1Char('9'))
            style.Background = Cor(0x9FCFFF);
    }
    if (!valido) {
        style.Background = Cor(0x0000FF);
        style.Foreground = Qt::white;
    }
    if (state == gdSelected || state == gdFocused || state == (gdSelected | gdFocused)) {
        style.Background = Cor(0x00FFFF);
        style.Foreground = Qt::black;
    }
}

void TFrmFonteSTN::MostraFuncao()
{
    // The memo is left empty when the data set is closed, has no FUNCAO field, or has no rows.
    const TField *funcao = CDSFonteSTN.Active() ? CDSFonteSTN.FindField(QStringLiteral("FUNCAO")) : nullptr;
    const QString texto = funcao && !CDSFonteSTN.IsEmpty() ? funcao->AsString() : QString();
    // Setting the text only when it changes avoids resetting the memo's caret and scroll on
    // repeated calls for the same row.
    if (MemoFonteSTN->toPlainText() != texto)
        MemoFonteSTN->setPlainText(texto);
}

void TFrmFonteSTN::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the search boxes, Esc cancels.
    if (event->key() == Qt::Key_Escape) {
        BtnCancelar->click();
        return;
    }
    // Enter is swallowed here so the dialog's default handling cannot close it. The search boxes
    // receive Enter first and run the search through returnPressed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TForm::keyPressEvent(event);
}
