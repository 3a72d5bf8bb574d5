/*
 * Builds the modal picker for a code list. TFLista reads the XML packet named by Arquivo into
 * cdsDados and shows it in DBGrid1 under a TPainelTitulo gradient band, narrowing it as the user
 * types. ShowModal runs FormShow before exec, and FormShow sets FCarregado, which Pesquisa checks
 * before it filters. Typing a code filters at once; a description filters on Enter or the Pesquisa
 * button. OK, Enter in the grid, or a double-click on a non-title row ends with mrOk and leaves
 * the chosen row current in cdsDados; Voltar and Esc end with mrCancel.
 */
#include "frame/ULista.h"

#include "base/Mensagens.h"
#include "platform/os/Application.h"
#include "platform/ui/DBGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A typed text inside a quoted filter literal.
QString Literal(QString text)
{
    // Doubling each single quote keeps the typed text inside one quoted filter literal: D'AGUA
    // becomes D''AGUA.
    return text.replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace

TPainelTitulo::TPainelTitulo(QWidget *parent)
    : TEvGradient(parent), FCaption(new QLabel(this))
{
    // The caption fills the band with margins of 10 pixels at the sides and 4 above and below. Its
    // font is bold and two points above the default, and the WindowText palette role makes it
    // white so it reads over the gradient.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(FCaption);
    QFont font = FCaption->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    FCaption->setFont(font);
    QPalette white = FCaption->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    FCaption->setPalette(white);
}

void TPainelTitulo::setBuddy(QWidget *control)
{
    FCaption->setBuddy(control);
}

QString TPainelTitulo::Caption() const
{
    return FCaption->text();
}

void TPainelTitulo::setCaption(const QString &caption)
{
    FCaption->setText(caption);
}

TFLista::TFLista(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    resize(743, 457);

    cdsDados.Name = QStringLiteral("cdsDados");
    // The fields must exist before LoadFromFile fills them. CODIGO and DESCRICAO feed the grid and
    // the filters, LINHA marks title rows, and LINHA_NUMERO and TAG are not read in this file.
    cdsDados.AddField(QStringLiteral("CODIGO"), ftString, 30);
    cdsDados.AddField(QStringLiteral("DESCRICAO"), ftString, 255);
    cdsDados.AddField(QStringLiteral("LINHA"), ftString, 5);
    cdsDados.AddField(QStringLiteral("LINHA_NUMERO"), ftInteger);
    cdsDados.AddField(QStringLiteral("TAG"), ftString, 3);

    pNome = new TPainelTitulo(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setCaption(QStringLiteral("..."));
    pNome->setBeginColor(QColor(40, 110, 110));
    pNome->setEndColor(QColor(160, 210, 210));
    pNome->setDirection(fdLeftToRight);
    pNome->setFixedHeight(34);

    auto *rotuloCodigo = new QLabel(QStringLiteral("Código:"), this);
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setMaxLength(10);
    // Only digits pass, at most 10 of them, so the code filter gets no wildcard typed by the user.
    edCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCodigo));
    edCodigo->setFixedWidth(110);
    auto *rotuloDescricao = new QLabel(QStringLiteral("Descrição:"), this);
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    BitPesquisar = new QPushButton(QStringLiteral("Pesquisa"), this);
    BitPesquisar->setObjectName(QStringLiteral("BitPesquisar"));

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    rotuloCodigo->setBuddy(edCodigo);
    rotuloDescricao->setBuddy(edPesquisa);
    pNome->setBuddy(DBGrid1);
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 150},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 0}});
    DBGrid1->setTitleColors(QColor(40, 110, 110), Qt::white);
    DBGrid1->setShowGrid(true);
    DBGrid1->setDataSet(&cdsDados);
    // A row is a title when LINHA is blank or N. Plain rows alternate by RecNo: an odd row such as
    // RecNo 3 gets (218, 218, 197) and an even row the lighter shade. Title rows take the teal
    // colour instead. The selected row turns orange whatever its kind, and is bold only when it is
    // a title.
    DBGrid1->OnDrawColumnCell = [](const TGridRow &row, int, bool selected, TGridCellStyle &style) {
        const QString linha = row.Value(QStringLiteral("LINHA")).trimmed();
        const bool titulo = linha.isEmpty() || linha == QStringLiteral("N");
        style.Foreground = Qt::black;
        style.Background = row.RecNo % 2 ? QColor(218, 218, 197) : QColor(249, 249, 247);
        if (titulo)
            style.Background = QColor(106, 181, 181);
        if (selected) {
            style.Background = QColor(255, 182, 108);
            style.Bold = titulo;
        }
    };
    DBGrid1->OnDblClick = [this] { DBGrid1DblClick(); };
    // Return and Enter are taken here (true) and accept the current row through btnOK; any other
    // key returns false.
    DBGrid1->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        btnOK->click();
        return true;
    };

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    // Enter belongs to the search edits and to the grid, not to a default button.
    for (QPushButton *button : {BitPesquisar, btnOK, btnVoltar}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(mrCancel); });
    OnEvent(BitPesquisar, &QPushButton::clicked, this, [this] { Pesquisa(); });
    // The code searches on every keystroke. The description searches only on Enter or the button,
    // since edPesquisa has no textChanged link.
    OnEvent(edCodigo, &QLineEdit::textChanged, this, [this] { Pesquisa(); });
    OnEvent(edCodigo, &QLineEdit::returnPressed, this, [this] { Pesquisa(); });
    OnEvent(edPesquisa, &QLineEdit::returnPressed, this, [this] { Pesquisa(); });
    edCodigo->installEventFilter(this);
    edPesquisa->installEventFilter(this);

    auto *pesquisa = new QHBoxLayout;
    pesquisa->addWidget(rotuloCodigo);
    pesquisa->addWidget(edCodigo);
    pesquisa->addSpacing(12);
    pesquisa->addWidget(rotuloDescricao);
    pesquisa->addWidget(edPesquisa, 1);
    pesquisa->addWidget(BitPesquisar);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblStatus, 1);
    rodape->addWidget(btnOK);
    rodape->addWidget(btnVoltar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(pNome);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 0);
    corpo->addLayout(pesquisa);
    corpo->addWidget(DBGrid1, 1);
    corpo->addLayout(rodape);
    layout->addLayout(corpo, 1);
}

