#pragma once
// The outputs of laid-out report pages: drawing a page on any paint device,
// a PDF file, a printer and an xlsx workbook.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

#include <QPointF>
#include <QString>

class QPainter;
class QPrinter;

// Draws one page with its top left corner at `origin` (device pixels), at
// `dotsPerMm` device pixels per millimetre.
void DrawReportPage(QPainter &painter, const TReportDocument &doc, int page, QPointF origin, double dotsPerMm);

// Writes the pages to a PDF file (text kept as text, fonts embedded,
// PDF/A-1b when asked). The file is complete or absent: a failure raises an
// Exception naming the file.
void ExportReportPdf(const TReportDocument &doc, const QString &fileName, const TPDFSettings &settings);

// Prints every page on the printer as it is set up (paper A4 in the
// report's orientation).
void PrintReportDocument(const TReportDocument &doc, QPrinter &printer);

// Writes an xlsx workbook: the first page's header (its lines, and its logo
// at the top left), a blank row, then one row per printed line of the
// column headings, details and totals: amounts as number cells with the
// element's number format, rounded as printed, texts as text cells.
// Complete or absent; a failure raises an Exception whose reason is in
// Portuguese ("disco cheio..." for a full disk).
void ExportReportXlsx(const TReportDocument &doc, const QString &fileName, const TXLSSettings &settings);

// The spreadsheet number format of a report number pattern: "#,0.00" becomes
// "#,##0.00" (the workbook shows it in the reader's own regional form).
QString SheetNumberFormat(const QString &pattern);
