// The outputs of one page model: the PDF read back with poppler's tools, the
// printer path, the xlsx workbook's cells, the blank report and the preview.

#include "RelatorioTeste.h"
#include "ReportFiles.h"

#include "platform/os/Exceptions.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportText.h"

#include "fixtures/Immutable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QtMath>
#include <functional>
#include <iostream>
#include <QXmlStreamReader>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <sys/mount.h>

using namespace reportfiles;

namespace {

QString semEspacos(const QString &text)
{
    return text.simplified();
}

}  // namespace

TEST_F(RelatorioTeste, PdfCarriesGroupsTotalsPagesAndAccents)
{
    abre();
    const QString pdf = saida(QStringLiteral("despesa.pdf"));
    ExportReportPdf(*rel.Prepare(), pdf, TPDFSettings());

    const QMap<QString, QString> info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));

    const QString tudo = pdfText(pdf);
    // Group sums in the header and in the footer of each group.
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("1.500.1002"), QStringLiteral("Receitas de Impostos - Saúde"),
                               QStringLiteral("4.000,00")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("1.600.0000"), QStringLiteral("Transferências do SUS"),
                               QStringLiteral("1.665,44")}).size(), 1);
    // A footer shows the fields of its group's last line, not of the next group's first.
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Total da Fonte"), QStringLiteral("Receitas de Impostos - Saúde"),
                               QStringLiteral("4.000,00")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Total da Fonte"), QStringLiteral("Transferências do SUS"),
                               QStringLiteral("1.665,44")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Total da Fonte"), QStringLiteral("Outros Recursos Vinculados à Saúde"),
                               QStringLiteral("3.000,00")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Total da Subfunção"), QStringLiteral("2.000,00")}).size(), 2);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Total da Subfunção"), QStringLiteral("165,44")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Total da Subfunção"), QStringLiteral("1.500,00")}).size(), 3);
    // The sub-function header of source 1.600.0000, 301 shows its sum before its lines.
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("301"), QStringLiteral("165,44")}).size(), 1);
    // Detail lines: the masked code, the accented text, the negative amount.
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("3.1.90.11.00.50"), QStringLiteral("Item 050 - Assistência Hospitalar"),
                               QStringLiteral("-1.234,56")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("3.1.90.11.00.07"), QStringLiteral("Item 007 - Atenção Básica"),
                               QStringLiteral("100,00")}).size(), 1);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Vigilância Sanitária")}).size(), 30);
    EXPECT_EQ(linesWith(tudo, {QStringLiteral("Outros Recursos Vinculados à Saúde")}).size(), 2);

    const QString ultima = pdfText(pdf, 3, 3);
    EXPECT_EQ(linesWith(ultima, {QStringLiteral("TOTAL GERAL"), QStringLiteral("8.665,44")}).size(), 1);
    EXPECT_EQ(linesWith(ultima, {QStringLiteral("Página 3 de 3")}).size(), 1);
    EXPECT_EQ(linesWith(ultima, {QStringLiteral("Item 100 - Vigilância Sanitária")}).size(), 1);
    const QString primeira = pdfText(pdf, 1, 1);
    EXPECT_EQ(linesWith(primeira, {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), QStringLiteral("Página 1 de 3")})
                  .size(), 1);
    EXPECT_EQ(linesWith(primeira, {QStringLiteral("Despesas por Fonte e Subfunção")}).size(), 1);
    EXPECT_EQ(linesWith(primeira, {QStringLiteral("Gerador de Arquivos - SIOPS")}).size(), 1);
    EXPECT_TRUE(linesWith(primeira, {QStringLiteral("TOTAL GERAL")}).isEmpty());

    // The data set is where it was before the print.
    EXPECT_EQ(cdsDespesa.RecNo(), 1);

    // One page as a picture, kept for a person to look at.
    QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
    const QString png = pdfPageToPng(pdf, 1, 60, dir.filePath(QStringLiteral("pagina")));
    QImage imagem(png);
    ASSERT_FALSE(imagem.isNull()) << png.toStdString();
    imagem.save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/relatorio_despesa_pagina1.png"));
    int escuros = 0;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x)
            escuros += qGray(imagem.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(escuros, 2000);
    EXPECT_LT(escuros, imagem.width() * imagem.height() / 4);
}

