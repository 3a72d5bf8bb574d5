/*
 * Turns a laid-out report document into output. DrawReportPage paints one page's text, picture and
 * line items from millimetre rectangles onto any QPainter. The PDF and print paths feed every page
 * through it on A4 paper with zero margins, calling the device's newPage between pages. The xlsx
 * path works from the document's sheet rows instead of its pages: it derives columns from the
 * distinct left edges of cell texts, writes the workbook with libxlsxwriter to a temporary file
 * beside the target, and renames it over the target only when every write and the close succeed.
 * Failures of both file exports go through writeFailure, which throws an EFCreateError naming the
 * file and a reason.
 */
#include "platform/report/ReportOutput.h"

#include "platform/os/Exceptions.h"
#include "platform/os/SystemReasons.h"
#include "platform/os/WholeFile.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

namespace {

// Shared by the PDF and print paths. The margins are zero, so item rectangles measured in
// millimetres from the paper's corner land where they were laid out.
QPageLayout paperLayout(const TReportDocument &doc)
{
    return QPageLayout(QPageSize(QPageSize::A4), doc.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Marked noreturn, so each failure branch can end with this call. The file name is shown with the
// platform's native separators.
[[noreturn]] void writeFailure(const QString &fileName, const QString &reason)
{
    throw EFCreateError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(fileName), reason));
}

// The device already starts on a page, so newPage is called only between pages, and an empty
// document draws nothing. Every page is drawn at origin (0,0) because the layout has no margins.
void drawPages(QPainter &painter, const TReportDocument &doc, double dotsPerMm, const std::function<void()> &newPage)
{
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            newPage();
        DrawReportPage(painter, doc, i, QPointF(0, 0), dotsPerMm);
    }
}

}  // namespace

// toDevice scales millimetres by dotsPerMm and offsets them by origin. For example, with dotsPerMm
// 10 and origin (5,5), the rect (2,3,40,6) mm becomes (25,35,400,60). page must be a valid index,
// since at() is used. The painter's state is saved and restored, so the caller's pen and font are
// left as they were.
void DrawReportPage(QPainter &painter, const TReportDocument &doc, int page, QPointF origin, double dotsPerMm)
{
    auto toDevice = [&](const QRectF &mm) {
        return QRectF(origin.x() + mm.left() * dotsPerMm, origin.y() + mm.top() * dotsPerMm, mm.width() * dotsPerMm,
                      mm.height() * dotsPerMm);
    };
    // A point is a length on the device: a page drawn smaller or larger than
    // life (the preview's zoom) draws its text so too, or the text would
    // overflow its box and be cut.
    const double fontScale = dotsPerMm * 25.4 / painter.device()->logicalDpiY();
    painter.save();
    painter.setPen(Qt::black);
    // The font last set on the painter. Its key holds the family, size, bold and italic, so a run
    // of items sharing a font builds the QFont only once.
    QString fontKey;
    for (const TPageItem &item : doc.pages.at(page).items) {
        switch (item.kind) {
        case TPageItem::Text: {
            // Empty texts are skipped before the font check, so they never switch the painter's
            // font.
            if (item.text.isEmpty())
                break;
            const QString key = item.font.Family + QString::number(item.font.Size) + QLatin1Char(item.font.Bold ? 'b' : '-')
                                + QLatin1Char(item.font.Italic ? 'i' : '-');
            if (key != fontKey) {
                QFont font = ToQFont(item.font);
                // Rescales only when the factor is not one. A preview at 50% on a 96-dpi screen
                // gives dotsPerMm 1.89 and fontScale 0.5, so a 10-point font draws at 5 points.
                if (std::abs(fontScale - 1) > 1e-6)
                    font.setPointSizeF(font.pointSizeF() * fontScale);
                painter.setFont(font);
                fontKey = key;
            }
            painter.drawText(toDevice(item.rect), int(item.alignment), item.text);
            break;
        }
        case TPageItem::Picture: {
            // An index outside doc.images, such as -1, draws nothing.
            if (item.image < 0 || item.image >= doc.images.size())
                break;
            const QImage &image = doc.images.at(item.image);
            const QRectF box = toDevice(item.rect);
            // Keep the picture's proportions, centred in its box.
            QSizeF size = image.size();
            // A 200×100 image in a 50×50 box scales to 50×25, and the next line places it 12.5
            // down so it sits centred.
            size.scale(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - size.width()) / 2,
                                box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, image);
            break;
        }
        case TPageItem::Line: {
            QPen pen(Qt::black);
            // At least one device pixel, so thin rules still show at low zoom. For example, 0.1 mm
            // at 3.78 dots per mm gives 0.378, which is raised to 1.
            pen.setWidthF(std::max(1.0, item.lineWidth * dotsPerMm));
            painter.setPen(pen);
            const QRectF r = toDevice(item.rect);
            // Only the rect's top edge is drawn, as a horizontal rule, and its height is not used.
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            // Resets to a plain black pen, so later text items do not inherit the rule's width.
            painter.setPen(Qt::black);
            break;
        }
        }
    }
    painter.restore();
}