TFLista::~TFLista()
{
    // The grid is a child widget, so the QDialog base deletes it only after the member cdsDados is
    // gone. It is detached first so that it holds no pointer to a destroyed data set.
    DBGrid1->setDataSet(nullptr);
}

int TFLista::ShowModal()
{
    FormShow();
    return exec();
}

void TFLista::FormShow()
{
    // FCarregado stays false while the data set is closed and reloaded, so a Pesquisa reached
    // during loading does nothing.
    FCarregado = false;
    cdsDados.Close();
    // The filter from the previous showing is dropped before reloading, so the new list opens
    // whole.
    cdsDados.setFiltered(false);
    cdsDados.setFilter(QString());
    cdsDados.LoadFromFile(Arquivo);
    cdsDados.Open();
    cdsDados.setIndexFieldNames(QStringLiteral("CODIGO"));
    cdsDados.setFilterOptions(foCaseInsensitive);
    cdsDados.First();
    FCarregado = true;
    // Texts left from an earlier showing, or typed before it, filter the fresh list at once.
    if (!edCodigo->text().isEmpty() || !edPesquisa->text().isEmpty())
        Pesquisa();
}

void TFLista::Pesquisa()
{
    // The list is read once per showing; a search only filters it. Before
    // the window shows, the typed texts wait for the list to be loaded.
    if (!FCarregado)
        return;
    // Every search starts from the whole list; with both edits empty, the list stays unfiltered.
    cdsDados.setFiltered(false);
    cdsDados.setFilter(QString());
    const QString codigo = edCodigo->text();
    const QString descricao = edPesquisa->text();
    // The code matches as a prefix and the description as an upper-cased substring. For example,
    // code 12 with description agua gives CODIGO LIKE '12%' and Upper(Descricao) like '%AGUA%'.
    if (!codigo.isEmpty()) {
        if (descricao.isEmpty())
            cdsDados.setFilter(QStringLiteral(" CODIGO LIKE  '") + Literal(codigo) + QStringLiteral("%'"));
        else
            cdsDados.setFilter(QStringLiteral(" CODIGO LIKE '") + Literal(codigo)
                               + QStringLiteral("%' and Upper(Descricao) like '%") + Literal(descricao.toUpper())
                               + QStringLiteral("%'"));
        cdsDados.setFiltered(true);
    } else if (!descricao.isEmpty()) {
        cdsDados.setFilter(QStringLiteral(" Upper(Descricao) LIKE '%") + Literal(descricao.toUpper())
                           + QStringLiteral("%'"));
        cdsDados.setFiltered(true);
    }
    // The grid lands on the first row that passes the filter.
    cdsDados.First();
}

void TFLista::DBGrid1DblClick()
{
    if (!cdsDados.Active() || cdsDados.IsEmpty())
        return;
    const QString linha = cdsDados.FieldByName(QStringLiteral("LINHA"))->AsString().trimmed();
    // Title rows (LINHA blank or N, as in the grid's colours) cannot be chosen here; the dialog
    // stays open after the message.
    if (linha.isEmpty() || linha == QStringLiteral("N")) {
        MENSAGEM(QStringLiteral("A Conta Relacionada Não Pode Ser Título."), mtInformation, {mbOK});
        return;
    }
    btnOK->click();
}

void TFLista::cdsDadosAfterInsert(TDataSet &dataSet)
{
    dataSet.Cancel();
}

void TFLista::cdsDadosBeforeDelete(TDataSet &)
{
    // Throwing EAbort aborts the delete.
    throw EAbort();
}

void TFLista::reject()
{
    // Esc lands here and ends with mrCancel, the same result as Voltar, instead of QDialog's
    // Rejected code.
    done(mrCancel);
}

bool TFLista::eventFilter(QObject *watched, QEvent *event)
{
    // Down in either search edit moves focus to the grid and is consumed; other keys and other
    // objects go on to QDialog's filter.
    if ((watched == edCodigo || watched == edPesquisa) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
