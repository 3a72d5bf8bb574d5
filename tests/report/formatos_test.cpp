// Display formats of report fields: number patterns in the Brazilian form
// and the text masks of the SIOPS codes.

#include "platform/report/ReportFormat.h"
#include "platform/report/ReportOutput.h"

#include <gtest/gtest.h>

// Table-driven checks of how report fields are displayed: number patterns rendered in the
// Brazilian form, text masks applied to SIOPS codes, and number patterns rewritten in workbook
// spelling. Each case row holds a pattern or mask, an input and the exact expected text. A failing
// row is reported with its pattern and input, so the row that broke can be found in the table. The
// third test needs no input value, because it only rewrites the pattern itself.
TEST(FormatoRelatorio, NumberPatternsInBrazilianForm)
{
    // The section before the semicolon formats positives and the section after it formats
    // negatives; the output groups thousands with a dot and uses a comma as the decimal point. The
    // cases expect 999.995 to carry into "1.000,00", and -0.004 to round to a plain "0,00" with no
    // sign.
    const QString moeda = QStringLiteral("#,0.00;-#,0.00");
    const struct
    {
        QString pattern;
        double value;
        QString expected;
    } casos[] = {
        {moeda, 1234.56, QStringLiteral("1.234,56")},
        {moeda, -1234.56, QStringLiteral("-1.234,56")},
        {moeda, 0, QStringLiteral("0,00")},
        {moeda, 0.5, QStringLiteral("0,50")},
        {moeda, 1234567.891, QStringLiteral("1.234.567,89")},
        {moeda, 999.995, QStringLiteral("1.000,00")},
        {moeda, 2.675, QStringLiteral("2,68")},
        {moeda, -0.004, QStringLiteral("0,00")},
        {moeda, 123456789012.34, QStringLiteral("123.456.789.012,34")},
        {QStringLiteral("#,0.00"), -5, QStringLiteral("-5,00")},
        {QStringLiteral("0.00"), 1234.5, QStringLiteral("1234,50")},
        {QStringLiteral("#,0.00;(#,0.00);zero"), -1500, QStringLiteral("(1.500,00)")},
        {QStringLiteral("#,0.00;(#,0.00);zero"), 0, QStringLiteral("zero")},
        {QStringLiteral("#,##0"), 1234567, QStringLiteral("1.234.567")},
        {QStringLiteral("0.##"), 3.1, QStringLiteral("3,1")},
    };
    // The pattern and value are streamed into the failure message, since the loop itself gives no
    // clue which row failed.
    for (const auto &c : casos)
        EXPECT_EQ(FormatFloatBR(c.pattern, c.value), c.expected) << c.pattern.toStdString() << " " << c.value;
}

// Each '0' of the mask takes the next character of the text, and literals fall between them. Per
// these cases, "11120" stops after its last digit as "1112.0", and the surplus of "1112011012" is
// appended as "1112.01.1.012".
TEST(FormatoRelatorio, TextMasksOfTheCodes)
{
    const struct
    {
        QString mask;
        QString text;
        QString expected;
    } casos[] = {
        {QStringLiteral("0000.00.0.0"), QStringLiteral("11120110"), QStringLiteral("1112.01.1.0")},
        {QStringLiteral("0.0.00.00.00.00"), QStringLiteral("3190110001"), QStringLiteral("3.1.90.11.00.01")},
        {QStringLiteral("0000.00.0.0"), QString(), QString()},
        {QStringLiteral("0000.00.0.0"), QStringLiteral("111"), QStringLiteral("111")},
        {QStringLiteral("0000.00.0.0"), QStringLiteral("11120"), QStringLiteral("1112.0")},
        {QStringLiteral("0000.00.0.0"), QStringLiteral("1112011012"), QStringLiteral("1112.01.1.012")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatMaskText(c.mask, c.text), c.expected) << c.mask.toStdString() << " " << c.text.toStdString();
}

// In workbook spelling, "#,0" grows to "#,##0" in both sections, a pattern already in that form is
// kept as is, and an empty pattern stays empty.
TEST(FormatoRelatorio, WorkbookSpellingOfTheNumberPatterns)
{
    EXPECT_EQ(SheetNumberFormat(QStringLiteral("#,0.00;-#,0.00")), QStringLiteral("#,##0.00;-#,##0.00"));
    EXPECT_EQ(SheetNumberFormat(QStringLiteral("#,##0.00")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(SheetNumberFormat(QString()), QString());
}
