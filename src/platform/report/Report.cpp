#include "platform/report/Report.h"

#include "platform/db/DataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportText.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>

// ---------------------------------------------------------------------------
// Bands

namespace {

TReportElement &addElement(QList<TReportElement> &elements, TReportElementKind kind, const QRectF &rect)
{
    TReportElement element;
    element.Kind = kind;
    element.Rect = rect;
    elements.append(element);
    return elements.last();
}

}  // namespace

TReportElement &TReportBand::AddLabel(const QString &text, const QRectF &rect, Qt::Alignment alignment)
{
    TReportElement &e = addElement(Elements, TReportElementKind::Label, rect);
    e.Text = text;
    e.Alignment = alignment;
    return e;
}

TReportElement &TReportBand::AddDBText(TDBPipeline *pipeline, const QString &fieldName, const QRectF &rect,
                                       Qt::Alignment alignment)
{
    TReportElement &e = addElement(Elements, TReportElementKind::DBText, rect);
    e.Pipeline = pipeline;
    e.FieldName = fieldName;
    e.Alignment = alignment;
    return e;
}

TReportElement &TReportBand::AddDBCalc(TDBPipeline *pipeline, const QString &fieldName, const QRectF &rect,
                                       TReportGroup *resetGroup)
{
    TReportElement &e = addElement(Elements, TReportElementKind::DBCalc, rect);
    e.Pipeline = pipeline;
    e.FieldName = fieldName;
    e.ResetGroup = resetGroup;
    e.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

TReportElement &TReportBand::AddSystemVariable(TSystemVariable variable, const QRectF &rect, Qt::Alignment alignment)
{
    TReportElement &e = addElement(Elements, TReportElementKind::SystemVariable, rect);
    e.Variable = variable;
    e.Alignment = alignment;
    return e;
}

TReportElement &TReportBand::AddMemo(const QString &text, const QRectF &rect)
{
    TReportElement &e = addElement(Elements, TReportElementKind::Memo, rect);
    e.Text = text;
    e.Alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

TReportElement &TReportBand::AddImage(const QImage &picture, const QRectF &rect)
{
    TReportElement &e = addElement(Elements, TReportElementKind::Image, rect);
    e.Picture = picture;
    return e;
}

TReportElement &TReportBand::AddDBImage(TDBPipeline *pipeline, const QString &fieldName, const QRectF &rect)
{
    TReportElement &e = addElement(Elements, TReportElementKind::DBImage, rect);
    e.Pipeline = pipeline;
    e.FieldName = fieldName;
    return e;
}

TReportElement &TReportBand::AddLine(const QRectF &rect)
{
    return addElement(Elements, TReportElementKind::Line, rect);
}

TReportElement *TReportBand::FindElement(const QString &name)
{
    for (TReportElement &e : Elements) {
        if (e.Name == name)
            return &e;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Report

TReport::TReport() = default;

TReport::~TReport()
{
    qDeleteAll(m_groups);
}

TReportGroup &TReport::AddGroup(const QString &breakField)
{
    m_groups.append(new TReportGroup(breakField));
    return *m_groups.last();
}

QList<TReportGroup *> TReport::Groups() const
{
    return m_groups;
}

TReportBand *TReport::FindBand(TBandKind kind)
{
    switch (kind) {
    case TBandKind::Title: return &Title;
    case TBandKind::PageHeader: return &PageHeader;
    case TBandKind::ColumnHeader: return &ColumnHeader;
    case TBandKind::Detail: return &Detail;
    case TBandKind::Summary: return &Summary;
    case TBandKind::PageFooter: return &PageFooter;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Layout

namespace {

bool isNumeric(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftFloat: case ftCurrency:
    case ftBCD: case ftFMTBcd: case ftAutoInc:
        return true;
    default:
        return false;
    }
}

bool isAmount(TFieldType type)
{
    return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

// The sums of one group instance (or of the whole report), by field name.
using Sums = QHash<QString, double>;

class Layouter
{
public:
    explicit Layouter(TReport &report) : r(report), doc(std::make_shared<TReportDocument>()) {}

    std::shared_ptr<TReportDocument> run();

private:
    struct Value
    {
        QString text;
        QVariant sheet;          // number or text for the spreadsheet; invalid: not exported
        QString numberFormat;
    };

    void collectSumFields(const TReportBand &band);
    QStringList groupKeys() const;
    int changedLevel(const QStringList &keys, const QStringList &previous, bool first) const;
    Value valueOf(const TReportElement &e);
    int levelOf(const TReportGroup *group) const;
    void newPage();
    void finishPage();
    void printBand(const TReportBand &band);
    void placeBand(const TReportBand &band, bool exportRow);
    void addText(const QRectF &rect, const QString &text, const TReportElement &e);
    int imageIndex(const QByteArray &bytes);
    double bodyBottom() const;

    TReport &r;
    std::shared_ptr<TReportDocument> doc;
    TDataSet *ds = nullptr;
    QList<TReportGroup *> groups;
    QStringList sumFields;
    QList<QList<Sums>> groupSums;   // per level, per instance
    QList<int> currentInstance;     // per level
    Sums grandSums;
    double y = 0;
    bool bodyOnPage = false;        // a band other than the headers is on the current page
    bool columnHeaderExported = false;
    struct PageVariable
    {
        int page;
        int item;
        TSystemVariable variable;
    };
    QList<PageVariable> pageVariables;      // texts filled in once the page count is known
    QHash<QByteArray, int> imagesByBytes;
    QDateTime printedAt = QDateTime::currentDateTime();
};

void Layouter::collectSumFields(const TReportBand &band)
{
    for (const TReportElement &e : band.Elements) {
        if (e.Kind == TReportElementKind::DBCalc && !sumFields.contains(e.FieldName))
            sumFields << e.FieldName;
    }
}

QStringList Layouter::groupKeys() const
{
    QStringList keys;
    for (TReportGroup *g : groups) {
        TField *f = ds->FieldByName(g->BreakField);
        keys << (f->IsNull() ? QStringLiteral("\x01null") : f->AsString());
    }
    return keys;
}

// The outermost group level whose key differs from the previous record's
// (0 for the first record; the number of groups when none changed).
int Layouter::changedLevel(const QStringList &keys, const QStringList &previous, bool first) const
{
    if (first)
        return 0;
    for (int level = 0; level < groups.size(); ++level) {
        if (keys.at(level) != previous.at(level))
            return level;
    }
    return groups.size();
}

int Layouter::levelOf(const TReportGroup *group) const
{
    return groups.indexOf(const_cast<TReportGroup *>(group));
}

double Layouter::bodyBottom() const
{
    const double footer = r.PageFooter.Visible ? r.PageFooter.Height : 0;
    return doc->pageSize.height() - r.Margins.bottom() - footer;
}

int Layouter::imageIndex(const QByteArray &bytes)
{
    auto it = imagesByBytes.constFind(bytes);
    if (it != imagesByBytes.constEnd())
        return it.value();
    QImage image = QImage::fromData(bytes);
    int index = -1;
    if (!image.isNull()) {
        doc->images << image;
        index = doc->images.size() - 1;
    }
    imagesByBytes.insert(bytes, index);
    return index;
}

Layouter::Value Layouter::valueOf(const TReportElement &e)
{
    Value v;
    switch (e.Kind) {
    case TReportElementKind::Label:
    case TReportElementKind::Memo:
        v.text = e.Text;
        v.sheet = e.Text;
        break;
    case TReportElementKind::DBText: {
        // A pipeline without an open data set prints nothing, as an empty one does.
        if (!e.Pipeline || !e.Pipeline->DataSet() || !e.Pipeline->DataSet()->Active())
            break;
        TField *f = e.Pipeline->FieldByName(e.FieldName);
        if (f->IsNull()) {
            v.sheet = QString();
            break;
        }
        if (!e.Mask.isEmpty()) {
            v.text = FormatMaskText(e.Mask, f->AsString());
            v.sheet = v.text;
        } else if (isNumeric(f->DataType)) {
            const double number = f->AsFloat();
            v.text = !e.DisplayFormat.isEmpty() ? FormatFloatBR(e.DisplayFormat, number)
                                                : (isAmount(f->DataType) ? FormatFloatBR(QString(), number)
                                                                          : f->AsString());
            v.sheet = number;
            v.numberFormat = e.DisplayFormat;
        } else {
            v.text = f->AsString();
            v.sheet = v.text;
        }
        break;
    }
    case TReportElementKind::DBCalc: {
        double sum = 0;
        const int sumLevel = e.ResetGroup ? levelOf(e.ResetGroup) : -1;
        if (sumLevel >= 0 && sumLevel < currentInstance.size() && currentInstance.at(sumLevel) >= 0)
            sum = groupSums.at(sumLevel).at(currentInstance.at(sumLevel)).value(e.FieldName);
        else if (sumLevel < 0)
            sum = grandSums.value(e.FieldName);
        v.text = FormatFloatBR(e.DisplayFormat, sum);
        v.sheet = sum;
        v.numberFormat = e.DisplayFormat;
        break;
    }
    case TReportElementKind::SystemVariable:
        if (e.Variable == TSystemVariable::PrintDate)
            v.text = printedAt.date().toString(QStringLiteral("dd/MM/yyyy"));
        else if (e.Variable == TSystemVariable::PrintDateTime)
            v.text = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        break;
    default:
        break;
    }
    return v;
}

void Layouter::addText(const QRectF &rect, const QString &text, const TReportElement &e)
{
    TPageItem item;
    item.kind = TPageItem::Text;
    item.rect = rect;
    item.text = text;
    item.font = e.Font;
    item.alignment = e.Alignment;
    doc->pages.last().items << item;
}

void Layouter::finishPage()
{
    if (r.PageFooter.Visible && !r.PageFooter.Elements.isEmpty()) {
        y = doc->pageSize.height() - r.Margins.bottom() - r.PageFooter.Height;
        placeBand(r.PageFooter, false);
    }
}

void Layouter::newPage()
{
    if (!doc->pages.isEmpty())
        finishPage();
    doc->pages.append(TReportPage());
    bodyOnPage = false;
    y = r.Margins.top();
    // The first page's header and title open the workbook.
    if (r.PageHeader.Visible)
        placeBand(r.PageHeader, doc->pages.size() == 1);
    if (doc->pages.size() == 1 && r.Title.Visible)
        placeBand(r.Title, true);
    if (r.ColumnHeader.Visible) {
        placeBand(r.ColumnHeader, !columnHeaderExported);
        columnHeaderExported = true;
    }
}

// Prints a body band where it fits, on a new page when it does not; a band
// taller than a page (a long stretching text) goes on over as many pages as
// it needs.
void Layouter::printBand(const TReportBand &band)
{
    if (!band.Visible || (band.Height <= 0 && band.Elements.isEmpty()))
        return;
    placeBand(band, true);
}

void Layouter::placeBand(const TReportBand &band, bool exportRow)
{
    // The bands that newPage places (headers, title) and the page footer
    // stay where they are put; the others flow: they move to a new page when
    // they do not fit, and their stretching lines run over to further pages.
    const bool body = band.Kind != TBandKind::PageHeader && band.Kind != TBandKind::PageFooter
                      && band.Kind != TBandKind::Title && band.Kind != TBandKind::ColumnHeader;
    const double left = r.Margins.left();

    // Texts of the band and the lines of its stretching elements.
    struct Paragraph
    {
        QString text;            // one of the text's own lines
        int firstLine = 0;       // the printed line it begins on
        bool wraps = false;      // printed over more than one line
    };
    struct Placed
    {
        const TReportElement *e;
        Value value;
        QStringList lines;       // stretching elements only
        double lineHeight = 0;
        QList<Paragraph> paragraphs;
    };
    QList<Placed> placed;
    double height = band.Height;
    for (const TReportElement &e : band.Elements) {
        if (!e.Visible)
            continue;
        Placed p{&e, valueOf(e), {}, 0, {}};
        if (e.Stretch && (e.Kind == TReportElementKind::Memo || e.Kind == TReportElementKind::DBText)) {
            for (const QString &paragraph : TextParagraphs(p.value.text)) {
                const QStringList wrapped = WrapText(e.Font, paragraph, e.Rect.width());
                p.paragraphs << Paragraph{paragraph, int(p.lines.size()), wrapped.size() > 1};
                p.lines << wrapped;
            }
            p.lineHeight = LineHeightMm(e.Font);
            height = std::max(height, e.Rect.top() + p.lines.size() * p.lineHeight);
        }
        placed << p;
    }
    // Stretching elements last: when their lines run over to a new page, the
    // band's other elements are already on the page the band began on.
    std::stable_partition(placed.begin(), placed.end(), [](const Placed &p) { return p.lineHeight == 0; });

    // A band that does not fit goes to a new page, unless the page holds
    // nothing but its headers (a band taller than a page then runs over).
    if (body && y + height > bodyBottom() + 0.001 && bodyOnPage)
        newPage();

    // Spreadsheet rows: the texts of the band, left to right; a stretching
    // text gives one row per line of its own, wrapped in its cell where the
    // page wraps it, so that each record stays one row to sort and filter.
    if (exportRow) {
        // A header's texts stand at several heights: a row per height.
        const bool header = band.Kind == TBandKind::PageHeader || band.Kind == TBandKind::Title;
        std::map<int, TSheetRow> headerRows;   // by tenths of a millimetre from the band's top
        auto headerRow = [&](double top) -> TSheetRow & {
            TSheetRow &row = headerRows[qRound(top * 10)];
            row.header = true;
            return row;
        };
        QList<TSheetRow> rows(1);
        for (const Placed &p : placed) {
            const TReportElementKind k = p.e->Kind;
            if (k != TReportElementKind::Label && k != TReportElementKind::DBText && k != TReportElementKind::DBCalc
                && k != TReportElementKind::Memo)
                continue;
            if (!p.value.sheet.isValid())
                continue;
            TSheetCell cell;
            cell.x = p.e->Rect.left();
            cell.width = p.e->Rect.width();
            cell.numberFormat = p.value.numberFormat;
            cell.bold = p.e->Font.Bold;
            if (p.paragraphs.isEmpty()) {
                if (p.value.sheet.typeId() == QMetaType::QString && p.value.sheet.toString().isEmpty())
                    continue;
                cell.value = p.value.sheet;
                (header ? headerRow(p.e->Rect.top()) : rows.first()).cells << cell;
                continue;
            }
            for (int i = 0; i < p.paragraphs.size(); ++i) {
                const Paragraph &paragraph = p.paragraphs.at(i);
                if (paragraph.text.isEmpty())
                    continue;
                cell.value = paragraph.text;
                cell.wrap = paragraph.wraps;
                if (header) {
                    headerRow(p.e->Rect.top() + paragraph.firstLine * p.lineHeight).cells << cell;
                    continue;
                }
                while (rows.size() <= i)
                    rows.append(TSheetRow());
                rows[i].cells << cell;
            }
        }
        if (header) {
            rows.clear();
            for (const auto &entry : headerRows)
                rows << entry.second;
        }
        for (const TSheetRow &row : rows) {
            if (!row.cells.isEmpty())
                doc->rows << row;
        }
    }

    const double top = y;
    int pageOfBand = doc->pages.size();
    double end = top + height;
    for (const Placed &p : placed) {
        const TReportElement &e = *p.e;
        const QRectF rect = e.Rect.translated(left, top);
        switch (e.Kind) {
        case TReportElementKind::Label:
        case TReportElementKind::DBText:
        case TReportElementKind::DBCalc:
        case TReportElementKind::Memo:
            if (!p.lines.isEmpty() || p.lineHeight > 0) {
                // One item per line; lines past the page's end go on the next pages.
                double lineTop = rect.top();
                for (const QString &line : p.lines) {
                    if (body && lineTop + p.lineHeight > bodyBottom() + 0.001) {
                        newPage();
                        lineTop = y;
                    }
                    addText(QRectF(rect.left(), lineTop, rect.width(), p.lineHeight), line, e);
                    lineTop += p.lineHeight;
                }
                if (doc->pages.size() != pageOfBand)
                    end = lineTop;
            } else if (!p.value.text.isEmpty()) {
                addText(rect, p.value.text, e);
            }
            break;
        case TReportElementKind::SystemVariable:
            if (e.Variable == TSystemVariable::PrintDate || e.Variable == TSystemVariable::PrintDateTime) {
                addText(rect, p.value.text, e);
            } else {
                addText(rect, QString(), e);
                pageVariables << PageVariable{int(doc->pages.size() - 1), int(doc->pages.last().items.size() - 1),
                                              e.Variable};
            }
            break;
        case TReportElementKind::Image:
        case TReportElementKind::DBImage: {
            int index = -1;
            if (e.Kind == TReportElementKind::Image) {
                if (!e.Picture.isNull()) {
                    doc->images << e.Picture;
                    index = doc->images.size() - 1;
                }
            } else if (e.Pipeline && e.Pipeline->HasData()) {
                TField *f = e.Pipeline->FieldByName(e.FieldName);
                if (!f->IsNull())
                    index = imageIndex(f->AsBytes());
            }
            if (index >= 0 && exportRow && band.Kind == TBandKind::PageHeader && doc->sheetLogo < 0) {
                doc->sheetLogo = index;
                doc->sheetLogoBox = e.Rect;
            }
            if (index >= 0) {
                TPageItem item;
                item.kind = TPageItem::Picture;
                item.rect = rect;
                item.image = index;
                doc->pages.last().items << item;
            }
            break;
        }
        case TReportElementKind::Line: {
            TPageItem item;
            item.kind = TPageItem::Line;
            item.rect = QRectF(rect.left(), rect.top(), rect.width(), 0);
            item.lineWidth = e.LineWidth;
            doc->pages.last().items << item;
            break;
        }
        }
    }
    // A band that went over to further pages ends where its last line did.
    y = doc->pages.size() != pageOfBand ? end : top + height;
    if (body)
        bodyOnPage = true;
}

std::shared_ptr<TReportDocument> Layouter::run()
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    doc->orientation = r.Orientation;
    doc->pageSize = r.Orientation == QPageLayout::Landscape ? a4.transposed() : a4;
    doc->title = r.DocumentTitle();

    groups = r.Groups();
    for (TReportGroup *g : groups) {
        collectSumFields(g->Header);
        collectSumFields(g->Footer);
    }
    collectSumFields(r.Summary);
    collectSumFields(r.Detail);
    collectSumFields(r.PageFooter);
    collectSumFields(r.PageHeader);

    ds = r.DataPipeline ? r.DataPipeline->DataSet() : nullptr;
    const bool hasPipeline = r.DataPipeline != nullptr;
    if (hasPipeline && !r.DataPipeline->HasData()) {
        // No records: a blank page, or nothing at all.
        if (r.NoDataBehavior == TNoDataBehavior::BlankReport)
            doc->pages.append(TReportPage());
        return doc;
    }

    for (int i = 0; i < groups.size(); ++i) {
        groupSums.append(QList<Sums>());
        currentInstance.append(-1);
    }

    if (!hasPipeline) {
        newPage();
        printBand(r.Detail);
        printBand(r.Summary);
        finishPage();
    } else {
        // First pass: the sums of every group instance and of the report,
        // so that group headers can show their group's totals.
        ds->First();
        QStringList previous;
        bool first = true;
        while (!ds->Eof()) {
            const QStringList keys = groupKeys();
            const int changed = changedLevel(keys, previous, first);
            for (int level = changed; level < groups.size(); ++level)
                groupSums[level].append(Sums());
            for (const QString &name : sumFields) {
                const double value = ds->FieldByName(name)->AsFloat();
                grandSums[name] += value;
                for (int level = 0; level < groups.size(); ++level)
                    groupSums[level].last()[name] += value;
            }
            previous = keys;
            first = false;
            ds->Next();
        }

        // Second pass: the pages.
        newPage();
        ds->First();
        previous.clear();
        first = true;
        while (!ds->Eof()) {
            const QStringList keys = groupKeys();
            const int changed = changedLevel(keys, previous, first);
            if (!first && changed < groups.size()) {
                // The footers belong to the previous record: print them before
                // the data set moves on would show the next group's fields,
                // so step back for them.
                ds->Prior();
                for (int level = groups.size() - 1; level >= changed; --level)
                    printBand(groups.at(level)->Footer);
                ds->Next();
            }
            for (int level = changed; level < groups.size(); ++level) {
                ++currentInstance[level];
                printBand(groups.at(level)->Header);
            }
            printBand(r.Detail);
            previous = keys;
            first = false;
            ds->Next();
        }
        if (!first) {
            ds->Last();
            for (int level = groups.size() - 1; level >= 0; --level)
                printBand(groups.at(level)->Footer);
        }
        printBand(r.Summary);
        finishPage();
    }

    // Second pass over the pages: the page numbers and the page count.
    const int count = doc->pages.size();
    for (const PageVariable &v : pageVariables) {
        TPageItem &item = doc->pages[v.page].items[v.item];
        if (v.variable == TSystemVariable::PageNumber)
            item.text = QString::number(v.page + 1);
        else if (v.variable == TSystemVariable::PageCount)
            item.text = QString::number(count);
        else
            item.text = QStringLiteral("Página %1 de %2").arg(v.page + 1).arg(count);
    }
    return doc;
}

// Keeps the data set's current record and puts it back after the layout.
class RecordKeeper
{
public:
    explicit RecordKeeper(TDataSet *ds) : m_ds(ds), m_recNo(ds && ds->Active() ? ds->RecNo() : 0) {}
    ~RecordKeeper()
    {
        try {
            if (m_ds && m_ds->Active() && m_recNo > 0)
                m_ds->setRecNo(m_recNo);
        } catch (...) {
            // The position is a convenience; a failure here must not hide the report's own error.
        }
    }

private:
    TDataSet *m_ds;
    int m_recNo;
};

}  // namespace

std::shared_ptr<TReportDocument> TReport::Prepare()
{
    if (BeforePrint)
        BeforePrint(*this);
    RecordKeeper keeper(DataPipeline ? DataPipeline->DataSet() : nullptr);
    return Layouter(*this).run();
}

void TReport::Print(QWidget *parent)
{
    if (DeviceType == TReportDevice::Screen) {
        // The preview exists before the pages are laid out, so that its
        // creation event can still change what the pages show.
        TReportPreview preview(*this, nullptr, parent);
        if (OnPreviewFormCreate)
            OnPreviewFormCreate(*this, preview);
        preview.setDocument(Prepare());
        preview.exec();
        return;
    }
    std::shared_ptr<TReportDocument> doc = Prepare();
    switch (DeviceType) {
    case TReportDevice::Screen:
        break;
    case TReportDevice::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        if (dialog.exec() == QDialog::Accepted)
            PrintReportDocument(*doc, printer);
        break;
    }
    case TReportDevice::PDF:
        ExportReportPdf(*doc, TextFileName, PDFSettings);
        break;
    case TReportDevice::XLSX:
        ExportReportXlsx(*doc, TextFileName, XLSSettings);
        break;
    }
}