TEST_F(RelatorioTeste, LandscapePagesAndThePrinterPath)
{
    abre();
    rel.Orientation = QPageLayout::Landscape;
    const QString pdf = saida(QStringLiteral("paisagem.pdf"));
    ExportReportPdf(*rel.Prepare(), pdf, TPDFSettings());
    const QMap<QString, QString> info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    // 616 mm of bands over 149 mm of body per page.
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("5"));
    EXPECT_EQ(linesWith(pdfText(pdf, 5, 5), {QStringLiteral("Página 5 de 5")}).size(), 1);

    // The printer gets the same pages (a printer that writes PDF).
    rel.Orientation = QPageLayout::Portrait;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString impresso = saida(QStringLiteral("impresso.pdf"));
    impressora.setOutputFileName(impresso);
    PrintReportDocument(*rel.Prepare(), impressora);
    EXPECT_EQ(pdfInfo(impresso).value(QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(pdfInfo(impresso).value(QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_EQ(linesWith(pdfText(impresso, 3, 3), {QStringLiteral("TOTAL GERAL"), QStringLiteral("8.665,44")}).size(), 1);
}

TEST_F(RelatorioTeste, WorkbookHasOneRowPerPrintedLineWithNumbersAsNumbers)
{
    abre();
    const QString xlsx = saida(QStringLiteral("despesa.xlsx"));
    TXLSSettings planilha;
    planilha.Author = QStringLiteral("Autor do Teste");
    ExportReportXlsx(*rel.Prepare(), xlsx, planilha);

    const QList<SheetRow> linhas = xlsxRows(xlsx);
    // The header's two lines, a blank row, column headings once, 9 group
    // headers, 100 lines, 9 group footers, the grand total.
    ASSERT_EQ(linhas.size(), 122);
    EXPECT_EQ(rowTexts(linhas.at(0)), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(rowTexts(linhas.at(1)), QStringLiteral("Despesas por Fonte e Subfunção"));
    EXPECT_EQ(rowTexts(linhas.at(2)), QStringLiteral("Código|Descrição|Despesas Empenhadas"));
    EXPECT_EQ(rowTexts(linhas.at(3)), QStringLiteral("1.500.1002|Receitas de Impostos - Saúde"));
    ASSERT_EQ(linhas.at(3).size(), 3);
    EXPECT_TRUE(linhas.at(3).at(2).number);
    EXPECT_DOUBLE_EQ(linhas.at(3).at(2).value, 4000.0);
    EXPECT_EQ(linhas.at(3).at(2).ref, QStringLiteral("C5"));

    // Line 50: text code, text description, number amount.
    const SheetRow *linha50 = nullptr;
    for (const SheetRow &row : linhas) {
        if (rowTexts(row).contains(QStringLiteral("Item 050")))
            linha50 = &row;
    }
    ASSERT_NE(linha50, nullptr);
    ASSERT_EQ(linha50->size(), 3);
    EXPECT_FALSE(linha50->at(0).number);
    EXPECT_EQ(linha50->at(0).text, QStringLiteral("3.1.90.11.00.50"));
    EXPECT_EQ(linha50->at(1).text, QStringLiteral("Item 050 - Assistência Hospitalar"));
    EXPECT_TRUE(linha50->at(2).number);
    EXPECT_DOUBLE_EQ(linha50->at(2).value, -1234.56);

    const SheetRow &total = linhas.last();
    EXPECT_EQ(rowTexts(total), QStringLiteral("TOTAL GERAL"));
    ASSERT_EQ(total.size(), 2);
    EXPECT_TRUE(total.at(1).number);
    EXPECT_NEAR(total.at(1).value, 8665.44, 1e-9);

    // The amounts carry the report's number format in the workbook's spelling.
    EXPECT_TRUE(xlsxMember(xlsx, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("#,##0.00;-#,##0.00")));
    EXPECT_TRUE(xlsxMember(xlsx, QStringLiteral("docProps/core.xml")).contains(QStringLiteral("Autor do Teste")));
}

// The sums of a source's lines add up in floating point (165.44000000000005
// for 1.600.0000/301); the workbook holds every amount as the number of
// cents shown. (The workbook's XML spells a number with 16 significant
// digits, so 8665.44 may read 8665.440000000001 there: the same number.)
TEST_F(RelatorioTeste, WorkbookAmountsAreRoundedToTheCentsShown)
{
    abre();
    const QString xlsx = saida(QStringLiteral("centavos.xlsx"));
    ExportReportXlsx(*rel.Prepare(), xlsx, TXLSSettings());
    QList<double> numeros;
    for (const SheetRow &linha : xlsxRows(xlsx)) {
        for (const SheetCell &c : linha) {
            if (!c.number)
                continue;
            EXPECT_EQ(c.value, QString::number(c.value, 'f', 2).toDouble()) << c.ref.toStdString();
            numeros << c.value;
        }
    }
    EXPECT_GE(numeros.size(), 100);
    EXPECT_TRUE(numeros.contains(165.44));
    EXPECT_TRUE(numeros.contains(-1234.56));
    EXPECT_TRUE(numeros.contains(8665.44));

    // Amounts with parts of a cent (a sum of rates), through the report's
    // formats: the cents printed, rounded half away from zero.
    TReportDocument doc;
    const std::pair<double, double> casos[] = {
        {722027.9302000001, 722027.93}, {2.675, 2.68}, {-0.004, 0}, {-10.005, -10.01}, {1234.5, 1234.5}};
    for (const auto &caso : casos) {
        TSheetRow linha;
        TSheetCell celula;
        celula.value = caso.first;
        celula.numberFormat = QStringLiteral("#,0.00;-#,0.00");
        linha.cells << celula;
        doc.rows << linha;
    }
    const QString arredondada = saida(QStringLiteral("arredondada.xlsx"));
    ExportReportXlsx(doc, arredondada, TXLSSettings());
    const QList<SheetRow> linhas = xlsxRows(arredondada);
    ASSERT_EQ(linhas.size(), 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(linhas.at(i).size(), 1);
        EXPECT_EQ(linhas.at(i).first().value, casos[i].second) << casos[i].first;
    }
}

// The names of a workbook's sheets, in order.
static QStringList NomesDasPlanilhas(const QString &xlsx)
{
    QStringList nomes;
    QXmlStreamReader xml(xlsxMember(xlsx, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            nomes << xml.attributes().value(QLatin1String("name")).toString();
    return nomes;
}

// The one sheet is called by the report's title as far as a sheet name
// allows (31 characters, none of [ ] : * ? / \, no apostrophe at an end),
// "Planilha1" when nothing of it is left.
TEST(NomeDaPlanilha, IsTheReportsTitleAsASheetNameAllows)
{
    const struct
    {
        QString tituloDoDocumento, tituloPedido, planilha;
    } casos[] = {
        {QStringLiteral("Receitas de 01/01/2024 a 30/04/2024-Consolidado"), QString(),
         QStringLiteral("Receitas de 01012024 a 30042024")},
        {QStringLiteral("[Saúde] Fundo? *Municipal* \\ 2024: RP"), QString(),
         QStringLiteral("Saúde Fundo Municipal 2024 RP")},
        {QStringLiteral("'Despesas'"), QString(), QStringLiteral("Despesas")},
        {QStringLiteral("Relatório"), QStringLiteral("Despesas por Fonte"), QStringLiteral("Despesas por Fonte")},
        {QString(), QString(), QStringLiteral("Planilha1")},
        {QStringLiteral("/?*"), QString(), QStringLiteral("Planilha1")},
    };
    QTemporaryDir pasta;
    int n = 0;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tituloDoDocumento.toStdString());
        TReportDocument doc;
        doc.title = caso.tituloDoDocumento;
        TSheetRow linha;
        TSheetCell celula;
        celula.value = QStringLiteral("Impostos");
        linha.cells << celula;
        doc.rows << linha;
        TXLSSettings pedido;
        pedido.Title = caso.tituloPedido;
        const QString xlsx = pasta.filePath(QStringLiteral("%1.xlsx").arg(++n));
        ExportReportXlsx(doc, xlsx, pedido);
        EXPECT_EQ(NomesDasPlanilhas(xlsx), QStringList{caso.planilha});
        EXPECT_EQ(rowTexts(xlsxRows(xlsx).value(0)), QStringLiteral("Impostos"));
    }
}

// A workbook saved to a disk with no room left says so in Portuguese and
// leaves the earlier file and no temporary behind.
TEST_F(RelatorioTeste, WorkbookToAFullDiskSaysTheDiskIsFull)
{
    abre();
    const auto doc = rel.Prepare();
    const QString pasta = saida(QStringLiteral("cheio"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    if (::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    struct Desmonta
    {
        QString p;
        ~Desmonta() { ::umount(QFile::encodeName(p).constData()); }
    } desmonta{pasta};

    const QString xlsx = pasta + QStringLiteral("/despesas.xlsx");
    {
        QFile anterior(xlsx);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        ASSERT_EQ(anterior.write("planilha anterior"), 17);
    }
    // Whatever room is left is taken.
    {
        QFile enchimento(pasta + QStringLiteral("/enchimento"));
        ASSERT_TRUE(enchimento.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bloco(1024, 'x');
        while (enchimento.write(bloco) == bloco.size()) {
        }
    }
    try {
        ExportReportXlsx(*doc, xlsx, TXLSSettings());
        ADD_FAILURE() << "no exception";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível gravar o arquivo \"%1\": disco cheio: não há espaço "
                                              "livre no dispositivo")
                                   .arg(QDir::toNativeSeparators(xlsx)));
    }
    QFile anterior(xlsx);
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), QByteArray("planilha anterior"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("despesas.xlsx"), QStringLiteral("enchimento")}));
}

TEST_F(RelatorioTeste, NoRecordsGiveOneBlankPage)
{
    abre(QStringLiteral("WHERE ID < 0"));
    ASSERT_TRUE(cdsDespesa.IsEmpty());
    const QString pdf = saida(QStringLiteral("vazio.pdf"));
    ExportReportPdf(*rel.Prepare(), pdf, TPDFSettings());
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(semEspacos(pdfText(pdf)), QString());

    rel.NoDataBehavior = TNoDataBehavior::Nothing;
    EXPECT_TRUE(rel.Prepare()->pages.isEmpty());
}

TEST_F(RelatorioTeste, PreviewSearchesAndNavigatesThePages)
{
    abre();
    TReportPreview preview(rel, rel.Prepare());
    preview.show();
    QApplication::processEvents();
    ASSERT_EQ(preview.Document().pages.size(), 3);
    EXPECT_TRUE(preview.edLocalizar->isVisible());
    EXPECT_EQ(preview.CurrentPage(), 0);

    EXPECT_EQ(preview.Localizar(QStringLiteral("item 100")), 2);
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_EQ(preview.Localizar(QStringLiteral("Texto que não existe")), -1);
    // Repeating a search goes on from the page after the last hit, round to the start.
    EXPECT_EQ(preview.Localizar(QStringLiteral("Página")), 2);
    EXPECT_EQ(preview.Localizar(QStringLiteral("Página")), 0);
    EXPECT_EQ(preview.Localizar(QStringLiteral("Página")), 1);

    preview.btnUltima->click();
    EXPECT_EQ(preview.CurrentPage(), 2);
    preview.btnAnterior->click();
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.btnPrimeira->click();
    EXPECT_EQ(preview.CurrentPage(), 0);

    // Printing asks for the printer first; cancelling prints nothing.
    QString dialogo;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            dialogo = w->objectName();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    preview.btnImprimir->click();
    EXPECT_EQ(dialogo, QStringLiteral("PrintDialog"));

    // Saving from the preview writes what the buttons offer.
    preview.SalvarPDF(saida(QStringLiteral("da_visualizacao.pdf")));
    EXPECT_EQ(pdfInfo(saida(QStringLiteral("da_visualizacao.pdf"))).value(QStringLiteral("Pages")), QStringLiteral("3"));
    preview.SalvarPlanilha(saida(QStringLiteral("da_visualizacao.xlsx")));
    EXPECT_EQ(xlsxRows(saida(QStringLiteral("da_visualizacao.xlsx"))).size(), 122);
}

// The preview fits a screen 1024 pixels wide, and there, as in its least
// width, the search box shows its whole placeholder.
TEST(SalvarDaVisualizacao, TheSearchBoxShowsItsWholePlaceholderAt1024)
{
    TReport relatorio;
    auto documento = std::make_shared<TReportDocument>();
    documento->pageSize = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    documento->pages << TReportPage();
    TReportPreview preview(relatorio, documento);
    preview.show();
    QApplication::processEvents();
    const int moldura = preview.frameGeometry().width() - preview.width();
    for (const int largura : {1024 - moldura, preview.minimumSizeHint().width()}) {
        SCOPED_TRACE(largura);
        preview.resize(largura, 700);
        QApplication::processEvents();
        EXPECT_LE(preview.frameGeometry().width(), 1024);
        QLineEdit *busca = preview.edLocalizar;
        QStyleOptionFrame opcao;
        opcao.initFrom(busca);
        opcao.lineWidth = busca->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, busca);
        const QRect conteudo = busca->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, busca);
        const QMargins margens = busca->textMargins();
        // Qt keeps two pixels at each side of the text inside the contents.
        const int livre = conteudo.width() - margens.left() - margens.right() - 2 * 2;
        EXPECT_GE(livre, busca->fontMetrics().horizontalAdvance(QStringLiteral("Localizar texto")));
    }
}

// A PDF or workbook saved from the preview over a file that is there asks
// first, also when the name is typed without its extension or with a dot
// of its own; "no" leaves the file byte for byte and nothing beside it,
// "yes" replaces it.
TEST(SalvarDaVisualizacao, OverAnExistingFileAsksBeforeReplacingIt)
{
    TReport relatorio;
    auto documento = std::make_shared<TReportDocument>();
    documento->title = QStringLiteral("Demonstrativo da Despesa");
    documento->pageSize = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    TReportPage pagina;
    TPageItem texto;
    texto.rect = QRectF(10, 10, 100, 5);
    texto.text = QStringLiteral("Atenção Básica");
    pagina.items << texto;
    documento->pages << pagina;
    TSheetRow linha;
    TSheetCell celula;
    celula.value = QStringLiteral("Atenção Básica");
    linha.cells << celula;
    documento->rows << linha;
    TReportPreview preview(relatorio, documento);
    preview.show();

    const struct
    {
        const char *como;
        QPushButton *botao;
        QString arquivo, digitado;
        QByteArray inicio;
    } casos[] = {
        {"PDF", preview.btnSalvarPDF, QStringLiteral("despesa.pdf"), QStringLiteral("despesa.pdf"), "%PDF"},
        {"PDF typed without its extension", preview.btnSalvarPDF, QStringLiteral("despesa.pdf"),
         QStringLiteral("despesa"), "%PDF"},
        {"workbook", preview.btnSalvarPlanilha, QStringLiteral("despesa.xlsx"), QStringLiteral("despesa.xlsx"), "PK"},
        {"workbook named with a dot", preview.btnSalvarPlanilha, QStringLiteral("despesa 01.2024.xlsx"),
         QStringLiteral("despesa 01.2024"), "PK"},
    };
    const QByteArray anterior("conteúdo anterior\n\0fim", 23);
    for (const auto &caso : casos) {
        for (const bool substitui : {false, true}) {
            SCOPED_TRACE(std::string(caso.como) + (substitui ? ", yes" : ", no"));
            QTemporaryDir pasta;
            const QString arquivo = pasta.filePath(caso.arquivo);
            {
                QFile f(arquivo);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_EQ(f.write(anterior), anterior.size());
            }
            QStringList perguntas;
            QObject contexto;
            QTimer::singleShot(0, &contexto, [&] {
                auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialogo)
                    return;
                dialogo->setDirectory(pasta.path());
                auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!nome)
                    return dialogo->reject();
                nome->setText(caso.digitado);
                QTimer::singleShot(0, &contexto, [&] {
                    if (auto *pergunta = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        perguntas << pergunta->text();
                        pergunta->button(substitui ? QMessageBox::Yes : QMessageBox::No)->click();
                    }
                });
                QMetaObject::invokeMethod(dialogo, "accept");
                if (dialogo->isVisible())
                    dialogo->reject();
            });
            caso.botao->click();
            EXPECT_EQ(perguntas.size(), 1);
            EXPECT_TRUE(perguntas.value(0).contains(caso.arquivo)) << perguntas.value(0).toStdString();
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray agora = f.readAll();
            if (substitui)
                EXPECT_TRUE(agora.startsWith(caso.inicio));
            else
                EXPECT_EQ(agora, anterior);
            EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{caso.arquivo});
        }
    }
}