void ExportReportPdf(const TReportDocument &doc, const QString &fileName, const TPDFSettings &settings)
{
    if (fileName.isEmpty())
        writeFailure(fileName, QStringLiteral("nome do arquivo não informado"));
    // QSaveFile writes aside and replaces the target only on commit. A throw before commit leaves
    // any existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        writeFailure(fileName, FileErrorReason(file));
    {
        // The writer and painter live in this inner block, so both are gone before the file is
        // committed.
        QPdfWriter writer(&file);
        writer.setPdfVersion(settings.PDFA ? QPagedPaintDevice::PdfVersion_A1b : QPagedPaintDevice::PdfVersion_1_4);
        // The title from the settings wins, and the document's title is used only when it is
        // empty.
        writer.setTitle(settings.Title.isEmpty() ? doc.title : settings.Title);
        // The writer has no author entry; the house author goes in as the
        // document's creator, which readers show beside the title.
        writer.setCreator(settings.Author);
        writer.setPageLayout(paperLayout(doc));
        QPainter painter;
        if (!painter.begin(&writer))
            writeFailure(fileName, QStringLiteral("o gerador de PDF não iniciou"));
        // resolution() is in dots per inch, and dividing by 25.4 gives dots per millimetre. For
        // example, 1200 dpi gives 47.24.
        drawPages(painter, doc, writer.resolution() / 25.4, [&] { writer.newPage(); });
        if (!painter.end())
            writeFailure(fileName, QStringLiteral("o gerador de PDF não concluiu"));
    }
    // Commit is what puts the file in place, and its failure is reported with the file's own error
    // reason.
    if (!file.commit())
        writeFailure(fileName, FileErrorReason(file));
}

void PrintReportDocument(const TReportDocument &doc, QPrinter &printer)
{
    // Full page puts the painter's origin at the paper's corner rather than the printable area's,
    // to match the zero-margin layout.
    printer.setFullPage(true);
    printer.setPageLayout(paperLayout(doc));
    // A document name the caller already set is kept, and only an empty one takes the report's
    // title.
    if (printer.docName().isEmpty())
        printer.setDocName(doc.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(printer.printerName()));
    drawPages(painter, doc, printer.resolution() / 25.4, [&] { printer.newPage(); });
    painter.end();
}

QString SheetNumberFormat(const QString &pattern)
{
    // An empty pattern gives an empty format, which the callers take as "no number format".
    if (pattern.isEmpty())
        return QString();
    QString result = pattern;
    // "#,0" groups thousands in a report pattern; the workbook spells it "#,##0".
    result.replace(QStringLiteral("#,0"), QStringLiteral("#,##0"));
    // Folds a pattern already grouped in millions down to the one grouping. For example,
    // "#,###,##0.00" becomes "#,##0.00". "#,##0" itself contains no "#,0", so the first replace
    // leaves it alone.
    result.replace(QStringLiteral("#,###,##0"), QStringLiteral("#,##0"));
    return result;
}

