// Report figures: a 10,000-line expense listing with two group levels laid
// out, written to PDF and written to an xlsx workbook. Target: PDF and xlsx
// each under 2 s (layout included).

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// Returns the CPU time used by the whole process, across all its threads, in milliseconds. Only
// the difference between two readings means anything.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Holds the wall-clock and CPU milliseconds of one timed piece of work. The CPU figure can exceed
// the wall figure when the work runs on several threads.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// Runs the work once. The CPU reading is taken before the timer starts, and again after the wall
// time is read, because braced initialisers are evaluated from left to right.
template <typename Work>
Timing timeMs(Work work)
{
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, cpuMs() - c0};
}

// Pages per second is pages divided by wall seconds: for example, 400 pages in 800 ms give 500
// pages/s. A targetMs of 0 leaves out the verdict. Otherwise the target counts as met only when
// the wall time is strictly below it.
void report(const char *what, Timing ms, int pages, double targetMs = 0)
{
    std::printf("%-36s %9.1f ms wall %9.1f ms cpu %8.0f pages/s", what, ms.wall, ms.cpu,
                pages / (ms.wall / 1000.0));
    if (targetMs > 0)
        std::printf("  (target < %.0f ms: %s)", targetMs, ms.wall < targetMs ? "met" : "MISSED");
    std::printf("\n");
}

// The group fields change in runs. FONTE changes every 1,000 rows, so 10,000 rows give ten
// sources, 1.500.0000 to 1.509.0000. SUBFUNCAO steps through 301 to 304 every 250 rows, so each
// source holds four subfunction groups, forty in all.
void fill(TClientDataSet &cds, int rows)
{
    cds.FieldDefs.Add(QStringLiteral("FONTE"), ftString, 20);
    cds.FieldDefs.Add(QStringLiteral("NOME_FONTE"), ftString, 60);
    cds.FieldDefs.Add(QStringLiteral("SUBFUNCAO"), ftString, 3);
    cds.FieldDefs.Add(QStringLiteral("CATEC"), ftString, 12);
    cds.FieldDefs.Add(QStringLiteral("DESCRICAO"), ftString, 80);
    cds.FieldDefs.Add(QStringLiteral("VALOR"), ftFloat);
    cds.FieldDefs.Add(QStringLiteral("PAGO"), ftFloat);
    cds.CreateDataSet();
    for (int i = 0; i < rows; ++i) {
        cds.Append();
        const int fonte = i / 1000;
        cds.FieldByName(QStringLiteral("FONTE"))->setAsString(QStringLiteral("1.%1.0000").arg(500 + fonte));
        cds.FieldByName(QStringLiteral("NOME_FONTE"))->setAsString(QStringLiteral("Recursos Vinculados à Saúde %1").arg(fonte));
        cds.FieldByName(QStringLiteral("SUBFUNCAO"))->setAsString(QString::number(301 + (i / 250) % 4));
        // Pads the row number to five digits after 31901. Row 42 gives 3190100042, which is ten
        // digits, as many as the zeros in the detail band's mask.
        cds.FieldByName(QStringLiteral("CATEC"))->setAsString(QStringLiteral("31901%1").arg(i, 5, 10, QLatin1Char('0')));
        cds.FieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("Despesa %1 - Atenção Básica").arg(i));
        // VALOR runs from -2000 (when i % 97 is 0) up to 9851.2, so negative amounts use the
        // second section of the display format. PAGO runs from 0 to 126.
        cds.FieldByName(QStringLiteral("VALOR"))->setAsFloat((i % 97) * 123.45 - 2000);
        cds.FieldByName(QStringLiteral("PAGO"))->setAsFloat((i % 13) * 10.5);
        cds.Post();
    }
    // Moves the cursor back to the first row after the last Post.
    cds.First();
}