// A page drawn smaller than life, as the preview shows a landscape page on
// a screen of 1024 by 768, draws its text smaller too: a heading aligned to
// the right of a box a little wider than it keeps its first letters.
TEST(DesenhoDaPagina, TextKeepsWithinItsBoxAtEveryZoom)
{
    const double pontosPorMm = 96 / 25.4;
    TPageItem titulo;
    titulo.text = QStringLiteral("Despesas Inscritas em Restos a Pagar");
    titulo.font.Family = QStringLiteral("Arial");
    titulo.font.Size = 8;
    titulo.font.Bold = true;
    titulo.alignment = Qt::AlignRight | Qt::AlignVCenter;
    {
        QImage medida(10, 10, QImage::Format_RGB32);
        medida.setDotsPerMeterX(3780);
        medida.setDotsPerMeterY(3780);
        const double largura = QFontMetricsF(ToQFont(titulo.font), &medida).horizontalAdvance(titulo.text) / pontosPorMm;
        titulo.rect = QRectF(10, 10, largura * 1.12, 6);
    }
    TReportDocument documento;
    documento.orientation = QPageLayout::Landscape;
    documento.pageSize = QSizeF(297, 210);
    documento.pages << TReportPage{{titulo}};

    // 100%, the zoom that fits a landscape page across 1024 pixels, and smaller.
    for (const int zoom : {100, 84, 60}) {
        SCOPED_TRACE(zoom);
        const double escala = pontosPorMm * zoom / 100;
        QImage pagina(qCeil(297 * escala), qCeil(40 * escala), QImage::Format_RGB32);
        pagina.setDotsPerMeterX(3780);
        pagina.setDotsPerMeterY(3780);
        pagina.fill(Qt::white);
        {
            QPainter pintor(&pagina);
            DrawReportPage(pintor, documento, 0, QPointF(0, 0), escala);
        }
        const QRect caixa = QRectF(titulo.rect.left() * escala, titulo.rect.top() * escala,
                                   titulo.rect.width() * escala, titulo.rect.height() * escala)
                                .toAlignedRect();
        int primeira = pagina.width();
        for (int y = caixa.top(); y <= caixa.bottom(); ++y)
            for (int x = 0; x < pagina.width(); ++x)
                if (qGray(pagina.pixel(x, y)) < 128)
                    primeira = std::min(primeira, x);
        ASSERT_LT(primeira, pagina.width());
        // The text begins inside the box, clear of its left edge.
        EXPECT_GT(primeira, caixa.left() + 2);
    }
}