namespace {

// The workbook's columns: the distinct left edges (in half millimetres) of
// the lines' texts, left to right, as wide as their widest text box. The
// header has no columns of its own; without lines its texts make them.
struct SheetColumns
{
    // Keyed by the left edge in half millimetres, so std::map order is left-to-right order. x 12.3
    // mm gives edge 25 (qRound of 24.6), and x 12.2 gives 24. The value is the column index.
    std::map<int, int> byEdge;
    // The widest cell seen at each edge, keyed like byEdge.
    std::map<int, double> widths;    // millimetres
    // Stays -1 when the document has no usable logo.
    int logoColumn = -1;
    double logoRight = 0;            // millimetres

    // A line's text goes to its own column; a header's text to the column
    // its left edge falls in, the one after the logo's when it begins past
    // the logo.
    int columnOf(const TSheetCell &cell, bool header) const
    {
        const int edge = qRound(cell.x * 2);
        // A line cell's edge must be in byEdge, or at() throws. sheetColumns collects every line
        // cell's edge of the same document, so it holds there.
        if (!header)
            return byEdge.at(edge);
        // A header text takes the column with the greatest edge not past its own, and a text left
        // of every edge takes column 0. With edges {20→0, 100→1, 240→2}, a header at x 60 mm (edge
        // 120) goes to column 1.
        const auto after = byEdge.upper_bound(edge);
        int column = after == byEdge.begin() ? 0 : std::prev(after)->second;
        // The 0.001 mm tolerance lets a text starting exactly at the logo's right edge count as
        // past it.
        if (column == logoColumn && cell.x >= logoRight - 0.001)
            ++column;
        return column;
    }
};

SheetColumns sheetColumns(const TReportDocument &doc)
{
    SheetColumns columns;
    // When any line row exists, only line rows make columns. Otherwise every row is a header and
    // all of them do.
    const bool lines = std::any_of(doc.rows.begin(), doc.rows.end(), [](const TSheetRow &r) { return !r.header; });
    for (const TSheetRow &row : doc.rows) {
        if (row.header == lines)
            continue;
        for (const TSheetCell &cell : row.cells) {
            const int edge = qRound(cell.x * 2);
            columns.byEdge.emplace(edge, 0);
            double &width = columns.widths[edge];
            width = std::max(width, cell.width);
        }
    }
    // Indices are given only after all edges are in, since a later row can add an edge left of
    // earlier ones.
    int next = 0;
    for (auto &column : columns.byEdge)
        column.second = next++;
    if (doc.sheetLogo >= 0 && doc.sheetLogo < doc.images.size()) {
        TSheetCell logo;
        logo.x = doc.sheetLogoBox.left();
        // The logo is placed like a header text by its left edge. logoColumn is still -1 during
        // this call, so no shift past the logo applies. With no columns at all it goes to column
        // 0.
        columns.logoColumn = columns.byEdge.empty() ? 0 : columns.columnOf(logo, true);
        columns.logoRight = doc.sheetLogoBox.right();
    }
    return columns;
}

// The logo at the top left of its column, at its printed size.
lxw_error insertLogo(lxw_worksheet *sheet, const TReportDocument &doc, const SheetColumns &columns, QByteArray &png)
{
    // A copy, because its resolution is changed below. A null image adds nothing and is not an
    // error.
    QImage image = doc.images.at(doc.sheetLogo);
    if (image.isNull())
        return LXW_NO_ERROR;
    // 96 dots per inch, the resolution the workbook measures pictures in.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QBuffer buffer(&png);
    // A failure to encode is reported as the image-dimensions error, which xlsxErrorReason words
    // as the logo's failure.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return LXW_ERROR_IMAGE_DIMENSIONS;
    const double pixelsPerMm = 96 / 25.4;
    QSizeF size = image.size();
    // Fits the logo box converted to 96-dpi pixels. A 40×20 mm box is 151.2×75.6 px, so a 300×100
    // image scales to 151.2×50.4, giving x and y scales of 0.504.
    size.scale(doc.sheetLogoBox.size() * pixelsPerMm, Qt::KeepAspectRatio);
    lxw_image_options options = {};
    options.x_scale = size.width() / image.width();
    options.y_scale = size.height() / image.height();
    options.x_offset = 2;
    options.y_offset = 2;
    // Row 0, in the logo's column, offset 2 px from the cell's corner.
    return worksheet_insert_image_buffer_opt(sheet, 0, lxw_col_t(columns.logoColumn),
                                             reinterpret_cast<const unsigned char *>(png.constData()),
                                             size_t(png.size()), &options);
}

// What went wrong in the spreadsheet library, in the user's words. Its
// failures to write the compressed file are mostly a full disk, which the
// folder's free space or the system's error number tells.
QString xlsxErrorReason(lxw_error error, int errorNumber, const QString &folder)
{
    // errorNumber is the errno taken right after the workbook was closed.
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: {
        const QStorageInfo disk(folder);
        // Under 64 KiB free counts as a full disk, whatever the library reported.
        if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
            return ErrnoReason(ENOSPC);
        if (errorNumber != 0)
            return ErrnoReason(errorNumber);
        return error == LXW_ERROR_CREATING_TMPFILE || error == LXW_ERROR_READING_TMPFILE
                   ? QStringLiteral("falha no arquivo temporário da planilha")
                   : QStringLiteral("falha ao gravar o arquivo compactado da planilha");
    }
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return ErrnoReason(ENOMEM);
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
        return QStringLiteral("erro interno ao compactar a planilha");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("texto longo demais para uma célula da planilha");
    case LXW_ERROR_IMAGE_DIMENSIONS:
        return QStringLiteral("a imagem do cabeçalho não pôde ser posta na planilha");
    default:
        break;
    }
    // Codes not listed above are shown by number.
    return QStringLiteral("erro %1 da biblioteca de planilhas").arg(int(error));
}

