// The house print routine: its settings reach the outputs, the data set's
// controls are off while it prints and on again afterwards (also after a
// failure), and a report over no records is one blank page.

#include "RelatorioTeste.h"
#include "ReportFiles.h"

#include "frame/BaseDados.ImprimeRelatorio.h"
#include "platform/os/Exceptions.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace reportfiles;

// The print routine is run to a PDF. Whether the expense data set's controls are disabled is read
// during printing and again afterwards, and the routine's own settings are then read back from
// rel.
TEST_F(RelatorioTeste, HouseSettingsReachThePdfAndControlsComeBack)
{
    abre();
    bool desligadosDurante = false;
    // BeforePrint runs in the middle of printing, so this captures the controls' state at that
    // moment. The flag starts false, so a hook that never runs fails the check below.
    rel.BeforePrint = [&](TReport &) { desligadosDurante = cdsDespesa.ControlsDisabled(); };
    rel.DeviceType = TReportDevice::PDF;
    rel.TextFileName = saida(QStringLiteral("casa.pdf"));
    IMPRIME_RELATORIO(rel);

    EXPECT_TRUE(desligadosDurante);
    EXPECT_FALSE(cdsDespesa.ControlsDisabled());
    const QMap<QString, QString> info = pdfInfo(rel.TextFileName);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Dororova"));
    QFile arquivo(rel.TextFileName);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // These are plain byte searches: the PDF/A metadata key and embedded TrueType font programs
    // appear literally in the file.
    EXPECT_TRUE(bytes.contains("pdfaid:part")) << "PDF/A identification missing";
    EXPECT_TRUE(bytes.contains("/FontFile2")) << "fonts not embedded";

    // Only the device and the file name were set by the test, so these values come from
    // IMPRIME_RELATORIO itself.
    EXPECT_EQ(rel.XLSSettings.Author, QStringLiteral("Dororova"));
    EXPECT_EQ(rel.DefaultFileDevice, TReportDevice::PDF);
    EXPECT_EQ(rel.NoDataBehavior, TNoDataBehavior::BlankReport);
}

TEST_F(RelatorioTeste, FailedPrintLeavesTheControlsEnabled)
{
    abre();
    // The hook throws partway through printing. The controls must come back on, and no output file
    // may be left behind.
    rel.BeforePrint = [](TReport &) { throw Exception(QStringLiteral("falha ao imprimir")); };
    rel.DeviceType = TReportDevice::PDF;
    rel.TextFileName = saida(QStringLiteral("falha.pdf"));
    EXPECT_THROW(IMPRIME_RELATORIO(rel), Exception);
    EXPECT_FALSE(cdsDespesa.ControlsDisabled());
    EXPECT_FALSE(QFile::exists(rel.TextFileName));

    // A file that cannot be written fails the same way.
    rel.BeforePrint = nullptr;
    // The folder "sem_pasta" does not exist, so creating the file fails, and it must fail with
    // EFCreateError.
    rel.TextFileName = saida(QStringLiteral("sem_pasta/falha.pdf"));
    EXPECT_THROW(IMPRIME_RELATORIO(rel), EFCreateError);
    EXPECT_FALSE(cdsDespesa.ControlsDisabled());
}

TEST_F(RelatorioTeste, EmptyDataSetPrintsABlankPageWithControlsEnabled)
{
    abre(QStringLiteral("WHERE ID > 1000"));
    // The flag starts true, so the check below passes only if the hook runs and finds the controls
    // enabled over an empty data set.
    bool desligadosDurante = true;
    rel.BeforePrint = [&](TReport &) { desligadosDurante = cdsDespesa.ControlsDisabled(); };
    rel.DeviceType = TReportDevice::PDF;
    rel.TextFileName = saida(QStringLiteral("branco.pdf"));
    IMPRIME_RELATORIO(rel);
    EXPECT_FALSE(desligadosDurante);
    EXPECT_FALSE(cdsDespesa.ControlsDisabled());
    EXPECT_EQ(pdfInfo(rel.TextFileName).value(QStringLiteral("Pages")), QStringLiteral("1"));
    // A blank page carries no text at all, not even header labels.
    EXPECT_EQ(pdfText(rel.TextFileName).simplified(), QString());
}

TEST_F(RelatorioTeste, ScreenDeviceOpensThePreviewWithSearch)
{
    abre();
    // An empty label is named so that the preview-creation hook can find it and fill it in.
    rel.PageHeader.AddLabel(QString(), QRectF(0, 18, 100, 5)).Name = QStringLiteral("lblPeriodo");
    int paginas = -1;
    bool busca = false;
    int zoom = 0;
    int comPeriodo = 0;
    // The preview is modal, so IMPRIME_RELATORIO blocks in its event loop. This zero-delay timer
    // fires inside that loop, reads the active modal preview and then closes it so the print can
    // return. Without a modal preview, every variable keeps its initial value and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget())) {
            paginas = preview->Document().pages.size();
            for (const TReportPage &pagina : preview->Document().pages)
                comPeriodo += pagina.text().contains(QStringLiteral("Despesas de 01/01/2024 a 30/06/2024")) ? 1 : 0;
            busca = preview->edLocalizar->isVisible();
            preview->btnFechar->click();
        }
    });
    // The preview's creation event comes before the pages are laid out.
    rel.OnPreviewFormCreate = [&](TReport &r, QWidget &) {
        zoom = r.PreviewFormSettings.ZoomPercentage;
        r.PageHeader.FindElement(QStringLiteral("lblPeriodo"))->Text = QStringLiteral("Despesas de 01/01/2024 a 30/06/2024");
    };
    IMPRIME_RELATORIO(rel);
    EXPECT_EQ(paginas, 3);
    // The period text is found on all three pages, which shows that the creation hook's change was
    // applied before the pages were laid out.
    EXPECT_EQ(comPeriodo, 3);
    EXPECT_TRUE(busca);
    EXPECT_EQ(zoom, 100);
    EXPECT_FALSE(cdsDespesa.ControlsDisabled());
}