TEST_F(RelatorioTeste, UnwritableFilesRaiseAndLeaveNothingBehind)
{
    abre();
    const auto doc = rel.Prepare();
    const QString semPasta = saida(QStringLiteral("nao_existe/relatorio.pdf"));
    try {
        ExportReportPdf(*doc, semPasta, TPDFSettings());
        ADD_FAILURE() << "no exception";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"") + semPasta))
            << e.Message().toStdString();
    }
    EXPECT_THROW(ExportReportXlsx(*doc, saida(QStringLiteral("nao_existe/relatorio.xlsx")), TXLSSettings()),
                 EFCreateError);

    // A folder where the workbook should go: the rename fails, no temporary file stays.
    QDir(dir.path()).mkdir(QStringLiteral("ocupado.xlsx"));
    QDir(saida(QStringLiteral("ocupado.xlsx"))).mkdir(QStringLiteral("dentro"));
    EXPECT_THROW(ExportReportXlsx(*doc, saida(QStringLiteral("ocupado.xlsx")), TXLSSettings()), EFCreateError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A file written before is replaced whole.
    const QString pdf = saida(QStringLiteral("existente.pdf"));
    QFile antigo(pdf);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("conteudo antigo");
    antigo.close();
    ExportReportPdf(*doc, pdf, TPDFSettings());
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("3"));
}