// The sheet is called by the report's title as far as a sheet name allows:
// 31 characters, none of [ ] : * ? / \, no apostrophe at either end.
QString sheetName(const QString &title)
{
    QString name = title;
    // Removes the characters a sheet name cannot hold, and simplified() then collapses runs of
    // whitespace.
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.simplified();
    // The length counts UTF-16 units. A trailing high surrogate is dropped so a character is never
    // cut in half.
    if (name.size() > LXW_SHEETNAME_MAX) {
        name.truncate(LXW_SHEETNAME_MAX);
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    // Strips one apostrophe at a time from either end and trims any spaces it exposes. "' Vendas
    // '" becomes "Vendas '" and then "Vendas".
    while (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) {
        name = name.startsWith(QLatin1Char('\'')) ? name.mid(1) : name.chopped(1);
        name = name.trimmed();
    }
    name = name.trimmed();
    // A fallback name when nothing is left, such as for an empty title.
    return name.isEmpty() ? QStringLiteral("Planilha1") : name;
}

}  // namespace

void ExportReportXlsx(const TReportDocument &doc, const QString &fileName, const TXLSSettings &settings)
{
    if (fileName.isEmpty())
        writeFailure(fileName, QStringLiteral("nome do arquivo não informado"));
    const QFileInfo target(fileName);
    // Checked up front, since the temporary file is reserved in the same folder.
    if (!target.absoluteDir().exists())
        writeFailure(fileName, QStringLiteral("a pasta não existe"));

    // Written beside the target under a temporary name, then renamed over it.
    QString temporary;
    {
        // The reserve sits in the target's folder, so the final rename stays on one file system.
        // Auto-remove is off, so the file and its name outlive the block for libxlsxwriter to
        // write over.
        QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            writeFailure(fileName, FileErrorReason(reserve));
        temporary = reserve.fileName();
    }
    // Encoded for the C library's file calls, both here and in the final rename.
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    const SheetColumns columns = sheetColumns(doc);

    lxw_workbook_options options = {};
    // In constant-memory mode rows must be written in rising order. The loop below only ever
    // increases rowIndex.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(temporaryPath.constData(), &options);
    if (!workbook) {
        QFile::remove(temporary);
        writeFailure(fileName, QStringLiteral("a planilha não pôde ser criada"));
    }
    const QString reportTitle = settings.Title.isEmpty() ? doc.title : settings.Title;
    QByteArray title = reportTitle.toUtf8();
    QByteArray author = settings.Author.toUtf8();
    lxw_doc_properties properties = {};
    // The byte arrays are named locals, so these pointers stay valid through the call.
    properties.title = title.data();
    properties.author = author.data();
    workbook_set_properties(workbook, &properties);
    const QByteArray name = sheetName(reportTitle).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.constData());
    // Even without a sheet, the workbook is closed to free it before the temporary file is
    // removed.
    if (!sheet) {
        workbook_close(workbook);
        QFile::remove(temporary);
        writeFailure(fileName, QStringLiteral("a planilha não pôde ser criada"));
    }
    for (const auto &[edge, column] : columns.byEdge) {
        // Half the widest text box's millimetres, and at least 8. A 30 mm box gives 15.
        double width = std::max(8.0, columns.widths.count(edge) ? columns.widths.at(edge) / 2.0 : 0.0);
        // The logo's column holds it whole.
        if (column == columns.logoColumn)
            width = std::max(width, doc.sheetLogoBox.width() / 2.0 + 1);
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }

    QHash<QString, lxw_format *> formats;
    // Caches one workbook format per number format, bold and wrap combination, so equal cells
    // share a format instead of each adding one.
    auto formatFor = [&](const QString &numberFormat, bool bold, bool wrap) -> lxw_format * {
        const QString key = numberFormat + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(wrap ? 'w' : '-');
        auto it = formats.constFind(key);
        if (it != formats.constEnd())
            return it.value();
        lxw_format *format = workbook_add_format(workbook);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, SheetNumberFormat(numberFormat).toUtf8().constData());
        if (bold)
            format_set_bold(format);
        if (wrap)
            format_set_text_wrap(format);
        formats.insert(key, format);
        return format;
    };

    QByteArray logo;   // kept until the workbook is closed
    // The logo goes in first. A failure there skips every row through the check at the loop's top.
    lxw_error error = columns.logoColumn >= 0 ? insertLogo(sheet, doc, columns, logo) : LXW_NO_ERROR;
    lxw_row_t rowIndex = 0;
    bool afterHeader = false;
    for (const TSheetRow &row : doc.rows) {
        if (error != LXW_NO_ERROR)
            break;
        // A blank row between the header and the lines.
        if (afterHeader && !row.header)
            ++rowIndex;
        afterHeader = row.header;
        // Texts that share a column (headings stacked in one band) join in one cell.
        std::map<int, TSheetCell> cells;
        for (const TSheetCell &cell : row.cells) {
            const int column = columns.columnOf(cell, row.header);
            auto it = cells.find(column);
            if (it == cells.end()) {
                cells.emplace(column, cell);
            } else {
                // The joined value becomes one string, with a space between the parts.
                it->second.value = it->second.value.toString() + QLatin1Char(' ') + cell.value.toString();
                it->second.wrap = it->second.wrap || cell.wrap;
            }
        }
        for (const auto &[column, cell] : cells) {
            const lxw_col_t col = lxw_col_t(column);
            // Only values held as a double go in as number cells. Any other type is written as its
            // text.
            if (cell.value.typeId() == QMetaType::Double) {
                // The amount as printed, not the float the sum arrived at.
                error = worksheet_write_number(sheet, rowIndex, col,
                                               RoundAsFormatted(cell.numberFormat, cell.value.toDouble()),
                                               formatFor(cell.numberFormat, cell.bold, cell.wrap));
            } else {
                error = worksheet_write_string(sheet, rowIndex, col, cell.value.toString().toUtf8().constData(),
                                               cell.bold || cell.wrap ? formatFor(QString(), cell.bold, cell.wrap)
                                                                      : nullptr);
            }
            if (error != LXW_NO_ERROR)
                break;
        }
        ++rowIndex;
    }
    // Cleared so closeErrno holds only what the close set. The workbook is closed even after a
    // write error, to free it.
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    const int closeErrno = errno;
    // An earlier write error outranks the close's result.
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary);
        writeFailure(fileName, xlsxErrorReason(error, closeErrno, target.absolutePath()));
    }
    if (std::rename(temporaryPath.constData(), QFile::encodeName(fileName).constData()) != 0) {
        // Read at once, before the remove call can change errno.
        const int renameErrno = errno;
        QFile::remove(temporary);
        writeFailure(fileName, FileFailureReason(renameErrno, target.absolutePath(), target.absoluteFilePath()));
    }
    // The temporary file was private to its owner; the workbook is an ordinary file.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
