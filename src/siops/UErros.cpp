#include "siops/UErros.h"

#include "frame/BaseDados.h"
#include "platform/db/Field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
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
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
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

    OnEvent(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    OnEvent(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFrmErros::PreparaRelatorio()
{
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

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, this);
    const QString texto = Memo1->toPlainText();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, texto](QPrinter *p) {
        // Header on every page, the memo flowing below it.
        QTextDocument documento;
        documento.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        documento.setPlainText(texto);
        QPainter painter(p);
        const QRect pagina = painter.viewport();
        const int cabecalho = pagina.height() / 8;
        documento.setPageSize(QSizeF(pagina.width(), pagina.height() - cabecalho));
        const int paginas = qMax(1, documento.pageCount());
        for (int i = 0; i < paginas; ++i) {
            if (i > 0)
                p->newPage();
            painter.save();
            QFont negrito = painter.font();
            negrito.setBold(true);
            painter.setFont(negrito);
            painter.drawText(QRect(0, 0, pagina.width(), cabecalho / 4), Qt::AlignLeft | Qt::AlignVCenter, lblCliente);
            painter.drawText(QRect(0, 0, pagina.width(), cabecalho / 4), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(i + 1));
            painter.setFont(painter.font());
            painter.drawText(QRect(0, cabecalho / 4, pagina.width(), cabecalho / 4), Qt::AlignLeft, lblEndereco);
            painter.drawText(QRect(0, cabecalho / 2, pagina.width(), cabecalho / 4), Qt::AlignLeft,
                             lblCNPJ + QStringLiteral("   ") + lblExercicio);
            painter.drawText(QRect(0, 3 * cabecalho / 4, pagina.width(), cabecalho / 4), Qt::AlignHCenter,
                             QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
            painter.restore();
            painter.save();
            painter.translate(0, cabecalho - i * (pagina.height() - cabecalho));
            documento.drawContents(&painter, QRectF(0, i * (pagina.height() - cabecalho), pagina.width(),
                                                    pagina.height() - cabecalho));
            painter.restore();
        }
    });
    preview.exec();
}

void TFrmErros::BitBtn2Click()
{
    close();
}