void layout(TReport &rel, TDBPipeline &pp)
{
    // The part before ';' formats positive values and the part after it formats negative values.
    // Both use a thousands separator and two decimals.
    const QString formato = QStringLiteral("#,0.00;-#,0.00");
    rel.Name = QStringLiteral("RelDespesa");
    rel.Margins = QMarginsF(10, 10, 10, 10);
    rel.DataPipeline = &pp;
    rel.PageHeader.Height = 20;
    rel.PageHeader.AddLabel(QStringLiteral("PREFEITURA MUNICIPAL"), QRectF(0, 0, 140, 7)).Font.Bold = true;
    rel.PageHeader.AddSystemVariable(TSystemVariable::PageNofM, QRectF(140, 0, 50, 7));
    rel.PageHeader.AddLabel(QStringLiteral("Despesas por Fonte e Subfunção"), QRectF(0, 8, 190, 8), Qt::AlignHCenter);
    rel.ColumnHeader.Height = 8;
    rel.ColumnHeader.AddLabel(QStringLiteral("Código"), QRectF(0, 0, 30, 8));
    rel.ColumnHeader.AddLabel(QStringLiteral("Descrição"), QRectF(32, 0, 100, 8));
    rel.ColumnHeader.AddLabel(QStringLiteral("Empenhado"), QRectF(130, 0, 30, 8), Qt::AlignRight | Qt::AlignVCenter);
    rel.ColumnHeader.AddLabel(QStringLiteral("Pago"), QRectF(160, 0, 30, 8), Qt::AlignRight | Qt::AlignVCenter);
    for (const char *campo : {"FONTE", "SUBFUNCAO"}) {
        TReportGroup &g = rel.AddGroup(QString::fromLatin1(campo));
        g.Header.Height = 5;
        g.Header.AddDBText(&pp, QString::fromLatin1(campo), QRectF(0, 0, 30, 5)).Font.Bold = true;
        g.Header.AddDBCalc(&pp, QStringLiteral("VALOR"), QRectF(130, 0, 30, 5), &g).DisplayFormat = formato;
        g.Header.AddDBCalc(&pp, QStringLiteral("PAGO"), QRectF(160, 0, 30, 5), &g).DisplayFormat = formato;
        g.Footer.Height = 5;
        g.Footer.AddLabel(QStringLiteral("Total"), QRectF(32, 0, 100, 5));
        g.Footer.AddDBCalc(&pp, QStringLiteral("VALOR"), QRectF(130, 0, 30, 5), &g).DisplayFormat = formato;
        g.Footer.AddDBCalc(&pp, QStringLiteral("PAGO"), QRectF(160, 0, 30, 5), &g).DisplayFormat = formato;
    }
    rel.Detail.Height = 4.5;
    rel.Detail.AddDBText(&pp, QStringLiteral("CATEC"), QRectF(0, 0, 30, 4.5)).Mask = QStringLiteral("0.0.00.00.00.00");
    rel.Detail.AddDBText(&pp, QStringLiteral("DESCRICAO"), QRectF(32, 0, 100, 4.5));
    rel.Detail.AddDBText(&pp, QStringLiteral("VALOR"), QRectF(130, 0, 30, 4.5), Qt::AlignRight | Qt::AlignVCenter)
        .DisplayFormat = formato;
    rel.Detail.AddDBText(&pp, QStringLiteral("PAGO"), QRectF(160, 0, 30, 4.5), Qt::AlignRight | Qt::AlignVCenter)
        .DisplayFormat = formato;
    rel.Summary.Height = 8;
    rel.Summary.AddLabel(QStringLiteral("TOTAL GERAL"), QRectF(32, 0, 100, 8)).Font.Bold = true;
    rel.Summary.AddDBCalc(&pp, QStringLiteral("VALOR"), QRectF(130, 0, 30, 8)).DisplayFormat = formato;
    rel.Summary.AddDBCalc(&pp, QStringLiteral("PAGO"), QRectF(160, 0, 30, 8)).DisplayFormat = formato;
    rel.PageFooter.Height = 6;
    rel.PageFooter.AddSystemVariable(TSystemVariable::PrintDate, QRectF(0, 0, 190, 6));
}

}  // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform so the run needs no display. A platform that is already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder and the PDF and xlsx files in it are removed when dir is destroyed at the end of
    // main.
    QTemporaryDir dir;
    const int rows = 10000;

    TClientDataSet cds;
    fill(cds, rows);
    TDBPipeline pp(QStringLiteral("Despesa"), &cds);
    TReport rel;
    layout(rel, pp);

    // A first layout warms the font caches, as a running program has.
    rel.Prepare();
    std::shared_ptr<TReportDocument> doc;
    // Only this second Prepare is timed. The document it returns supplies the page count and the
    // number of workbook rows.
    const Timing tLayout = timeMs([&] { doc = rel.Prepare(); });
    const int pages = doc->pages.size();
    std::printf("%d lines, %d pages, %d workbook rows\n", rows, pages, int(doc->rows.size()));
    report("layout", tLayout, pages);

    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    // Each export timing includes a fresh Prepare, so the figure compared with the 2,000 ms target
    // covers layout plus writing. Subtracting the layout line gives the export alone.
    const Timing tPdf = timeMs([&] {
        auto d = rel.Prepare();
        ExportReportPdf(*d, pdf, TPDFSettings{QStringLiteral("Dororova"), QString(), true});
    });
    report("layout + PDF", tPdf, pages, 2000);
    // Megabytes here are 1e6 bytes.
    std::printf("  PDF size %.1f MB\n", QFileInfo(pdf).size() / 1e6);

    const QString xlsx = dir.filePath(QStringLiteral("relatorio.xlsx"));
    const Timing tXlsx = timeMs([&] {
        auto d = rel.Prepare();
        ExportReportXlsx(*d, xlsx, TXLSSettings{QStringLiteral("Dororova"), QString(), false});
    });
    report("layout + xlsx", tXlsx, pages, 2000);
    std::printf("  xlsx size %.1f MB\n", QFileInfo(xlsx).size() / 1e6);
    return 0;
}
