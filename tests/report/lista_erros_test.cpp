// The error list's print on the report layer: the entity's header on every
// page, the memo's lines flowing over the pages, shown in the preview from
// where it is saved; and the entity's logo read from the LOGO table.

#include "ReportFiles.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "frame/BaseDados.h"
#include "base/System_log.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "siops/UErros.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace reportfiles;

namespace {

// Builds an installation, its program folder, an application whose exceptions are collected rather
// than shown, and the two data modules that the error list and the logo need.
class ListaErrosTeste : public ::testing::Test
{
protected:
    ListaErrosTeste()
        : pastaDoPrograma(inst)
    {
        // A collected message is what lets each test assert that printing raised no exception
        // through the application.
        app.OnException = [this](QObject *, const Exception &e) { erros << e.Message(); };
        modPCASP = std::make_unique<TdmPCASP>();
        modulo = std::make_unique<Tdm>(nullptr, app);
    }

    // Tdm is released before TdmPCASP, and both go while the application and installation they
    // were built with still exist.
    ~ListaErrosTeste() override
    {
        modulo.reset();
        modPCASP.reset();
    }

    // inst is declared before pastaDoPrograma, and members are initialised in declaration order,
    // so the installation exists when the program folder is built from it.
    fixtures::Installation inst;
    fixtures::ProgramFolder pastaDoPrograma;
    TApplication app;
    TDialogRecorder dialogs;
    QStringList erros;
    std::unique_ptr<TdmPCASP> modPCASP;
    std::unique_ptr<Tdm> modulo;
    // All PDF, workbook and PNG outputs are written here and disappear with the fixture.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ListaErrosTeste, PrintShowsThePreviewWithHeaderOnEveryPage)
{
    TFrmErros tela;
    QStringList linhas;
    for (int i = 1; i <= 150; ++i)
        linhas << QStringLiteral("Ficha %1 sem fonte de recurso - relação %2").arg(i).arg(i * 7);
    tela.Memo1->setPlainText(linhas.join(QLatin1Char('\n')));

    const QString pdf = dir.filePath(QStringLiteral("erros.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("erros.xlsx"));
    int paginas = 0;
    // The same modal-preview technique applies here: the timer saves the laid-out document as a
    // PDF and as a workbook, then closes the preview.
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget())) {
            paginas = preview->Document().pages.size();
            preview->SalvarPDF(pdf);
            preview->SalvarPlanilha(xlsx);
            preview->btnFechar->click();
        }
    });
    // The button opens the modal preview, and the click returns only after the timer has closed
    // it.
    tela.BitBtn1->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();

