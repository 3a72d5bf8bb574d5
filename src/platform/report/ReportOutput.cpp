#include "platform/report/ReportOutput.h"

#include "platform/os/Exceptions.h"
#include "platform/os/SystemReasons.h"
#include "platform/report/ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

namespace {

QPageLayout paperLayout(const TReportDocument &doc)
{
    return QPageLayout(QPageSize(QPageSize::A4), doc.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

[[noreturn]] void writeFailure(const QString &fileName, const QString &reason)
{
    throw EFCreateError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(fileName), reason));
}

void drawPages(QPainter &painter, const TReportDocument &doc, double dotsPerMm, const std::function<void()> &newPage)
{
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            newPage();
        DrawReportPage(painter, doc, i, QPointF(0, 0), dotsPerMm);
    }
}

}  // namespace

void DrawReportPage(QPainter &painter, const TReportDocument &doc, int page, QPointF origin, double dotsPerMm)
{
    auto toDevice = [&](const QRectF &mm) {
        return QRectF(origin.x() + mm.left() * dotsPerMm, origin.y() + mm.top() * dotsPerMm, mm.width() * dotsPerMm,
                      mm.height() * dotsPerMm);
    };
    painter.save();
    painter.setPen(Qt::black);
    QString fontKey;
    for (const TPageItem &item : doc.pages.at(page).items) {
        switch (item.kind) {
        case TPageItem::Text: {
            if (item.text.isEmpty())
                break;
            const QString key = item.font.Family + QString::number(item.font.Size) + QLatin1Char(item.font.Bold ? 'b' : '-')
                                + QLatin1Char(item.font.Italic ? 'i' : '-');
            if (key != fontKey) {
                painter.setFont(ToQFont(item.font));
                fontKey = key;
            }
            painter.drawText(toDevice(item.rect), int(item.alignment), item.text);
            break;
        }
        case TPageItem::Picture: {
            if (item.image < 0 || item.image >= doc.images.size())
                break;
            const QImage &image = doc.images.at(item.image);
            const QRectF box = toDevice(item.rect);
            // Keep the picture's proportions, centred in its box.
            QSizeF size = image.size();
            size.scale(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - size.width()) / 2,
                                box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, image);
            break;
        }
        case TPageItem::Line: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(1.0, item.lineWidth * dotsPerMm));
            painter.setPen(pen);
            const QRectF r = toDevice(item.rect);
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        writeFailure(fileName, FileErrorReason(file));
    {
        QPdfWriter writer(&file);
        writer.setPdfVersion(settings.PDFA ? QPagedPaintDevice::PdfVersion_A1b : QPagedPaintDevice::PdfVersion_1_4);
        writer.setTitle(settings.Title.isEmpty() ? doc.title : settings.Title);
        // The writer has no author entry; the house author goes in as the
        // document's creator, which readers show beside the title.
        writer.setCreator(settings.Author);
        writer.setPageLayout(paperLayout(doc));
        QPainter painter;
        if (!painter.begin(&writer))
            writeFailure(fileName, QStringLiteral("o gerador de PDF não iniciou"));
        drawPages(painter, doc, writer.resolution() / 25.4, [&] { writer.newPage(); });
        if (!painter.end())
            writeFailure(fileName, QStringLiteral("o gerador de PDF não concluiu"));
    }
    if (!file.commit())
        writeFailure(fileName, FileErrorReason(file));
}

void PrintReportDocument(const TReportDocument &doc, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(paperLayout(doc));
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
    if (pattern.isEmpty())
        return QString();
    QString result = pattern;
    // "#,0" groups thousands in a report pattern; the workbook spells it "#,##0".
    result.replace(QStringLiteral("#,0"), QStringLiteral("#,##0"));
    result.replace(QStringLiteral("#,###,##0"), QStringLiteral("#,##0"));
    return result;
}

void ExportReportXlsx(const TReportDocument &doc, const QString &fileName, const TXLSSettings &settings)
{
    if (fileName.isEmpty())
        writeFailure(fileName, QStringLiteral("nome do arquivo não informado"));
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        writeFailure(fileName, QStringLiteral("a pasta não existe"));

    // Written beside the target under a temporary name, then renamed over it.
    QString temporary;
    {
        QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            writeFailure(fileName, FileErrorReason(reserve));
        temporary = reserve.fileName();
    }
    const QByteArray temporaryPath = QFile::encodeName(temporary);

    // Columns: the distinct left edges of the exported texts, left to right,
    // as wide as their widest text box (about two millimetres a character).
    std::map<int, int> columns;
    std::map<int, double> widths;
    for (const TSheetRow &row : doc.rows) {
        for (const TSheetCell &cell : row.cells) {
            columns.emplace(qRound(cell.x * 2), 0);
            double &width = widths[qRound(cell.x * 2)];
            width = std::max(width, cell.width);
        }
    }
    int next = 0;
    for (auto &column : columns)
        column.second = next++;

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(temporaryPath.constData(), &options);
    if (!workbook) {
        QFile::remove(temporary);
        writeFailure(fileName, QStringLiteral("a planilha não pôde ser criada"));
    }
    QByteArray title = (settings.Title.isEmpty() ? doc.title : settings.Title).toUtf8();
    QByteArray author = settings.Author.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = title.data();
    properties.author = author.data();
    workbook_set_properties(workbook, &properties);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (const auto &[edge, column] : columns)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), std::max(8.0, widths[edge] / 2.0), nullptr);

    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](const QString &numberFormat, bool bold) -> lxw_format * {
        const QString key = numberFormat + QLatin1Char(bold ? 'b' : '-');
        auto it = formats.constFind(key);
        if (it != formats.constEnd())
            return it.value();
        lxw_format *format = workbook_add_format(workbook);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, SheetNumberFormat(numberFormat).toUtf8().constData());
        if (bold)
            format_set_bold(format);
        formats.insert(key, format);
        return format;
    };

    lxw_error error = LXW_NO_ERROR;
    lxw_row_t rowIndex = 0;
    for (const TSheetRow &row : doc.rows) {
        // Texts that share a column (headings stacked in one band) join in one cell.
        std::map<int, TSheetCell> cells;
        for (const TSheetCell &cell : row.cells) {
            const int column = columns.at(qRound(cell.x * 2));
            auto it = cells.find(column);
            if (it == cells.end())
                cells.emplace(column, cell);
            else
                it->second.value = it->second.value.toString() + QLatin1Char(' ') + cell.value.toString();
        }
        for (const auto &[column, cell] : cells) {
            const lxw_col_t col = lxw_col_t(column);
            if (cell.value.typeId() == QMetaType::Double) {
                error = worksheet_write_number(sheet, rowIndex, col, cell.value.toDouble(),
                                               formatFor(cell.numberFormat, cell.bold));
            } else {
                error = worksheet_write_string(sheet, rowIndex, col, cell.value.toString().toUtf8().constData(),
                                               cell.bold ? formatFor(QString(), true) : nullptr);
            }
            if (error != LXW_NO_ERROR)
                break;
        }
        if (error != LXW_NO_ERROR)
            break;
        ++rowIndex;
    }
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary);
        writeFailure(fileName, QString::fromUtf8(lxw_strerror(error)));
    }
    if (std::rename(temporaryPath.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(temporary);
        writeFailure(fileName, QStringLiteral("não foi possível substituir o arquivo"));
    }
    // The temporary file was private to its owner; the workbook is an ordinary file.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
