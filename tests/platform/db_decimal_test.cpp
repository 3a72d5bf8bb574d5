/*
 * Checks Decimal, a 64-bit unscaled integer paired with a count of decimal places, through text
 * parsing, text output, double conversion, rescaling and comparison. Each parse case compares both
 * fields, so a result with the right digits at the wrong scale still fails.
 */
#include "platform/db/Decimal.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

TEST(Decimal, ParsesTextWithEitherSeparatorAndRoundsHalfAwayFromZero)
{
    struct Case { const char *text; int scale; qint64 unscaled; };
    // Rounding looks only at the text's digits. For "1.005" at scale 2, the kept part is 100 and
    // the dropped 5 rounds away from zero to 101. For "1.0049", the dropped 49 leaves 100. The
    // last case is the largest qint64, accepted exactly.
    const Case cases[] = {
        {"0", 2, 0},
        {"-12.5", 2, -1250},
        {"12,50", 2, 1250},
        {"  7 ", 0, 7},
        {"+3.1", 1, 31},
        {".5", 2, 50},
        {"5.", 2, 500},
        {"1.005", 2, 101},
        {"-1.005", 2, -101},
        {"1.0049", 2, 100},
        {"2.5", 0, 3},
        {"-2.5", 0, -3},
        {"1234567890123.45", 2, 123456789012345},
        {"-0.01", 2, -1},
        {"9223372036854775807", 0, 9223372036854775807LL},
    };
    for (const Case &c : cases) {
        const Decimal d = Decimal::fromString(QString::fromLatin1(c.text), c.scale);
        EXPECT_EQ(d.unscaled, c.unscaled) << c.text;
        EXPECT_EQ(d.scale, c.scale) << c.text;
    }
}

TEST(Decimal, RefusesMalformedOrOverflowingText)
{
    // Both overflow cases exceed the qint64 maximum. "92233720368547758.08" at scale 2 needs
    // unscaled 9223372036854775808, one past it. An exception of another class escapes the loop
    // and fails the test.
    for (const char *text : {"", "abc", "1e3", "1.2.3", "1,2.3", "--1", "1 000", "1.234,56", "-", "9223372036854775808",
                             "92233720368547758.08"}) {
        try {
            Decimal::fromString(QString::fromLatin1(text), 2);
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError &) {
        }
    }
    // This block checks only the message text, because the loop above already requires the parse
    // to throw.
    try {
        Decimal::fromString(QStringLiteral("abc"), 2);
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid floating point value"));
    }
}

TEST(Decimal, TextHasExactlyScaleDecimals)
{
    EXPECT_EQ((Decimal{-1250, 2}).toString(), QStringLiteral("-12.50"));
    EXPECT_EQ((Decimal{-1, 2}).toString(), QStringLiteral("-0.01"));
    EXPECT_EQ((Decimal{5, 3}).toString(), QStringLiteral("0.005"));
    EXPECT_EQ((Decimal{0, 2}).toString(), QStringLiteral("0.00"));
    EXPECT_EQ((Decimal{42, 0}).toString(), QStringLiteral("42"));
    EXPECT_EQ((Decimal{123456789012345, 2}).toString(), QStringLiteral("1234567890123.45"));
    // The smallest qint64 has no positive counterpart, so this checks that its sign and digits
    // still print.
    EXPECT_EQ((Decimal{std::numeric_limits<qint64>::min(), 0}).toString(), QStringLiteral("-9223372036854775808"));
}

TEST(Decimal, ConvertsToAndFromDouble)
{
    EXPECT_EQ((Decimal{1250, 2}).toDouble(), 12.5);
    EXPECT_EQ((Decimal{-1, 2}).toDouble(), -0.01);
    EXPECT_EQ((Decimal{123456789012345, 2}).toDouble(), 1234567890123.45);
    // 1.005 and 2.675 are stored slightly below their text; rounding follows the text.
    EXPECT_EQ(Decimal::fromDouble(1.005, 2).unscaled, 101);
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).unscaled, 268);
    EXPECT_EQ(Decimal::fromDouble(-2.675, 2).unscaled, -268);
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).unscaled, 30);
    EXPECT_EQ(Decimal::fromDouble(1e-7, 2).unscaled, 0);
    EXPECT_EQ(Decimal::fromDouble(12345678.9, 4).unscaled, 123456789000);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity(), 2), EConvertError);
    EXPECT_THROW(Decimal::fromDouble(1e30, 2), EConvertError);
}

TEST(Decimal, RescalesAndComparesAcrossScales)
{
    // Dropping a digit rounds half away from zero: 125.5 hundredths becomes 126, and -125.5
    // becomes -126.
    EXPECT_EQ((Decimal{1255, 3}).rescaled(2).unscaled, 126);
    EXPECT_EQ((Decimal{-1255, 3}).rescaled(2).unscaled, -126);
    EXPECT_EQ((Decimal{1254, 3}).rescaled(2).unscaled, 125);
    EXPECT_EQ((Decimal{15, 1}).rescaled(0).unscaled, 2);
    EXPECT_EQ((Decimal{12, 0}).rescaled(4).unscaled, 120000);
    // Going from scale 0 to scale 2 multiplies by 100, which overflows for a value already at
    // max/10.
    EXPECT_THROW((Decimal{std::numeric_limits<qint64>::max() / 10, 0}).rescaled(2), EConvertError);
    // Equality compares values, not representation: 12.50 at scale 2 equals 12.5 at scale 1.
    EXPECT_TRUE((Decimal{1250, 2}) == (Decimal{125, 1}));
    EXPECT_FALSE((Decimal{1250, 2}) == (Decimal{1251, 2}));
    EXPECT_TRUE((Decimal{0, 0}) == (Decimal{0, 4}));
}
