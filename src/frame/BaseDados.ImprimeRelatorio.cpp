#include "frame/BaseDados.ImprimeRelatorio.h"

#include "platform/db/DataSet.h"

namespace {

// Disables a data set's controls for the life of the object.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(TDataSet *dataSet) : FDataSet(dataSet)
    {
        if (FDataSet)
            FDataSet->DisableControls();
    }
    ~ControlsDisabled()
    {
        if (FDataSet)
            FDataSet->EnableControls();
    }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    TDataSet *FDataSet;
};

}  // namespace

void IMPRIME_RELATORIO(TReport &report)
{
    // A grid over an empty data set has nothing to freeze; a grid over
    // records would redraw for every record the report steps through.
    TDataSet *dataSet = report.DataPipeline && report.DataPipeline->HasData() ? report.DataPipeline->DataSet() : nullptr;
    // Enabled again however the print ends, so a failed print never leaves the grid frozen.
    const ControlsDisabled frozen(dataSet);

    report.PreviewFormSettings.ZoomPercentage = 100;
    report.PreviewFormSettings.TextSearchEnabled = true;
    report.PreviewFormSettings.TextSearchVisible = true;

    report.DefaultFileDevice = TReportDevice::PDF;

    report.PDFSettings.Author = QStringLiteral("Dororova");
    report.PDFSettings.PDFA = true;

    report.XLSSettings.Author = report.PDFSettings.Author;
    report.XLSSettings.OpenFile = true;

    report.NoDataBehavior = TNoDataBehavior::BlankReport;
    // Sending by e-mail and the workbook's application name have no
    // counterpart on this platform.

    report.Print();
}
