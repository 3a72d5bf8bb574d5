#include "ReportFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace reportfiles {

// Waits at most 60 seconds. A timeout, crash or non-zero exit adds a non-fatal failure with the
// tool's error output and returns an empty string, so the caller carries on with nothing to match.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &pdf, int first, int last)
{
    // -layout keeps the page's columns apart. A first or last page of 0 or less is left out, which
    // means from the start or to the end. "-" sends the text to standard output, where run
    // collects it.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    args << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

QMap<QString, QString> pdfInfo(const QString &pdf)
{
    QMap<QString, QString> info;
    const QStringList lines = run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        // Splits at the first colon, so values with colons stay whole. Lines with no colon, or
        // that start with one, are skipped, and a repeated key keeps its last value.
        if (colon > 0)
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

QString pdfPageToPng(const QString &pdf, int page, int dpi, const QString &prefix)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), pdf, prefix});
    // pdftoppm pads the page number to the width of the page count.
    const QFileInfo info(prefix);
    // Finds the padded name by pattern: for prefix "p" and page 3, "p-*3.png" matches "p-03.png".
    // When nothing matches, the result is an empty string.
    const QStringList found = QDir(info.absolutePath())
                                  .entryList({info.fileName() + QStringLiteral("-*%1.png").arg(page)}, QDir::Files);
    return found.isEmpty() ? QString() : info.absolutePath() + QLatin1Char('/') + found.first();
}

// Keeps the lines that contain every word. An empty word list keeps every line.
QStringList linesWith(const QString &text, const QStringList &words)
{
    QStringList result;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        bool all = true;
        for (const QString &word : words)
            all = all && line.contains(word);
        if (all)
            result << line;
    }
    return result;
}

QString xlsxMember(const QString &xlsx, const QString &member)
{
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
}

QList<SheetRow> xlsxRows(const QString &xlsx)
{
    // Shared strings, when the workbook uses them.
    QStringList shared;
    {
        // Runs unzip directly instead of through run. A workbook without sharedStrings.xml then
        // gives an empty list and no test failure.
        QProcess probe;
        probe.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
        probe.waitForFinished(60000);
        QXmlStreamReader xml(probe.readAllStandardOutput());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t"))
                shared << xml.readElementText();
        }
    }
    // The cell formats (by a cell's style number) that wrap their text.
    QList<bool> wraps;
    {
        QXmlStreamReader styles(xlsxMember(xlsx, QStringLiteral("xl/styles.xml")));
        // Only xf entries inside cellXfs are counted, so an entry's position in wraps is the style
        // number that cells refer to. An alignment element sets the flag of the xf just opened.
        bool cellFormats = false;
        while (!styles.atEnd()) {
            const auto token = styles.readNext();
            if (token == QXmlStreamReader::StartElement && styles.name() == QLatin1String("cellXfs"))
                cellFormats = true;
            else if (token == QXmlStreamReader::EndElement && styles.name() == QLatin1String("cellXfs"))
                cellFormats = false;
            else if (cellFormats && token == QXmlStreamReader::StartElement && styles.name() == QLatin1String("xf"))
                wraps << false;
            else if (cellFormats && token == QXmlStreamReader::StartElement
                     && styles.name() == QLatin1String("alignment") && !wraps.isEmpty())
                wraps.last() = styles.attributes().value(QLatin1String("wrapText")) == QLatin1String("1");
        }
    }
    QList<SheetRow> rows;
    QXmlStreamReader xml(xlsxMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    SheetCell cell;
    QString type;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("row")) {
                rows.append(SheetRow());
            } else if (xml.name() == QLatin1String("c")) {
                cell = SheetCell();
                cell.ref = xml.attributes().value(QLatin1String("r")).toString();
                cell.style = xml.attributes().value(QLatin1String("s")).toInt();
                // QList::value gives false for a style number past the list, so such a cell reads
                // as not wrapping.
                cell.wrap = wraps.value(cell.style);
                type = xml.attributes().value(QLatin1String("t")).toString();
            } else if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                // A value with no type, or type "n", is a number. Type "s" is an index into the
                // shared strings, and any other type keeps the value as text.
                if (type.isEmpty() || type == QLatin1String("n")) {
                    cell.number = true;
                    cell.value = v.toDouble();
                } else if (type == QLatin1String("s")) {
                    cell.text = shared.value(v.toInt());
                } else {
                    cell.text = v;
                }
            } else if (xml.name() == QLatin1String("t")) {
                // Inline text in a <t> element becomes the cell's text directly.
                cell.text = xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
            // The cell is stored when its element closes, after its value or text has been read.
            // It goes into the last row opened.
            rows.last().append(cell);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

// Joins only the non-numeric cells with "|", so cells "Total", 100 and "X" give "Total|X".
QString rowTexts(const SheetRow &row)
{
    QStringList texts;
    for (const SheetCell &cell : row) {
        if (!cell.number)
            texts << cell.text;
    }
    return texts.join(QLatin1Char('|'));
}

}  // namespace reportfiles