// A report saved over a file that no one may replace names that file and
// why, and leaves it and its folder as they were.
TEST_F(RelatorioTeste, SavingOverAProtectedFileNamesItAndKeepsIt)
{
    abre();
    const auto doc = rel.Prepare();
    const struct
    {
        const char *nome;
        std::function<void(const QString &)> salva;
        QString motivo;  // %1: the file
    } casos[] = {
        {"protegido.pdf", [&](const QString &f) { ExportReportPdf(*doc, f, TPDFSettings()); },
         QStringLiteral("o arquivo existente %1 não pode ser alterado")},
        {"protegido.xlsx", [&](const QString &f) { ExportReportXlsx(*doc, f, TXLSSettings()); },
         QStringLiteral("o arquivo %1 está protegido e não pode ser substituído nem removido")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = saida(QString::fromLatin1(c.nome));
        {
            QFile antigo(arquivo);
            ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
            antigo.write("conteudo do usuario");
        }
        const QStringList antes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        {
            const fixtures::Immutable protecao(arquivo);
            if (!protecao.applied()) {
                std::cout << "[ note ] case " << c.nome << " not tried: " << protecao.why().toStdString() << '\n';
                continue;
            }
            try {
                c.salva(arquivo);
                ADD_FAILURE() << "no exception";
            } catch (const EFCreateError &e) {
                EXPECT_EQ(e.Message().toStdString(),
                          (QStringLiteral("Não foi possível gravar o arquivo \"") + arquivo + QStringLiteral("\": ")
                           + c.motivo.arg(arquivo))
                              .toStdString());
            }
        }
        QFile lido(arquivo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), QByteArray("conteudo do usuario"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), antes);
    }
}

