#pragma once
// A report layout written as code: bands of elements over a data pipeline,
// laid out on A4 pages (portrait or landscape, margins in millimetres), and
// the outputs of the resulting pages: the preview window, a printer, a PDF
// file and an xlsx workbook.
//
// Band order on a page: page header (every page), title (first page only),
// column header (every page), then group headers, detail lines and group
// footers as the records go by, the summary after the last record, and the
// page footer at the bottom of every page.

#include "platform/report/DBPipeline.h"

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

struct TReportDocument;

struct TReportFont
{
    QString Family = QStringLiteral("Arial");
    double Size = 8;   // points
    bool Bold = false;
    bool Italic = false;
};

enum class TReportElementKind {
    Label,           // a fixed text
    DBText,          // a field of a pipeline, through DisplayFormat or Mask
    DBCalc,          // the sum of a field over the element's group (or the whole report)
    SystemVariable,  // page number, page count, "Página N de M", print date
    Memo,            // a fixed text of several lines
    Image,           // a fixed picture
    DBImage,         // a picture stored in a blob field of a pipeline
    Line             // a horizontal line along the top of the element's box
};

enum class TSystemVariable { PageNumber, PageCount, PageNofM, PrintDate, PrintDateTime };

class TReportGroup;

struct TReportElement
{
    TReportElementKind Kind = TReportElementKind::Label;
    QString Name;
    QRectF Rect;                 // millimetres, relative to the band's top left corner
    QString Text;                // Label and Memo
    TDBPipeline *Pipeline = nullptr;
    QString FieldName;           // DBText, DBCalc, DBImage
    QString DisplayFormat;       // number pattern, e.g. "#,0.00;-#,0.00"
    QString Mask;                // text mask, e.g. "0000.00.0.0"
    TSystemVariable Variable = TSystemVariable::PageNofM;
    TReportGroup *ResetGroup = nullptr;  // DBCalc: sum over this group's records; null: every record
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TReportFont Font;
    bool Stretch = false;        // Memo and DBText: wrap and grow downwards (the band grows with it)
    bool Visible = true;
    QImage Picture;              // Image
    double LineWidth = 0.2;      // Line, millimetres
};

enum class TBandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class TReportBand
{
public:
    explicit TReportBand(TBandKind kind, double height = 5) : Kind(kind), Height(height) {}

    TBandKind Kind;
    double Height;               // millimetres; stretching elements may make a printed band taller
    bool Visible = true;
    QList<TReportElement> Elements;

    // Adders return the new element for further settings.
    TReportElement &AddLabel(const QString &text, const QRectF &rect, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    TReportElement &AddDBText(TDBPipeline *pipeline, const QString &fieldName, const QRectF &rect,
                              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    TReportElement &AddDBCalc(TDBPipeline *pipeline, const QString &fieldName, const QRectF &rect,
                              TReportGroup *resetGroup = nullptr);
    TReportElement &AddSystemVariable(TSystemVariable variable, const QRectF &rect,
                                      Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    TReportElement &AddMemo(const QString &text, const QRectF &rect);
    TReportElement &AddImage(const QImage &picture, const QRectF &rect);
    TReportElement &AddDBImage(TDBPipeline *pipeline, const QString &fieldName, const QRectF &rect);
    TReportElement &AddLine(const QRectF &rect);
    // The element of that name; null when there is none.
    TReportElement *FindElement(const QString &name);
};

// A group breaks whenever the value of its field in the report's pipeline
// changes; its header prints before the group's first record and its footer
// after the last one.
class TReportGroup
{
public:
    explicit TReportGroup(QString breakField) : BreakField(std::move(breakField)) {}
    QString BreakField;
    TReportBand Header{TBandKind::GroupHeader, 5};
    TReportBand Footer{TBandKind::GroupFooter, 5};
};

// Where Print sends the pages.
enum class TReportDevice { Screen, Printer, PDF, XLSX };

// The preview always shows the pages one below the other.
struct TPreviewSettings
{
    int ZoomPercentage = 100;
    bool TextSearchEnabled = true;
    bool TextSearchVisible = true;
};

struct TPDFSettings
{
    QString Author;
    QString Title;
    bool PDFA = false;            // PDF/A-1b
};

struct TXLSSettings
{
    QString Author;
    QString Title;
    bool OpenFile = false;        // open the workbook with the desktop's program after saving
};

// What a report prints when its pipeline has no records.
enum class TNoDataBehavior { BlankReport, Nothing };

class TReport
{
public:
    TReport();
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    QString Name;
    // The title a user knows the printed report by (its printed title): the
    // preview's window title, the PDF's and workbook's Title, the print
    // job's name and the file name offered when saving. Empty: Name.
    QString DocumentName;
    QString DocumentTitle() const { return DocumentName.isEmpty() ? Name : DocumentName; }
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;   // always A4
    QMarginsF Margins{6.35, 6.35, 6.35, 6.35};                       // millimetres
    TDBPipeline *DataPipeline = nullptr;   // the records the detail band runs over; null: one detail

    TReportBand Title{TBandKind::Title, 0};
    TReportBand PageHeader{TBandKind::PageHeader, 0};
    TReportBand ColumnHeader{TBandKind::ColumnHeader, 0};
    TReportBand Detail{TBandKind::Detail, 5};
    TReportBand Summary{TBandKind::Summary, 0};
    TReportBand PageFooter{TBandKind::PageFooter, 0};
    // Outer group first.
    TReportGroup &AddGroup(const QString &breakField);
    QList<TReportGroup *> Groups() const;

    TReportDevice DeviceType = TReportDevice::Screen;
    TReportDevice DefaultFileDevice = TReportDevice::PDF;   // offered first when saving from the preview
    QString TextFileName;                                   // file of the PDF and XLSX devices
    TPreviewSettings PreviewFormSettings;
    TPDFSettings PDFSettings;
    TXLSSettings XLSSettings;
    TNoDataBehavior NoDataBehavior = TNoDataBehavior::BlankReport;

    // Runs before the pages are laid out (labels filled from data, texts copied in).
    std::function<void(TReport &)> BeforePrint;
    // Runs when the preview window has been made, before the pages are laid
    // out (so it may still change labels) and before it shows.
    std::function<void(TReport &, QWidget &preview)> OnPreviewFormCreate;

    // Lays the pages out: BeforePrint, then every band over the pipeline's
    // records. The data set's current record is the same afterwards.
    std::shared_ptr<TReportDocument> Prepare();

    // Sends the report to its device: the preview window (modal), the
    // printer dialog and then the printer, or the file TextFileName. File
    // outputs raise an Exception in Portuguese naming the file when it
    // cannot be written; nothing is left behind then.
    void Print(QWidget *parent = nullptr);

    TReportBand *FindBand(TBandKind kind);

private:
    QList<TReportGroup *> m_groups;
};
