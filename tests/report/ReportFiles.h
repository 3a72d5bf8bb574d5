#pragma once
// Reading a report's outputs back the way a user's tools see them: the
// PDF through poppler's pdftotext, pdfinfo and pdftoppm, the xlsx workbook
// through unzip and its worksheet XML.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable QStrings in the messages of failed checks.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace reportfiles {

// Standard output of a program; fails the current test when it does not run
// or exits with an error.
QString run(const QString &program, const QStringList &arguments);

// The text of the pages first..last (1-based; 0 for all), laid out as printed.
QString pdfText(const QString &pdf, int first = 0, int last = 0);
// "Pages" -> "3", "Page size" -> "595.276 x 841.89 pts (A4)", ...
QMap<QString, QString> pdfInfo(const QString &pdf);
// Renders one page to PNG at `dpi` and returns the PNG's path (`prefix`-N.png).
QString pdfPageToPng(const QString &pdf, int page, int dpi, const QString &prefix);

// The lines of a text that contain every one of the words.
QStringList linesWith(const QString &text, const QStringList &words);

struct SheetCell
{
    QString ref;        // "C7"
    bool number = false;
    double value = 0;   // numbers
    QString text;       // texts
    int style = 0;
    bool wrap = false;  // its format wraps the text inside the cell
};
using SheetRow = QList<SheetCell>;

// A member of the workbook as text ("xl/worksheets/sheet1.xml", ...).
QString xlsxMember(const QString &xlsx, const QString &member);
// The rows of the first worksheet, in order.
QList<SheetRow> xlsxRows(const QString &xlsx);
// The texts of a row's cells, joined by "|".
QString rowTexts(const SheetRow &row);

}  // namespace reportfiles