TEST_F(RelatorioTeste, RebindingThePipelineAndHidingElements)
{
    abre();
    ASSERT_EQ(rel.Prepare()->pages.size(), 3);

    // The same layout over another data set: only the last source.
    TSQLDataSet sqlOutra;
    TDataSetProvider dspOutra;
    TClientDataSet cdsOutra;
    sqlOutra.setSQLConnection(conexao.get());
    sqlOutra.setCommandText(QStringLiteral("SELECT * FROM REL_DESPESA WHERE FONTE = '2.659.0000' ORDER BY SUBFUNCAO, ID"));
    dspOutra.DataSet = &sqlOutra;
    cdsOutra.SetProvider(&dspOutra);
    cdsOutra.Open();
    ppDespesa.setDataSet(&cdsOutra);
    // The description column hidden, as a layout hides what one of its uses does not show.
    rel.Detail.Elements[1].Visible = false;

    const auto doc = rel.Prepare();
    ASSERT_EQ(doc->pages.size(), 1);
    const QString texto = doc->pages.first().text();
    EXPECT_TRUE(texto.contains(QStringLiteral("Outros Recursos Vinculados à Saúde")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Transferências do SUS")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Vigilância Sanitária")));
    EXPECT_TRUE(texto.contains(QStringLiteral("3.1.90.11.01.00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    const int total = linhas.indexOf(QStringLiteral("TOTAL GERAL"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(linhas.value(total + 1), QStringLiteral("3.000,00"));
    cdsOutra.Close();
}
