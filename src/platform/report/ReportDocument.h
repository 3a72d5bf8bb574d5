#pragma once
// The laid-out pages of a report, independent of any output: what each page
// draws (texts, pictures, lines, in millimetres from the paper's top left
// corner) and the lines of the detail and totals as spreadsheet rows.

#include "platform/report/Report.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

struct TPageItem
{
    enum Kind { Text, Picture, Line };
    Kind kind = Text;
    QRectF rect;                  // millimetres
    QString text;
    TReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int image = -1;               // index into TReportDocument::images
    double lineWidth = 0.2;
};

struct TReportPage
{
    QList<TPageItem> items;
    QString text() const;         // every text of the page, one per line
};

struct TSheetCell
{
    double x = 0;                 // left edge in millimetres, to place the cell in a column
    double width = 0;             // millimetres, for the column's width
    QVariant value;               // double for amounts, QString for texts
    QString numberFormat;         // the element's display format, for numbers
    bool bold = false;
    bool wrap = false;            // printed over several lines: wrapped inside its cell
};

struct TSheetRow
{
    QList<TSheetCell> cells;
    // A line of the first page's header or title: it opens the sheet, so a
    // saved workbook says what it covers; its texts go to the column their
    // left edge falls in.
    bool header = false;
};

struct TReportDocument
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF pageSize;              // millimetres, A4 in the orientation
    QString title;
    QList<TReportPage> pages;
    QList<QImage> images;
    QList<TSheetRow> rows;
    // The first page header's picture (the logo) for the workbook's top
    // left: an index into images, -1 when the header has none, and its box
    // in millimetres from the band's left edge.
    int sheetLogo = -1;
    QRectF sheetLogoBox;

    // The first page at or after `from` (wrapping round to the start) whose
    // texts contain `text`, without regard to case; -1 when none does.
    int FindText(const QString &text, int from = 0) const;
};
