/*
 * A modal dialog that shows an export's error list in Memo1 and can print it. The constructor
 * builds the widgets and lays out the report once (MontaRelatorio). Imprimir first reads the
 * entity row into the four label strings (PreparaRelatorio) and then prints. The report's
 * BeforePrint hook copies those strings and the memo's current text into the report elements, so
 * PreparaRelatorio must run before Print.
 */
#include "siops/UErros.h"

#include "frame/BaseDados.h"
#include "platform/db/Field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmErros::TFrmErros(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    setModal(true);
    resize(640, 480);

    auto *layout = new QVBoxLayout(this);
    lblCabecalho = new QLabel(QStringLiteral("Relação de Erros da Exportação"), this);
    lblCabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    lblCabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    layout->addWidget(lblCabecalho);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // A fixed-pitch font keeps the columns of the error lines aligned.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No wrapping keeps each error on one line; long lines scroll sideways instead.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Stretch factor 1 gives the memo all the spare height.
    layout->addWidget(Memo1, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    layout->addLayout(botoes);

    MontaRelatorio();

    OnEvent(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    OnEvent(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFrmErros::MontaRelatorio()
{
    Relatorio.Name = QStringLiteral("Relatorio");
    Relatorio.Orientation = QPageLayout::Portrait;
    Relatorio.Margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    Relatorio.DeviceType = TReportDevice::Screen;
    // The printable width in the margins' units: 210 - 2 × 6.35 = 197.3, the width the header
    // lines span.
    const double largura = 210 - 2 * 6.35;

    TReportBand &cabecalho = Relatorio.PageHeader;
    cabecalho.Height = 30;
    // The client label leaves the last 40 units of the first line to the page number, which starts
    // at x = 157.3.
    TReportElement &cliente = cabecalho.AddLabel(QString(), QRectF(0, 0, largura - 40, 6));
    cliente.Name = QStringLiteral("lblCliente");
    cliente.Font.Size = 11;
    cliente.Font.Bold = true;
    TReportElement &pagina = cabecalho.AddSystemVariable(TSystemVariable::PageNofM, QRectF(largura - 40, 0, 40, 6));
    pagina.Name = QStringLiteral("ppSystemVariable1");
    cabecalho.AddLabel(QString(), QRectF(0, 6, largura, 5)).Name = QStringLiteral("lblEndereco");
    cabecalho.AddLabel(QString(), QRectF(0, 11, largura / 2, 5)).Name = QStringLiteral("lblCNPJ");
    // The CNPJ takes the left half of the third line and the exercise the right half,
    // right-aligned.
    cabecalho.AddLabel(QString(), QRectF(largura / 2, 11, largura / 2, 5), Qt::AlignRight | Qt::AlignVCenter).Name =
        QStringLiteral("lblExercicio");
    TReportElement &titulo = cabecalho.AddLabel(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"),
                                                QRectF(0, 18, largura, 7), Qt::AlignHCenter | Qt::AlignVCenter);
    titulo.Name = QStringLiteral("ppLabelTitulo");
    // The preview and the saved files go by the printed title.
    Relatorio.DocumentName = titulo.Text;
    titulo.Font.Size = 12;
    titulo.Font.Bold = true;
    // The rule sits just below the title, which spans y = 18 to 25.
    cabecalho.AddLine(QRectF(0, 27, largura, 0));

    // One stretching memo: the list flows over as many pages as it needs.
    Relatorio.Detail.Height = 5;
    TReportElement &memo = Relatorio.Detail.AddMemo(QString(), QRectF(0, 0, largura, 5));
    memo.Name = QStringLiteral("ppMemo1");
    memo.Font.Family = QStringLiteral("Courier New");
    memo.Font.Size = 9;
    memo.Stretch = true;

    Relatorio.BeforePrint = [this](TReport &) { RelatorioBeforePrint(); };
}

void TFrmErros::PreparaRelatorio()
{
    // The client data set is opened only to read its current row and is closed again afterwards.
    TClientDataSet &cliente = dm->cdsCliente;
    cliente.Open();
    lblExercicio = QStringLiteral("Exercício: ") + cliente.FieldByName(QStringLiteral("mexer"))->AsString();
    lblCliente = cliente.FieldByName(QStringLiteral("CLNT1"))->AsString();
    lblEndereco = cliente.FieldByName(QStringLiteral("ENDERE"))->AsString();
    lblCNPJ = cliente.FieldByName(QStringLiteral("CGC"))->AsString();
    cliente.Close();
}

void TFrmErros::BitBtn1Click()
{
    PreparaRelatorio();
    Relatorio.Print(this);
}

void TFrmErros::RelatorioBeforePrint()
{
    // The element names must match the ones given in MontaRelatorio.
    Relatorio.PageHeader.FindElement(QStringLiteral("lblCliente"))->Text = lblCliente;
    Relatorio.PageHeader.FindElement(QStringLiteral("lblEndereco"))->Text = lblEndereco;
    Relatorio.PageHeader.FindElement(QStringLiteral("lblCNPJ"))->Text = lblCNPJ;
    Relatorio.PageHeader.FindElement(QStringLiteral("lblExercicio"))->Text = lblExercicio;
    // The memo's text is taken at print time, so edits made in the memo are printed too.
    Relatorio.Detail.FindElement(QStringLiteral("ppMemo1"))->Text = Memo1->toPlainText();
}

void TFrmErros::BitBtn2Click()
{
    close();
}
