#include "platform/report/ReportText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <memory>

namespace {

constexpr double kMeasureDpi = 1200;

// Fonts are measured on an image of the PDF's resolution: at that scale
// hinting no longer changes widths, so screen, printer and PDF agree.
const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

const QFontMetricsF &metrics(const TReportFont &font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.Family + QLatin1Char('|') + QString::number(font.Size) + QLatin1Char('|')
                        + QLatin1Char(font.Bold ? 'b' : '-') + QLatin1Char(font.Italic ? 'i' : '-');
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(ToQFont(font), &measureDevice()));
    return *it.value();
}

double toMm(double devicePixels)
{
    return devicePixels * 25.4 / kMeasureDpi;
}

}  // namespace

QFont ToQFont(const TReportFont &font)
{
    // No style hint: the system's font matching then picks the nearest
    // installed face for the family asked for (a fixed-pitch one for
    // "Courier New", a sans-serif one for "Arial").
    QFont f(font.Family);
    f.setPointSizeF(font.Size);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    return f;
}

double LineHeightMm(const TReportFont &font)
{
    return toMm(metrics(font).lineSpacing());
}

double TextWidthMm(const TReportFont &font, const QString &text)
{
    return toMm(metrics(font).horizontalAdvance(text));
}

QStringList TextParagraphs(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'));
}

QStringList WrapText(const TReportFont &font, const QString &text, double width)
{
    QStringList lines;
    for (const QString &paragraph : TextParagraphs(text)) {
        if (TextWidthMm(font, paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (TextWidthMm(font, candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // A word wider than the line is cut where it reaches the edge.
            while (line.size() > 1 && TextWidthMm(font, line) > width) {
                int fit = line.size() - 1;
                while (fit > 1 && TextWidthMm(font, line.left(fit)) > width)
                    --fit;
                lines << line.left(fit);
                line = line.mid(fit);
            }
        }
        lines << line;
    }
    return lines;
}