    // 150 lines of 9 points below a 30 mm header: three A4 pages, the first one
    // starting right below the header.
    ASSERT_EQ(paginas, 3);
    EXPECT_EQ(linesWith(pdfText(pdf, 1, 1), {QStringLiteral("Ficha 1 sem fonte de recurso - relação 7")}).size(), 1);
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QString::number(paginas));
    const QString ultima = QStringLiteral("Página %1 de %1").arg(paginas);
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        const QString texto = pdfText(pdf, pagina, pagina);
        // Each page needs exactly one line holding both the entity name and its own counter; on
        // page 2 of 3, for example, that counter is "Página 2 de 3".
        EXPECT_EQ(linesWith(texto, {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
                                    QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas)}).size(), 1)
            << "page " << pagina;
        EXPECT_EQ(linesWith(texto, {QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES")}).size(), 1);
        EXPECT_EQ(linesWith(texto, {QStringLiteral("RUA PRINCIPAL, 1 - CENTRO")}).size(), 1);
        // The registration number and the exercise year must appear on the same line.
        EXPECT_EQ(linesWith(texto, {QStringLiteral("11.222.333/0001-44"), QStringLiteral("Exercício: 2024")}).size(), 1);
    }
    // Every line of the memo is printed once, in order.
    const QString tudo = pdfText(pdf);
    // Starting at -1 lets the first line be found at position 0. Each later position must be
    // strictly greater than the one before, which proves the order.
    int anterior = -1;
    for (int i = 1; i <= 150; ++i) {
        const QString linha = QStringLiteral("Ficha %1 sem fonte de recurso - relação %2").arg(i).arg(i * 7);
        // No other line starts with "Ficha <i> sem", so each one is found once.
        EXPECT_EQ(linesWith(tudo, {linha}).size(), 1) << linha.toStdString();
        const int posicao = tudo.indexOf(linha);
        EXPECT_GT(posicao, anterior) << linha.toStdString();
        anterior = posicao;
    }
    // The memo's last line must land on the last page.
    EXPECT_TRUE(linesWith(pdfText(pdf, paginas, paginas), {QStringLiteral("Ficha 150 sem fonte")}).size() == 1);

    // The first page as a picture, kept for a person to look at.
    QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
    // The page is rendered at 60 dpi. If the PNG cannot be read, the QImage is null and the test
    // stops.
    const QImage pagina(pdfPageToPng(pdf, 1, 60, dir.filePath(QStringLiteral("erros"))));
    ASSERT_FALSE(pagina.isNull());
    pagina.save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/lista_erros_pagina1.png"));

    // The workbook: the header's four lines, then one row per printed line of the memo.
    const QList<SheetRow> planilha = xlsxRows(xlsx);
    // The expected 154 rows are the 4 header rows plus the 150 memo lines, so index 4 holds the
    // first memo line.
    ASSERT_EQ(planilha.size(), 154);
    EXPECT_EQ(rowTexts(planilha.at(4)), QStringLiteral("Ficha 1 sem fonte de recurso - relação 7"));
    EXPECT_EQ(rowTexts(planilha.last()), QStringLiteral("Ficha 150 sem fonte de recurso - relação 1050"));
}

TEST_F(ListaErrosTeste, PreviewAndPdfGoByThePrintedTitle)
{
    TFrmErros tela;
    tela.Memo1->setPlainText(QStringLiteral("Ficha 1 sem fonte de recurso"));
    const QString pdf = dir.filePath(QStringLiteral("titulo.pdf"));
    QString titulo;
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget())) {
            titulo = preview->windowTitle();
            preview->SalvarPDF(pdf);
            preview->btnFechar->click();
        }
    });
    tela.BitBtn1->click();
    // The preview's window title and the PDF's Title field must both equal the printed report
    // title.
    EXPECT_EQ(titulo, QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Title")), QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
}

TEST_F(ListaErrosTeste, LogoFromTheLogoTableIsDrawnOnThePage)
{
    // A 120 x 60 white picture with a filled rectangle is encoded as PNG in memory and stored in
    // the LOGO table, with MOSTRA set to 'S'.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.fillRect(10, 10, 100, 40, QColor(0x20, 0x60, 0xa0));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    inst.insert(QStringLiteral("LOGO"), {{QStringLiteral("LOGO"), png}, {QStringLiteral("MOSTRA"), QStringLiteral("S")}});

    // The module's logo data set reads the inserted row, and its pipeline ppLogo feeds the image
    // element below.
    modulo->cdsLogo.Open();
    ASSERT_FALSE(modulo->cdsLogo.IsEmpty());
    TDBPipeline &ppLogo = modulo->ppLogo;
    EXPECT_EQ(ppLogo.UserName, QStringLiteral("Logotipo"));
    TReport rel;
    rel.Name = QStringLiteral("Logotipo");
    rel.PageHeader.Height = 30;
    rel.PageHeader.AddDBImage(&ppLogo, QStringLiteral("LOGO"), QRectF(0, 0, 40, 20));
    rel.PageHeader.AddLabel(QStringLiteral("Cabeçalho com logotipo"), QRectF(45, 0, 100, 8));
    const QString pdf = dir.filePath(QStringLiteral("logo.pdf"));
    // The report is prepared and exported directly, without going through the house print routine.
    ExportReportPdf(*rel.Prepare(), pdf, TPDFSettings());
    const QStringList imagens = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'),
                                                                                                     Qt::SkipEmptyParts);
    // A heading line, a rule line, then one line per picture: 120 x 60.
    ASSERT_EQ(imagens.size(), 3) << imagens.join(QLatin1Char('\n')).toStdString();
    // The pdfimages list gives page 1, image number 0, of type image at 120 by 60 pixels, so the
    // logo is embedded at its original size.
    EXPECT_TRUE(imagens.at(2).simplified().startsWith(QStringLiteral("1 0 image 120 60")))
        << imagens.at(2).toStdString();
    // The logo data set is closed because this test opened it itself.
    modulo->cdsLogo.Close();
}
