#pragma once
// Text measurement shared by the layout and the outputs: fonts of the
// layouts turned into Qt fonts, widths and line heights in millimetres
// measured at a fine resolution so that every output agrees with the layout.

#include "platform/report/Report.h"

#include <QFont>
#include <QString>
#include <QStringList>

QFont ToQFont(const TReportFont &font);

// Height of one line of text, in millimetres.
double LineHeightMm(const TReportFont &font);
// Width of the text on one line, in millimetres.
double TextWidthMm(const TReportFont &font, const QString &text);
// The text's own lines, whichever line breaks it uses.
QStringList TextParagraphs(const QString &text);
// The text broken into lines no wider than `width` millimetres: at its own
// line breaks, then between words; a word longer than a line is cut.
QStringList WrapText(const TReportFont &font, const QString &text, double width);
