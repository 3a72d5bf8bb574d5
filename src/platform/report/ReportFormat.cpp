/*
 * Formats numbers through Brazilian-style patterns and rounds them to what those patterns show.
 * digitsOf does every rounding on a decimal text of the value. applySection builds one pattern
 * section around those digits. FormatFloatBR picks the section by sign and zero, and
 * RoundAsFormatted picks the section the same way and turns the rounded digits back into a double.
 */
#include "platform/report/ReportFormat.h"

#include <QStringList>
#include <cmath>

namespace {

// Digits of |value| rounded to `decimals`, as integer and fraction texts.
void digitsOf(double value, int decimals, QString &integerPart, QString &fractionPart)
{
    // Round on the decimal expansion (15 significant digits) rather than on
    // the binary value, so 2.675 with two decimals gives 2.68 as a user expects.
    const double magnitude = std::fabs(value);
    // Digits before the point, so the expansion keeps 15 significant digits: 722027.93 has 6,
    // leaving 9 decimals.
    const int intDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    const QString exact = QString::number(magnitude, 'f', std::max(0, 15 - intDigits));
    const int point = exact.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? exact : exact.left(point);
    QString frac = point < 0 ? QString() : exact.mid(point + 1);
    // Pads so frac.at(decimals) exists; the digit just past the kept decimals decides the
    // rounding.
    while (frac.size() <= decimals)
        frac += QLatin1Char('0');
    // With 2.675 and two decimals, exact is 2.67500000000000 and the digit at index 2 is 5, so the
    // digits 267 become 268.
    const bool roundUp = frac.at(decimals) >= QLatin1Char('5');
    QString digits = whole + frac.left(decimals);
    if (roundUp) {
        int i = digits.size() - 1;
        // Carries leftwards: 9.996 to two decimals turns 999 into 000, and with no digit left a 1
        // is prepended, giving 10 and 00.
        while (i >= 0) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
    }
    integerPart = digits.left(digits.size() - decimals);
    fractionPart = digits.right(decimals);
    while (integerPart.size() > 1 && integerPart.startsWith(QLatin1Char('0')))
        integerPart.remove(0, 1);
    if (integerPart.isEmpty())
        integerPart = QStringLiteral("0");
}

bool isDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// One section applied to a non-negative value.
QString applySection(const QString &section, double value)
{
    const int point = section.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? section : section.left(point);
    const QString fracPattern = point < 0 ? QString() : section.mid(point + 1);

    bool thousands = false;
    int minIntDigits = 0;
    int firstPlaceholder = -1, lastPlaceholder = -1;
    for (int i = 0; i < intPattern.size(); ++i) {
        const QChar c = intPattern.at(i);
        if (c == QLatin1Char(','))
            thousands = true;
        // Placeholders and commas bound the digit run; characters before the first and after the
        // last stay as literals.
        if (isDigitPlaceholder(c) || c == QLatin1Char(',')) {
            if (firstPlaceholder < 0)
                firstPlaceholder = i;
            lastPlaceholder = i;
        }
        if (c == QLatin1Char('0'))
            ++minIntDigits;
    }
    int decimals = 0, requiredDecimals = 0;
    int fracEnd = 0;
    // Only the run of placeholders right after the point counts; the last 0 in it sets how many
    // decimals must show.
    for (int i = 0; i < fracPattern.size() && isDigitPlaceholder(fracPattern.at(i)); ++i) {
        ++decimals;
        if (fracPattern.at(i) == QLatin1Char('0'))
            requiredDecimals = decimals;
        fracEnd = i + 1;
    }

    QString integerPart, fractionPart;
    digitsOf(value, decimals, integerPart, fractionPart);
    if (integerPart == QLatin1String("0") && minIntDigits == 0)
        integerPart.clear();
    while (integerPart.size() < minIntDigits)
        integerPart.prepend(QLatin1Char('0'));
    if (thousands) {
        for (int pos = integerPart.size() - 3; pos > 0; pos -= 3)
            integerPart.insert(pos, QLatin1Char('.'));
    }
    // Optional decimals drop when zero: 1.5 through "0.0#" trims "50" to "5", giving "1,5".
    while (fractionPart.size() > requiredDecimals && fractionPart.endsWith(QLatin1Char('0')))
        fractionPart.chop(1);

    QString result;
    if (firstPlaceholder < 0) {
        result = intPattern + integerPart;
    } else {
        result = intPattern.left(firstPlaceholder) + integerPart + intPattern.mid(lastPlaceholder + 1);
    }
    if (!fractionPart.isEmpty())
        result += QLatin1Char(',') + fractionPart;
    result += fracPattern.mid(fracEnd);
    return result;
}

}  // namespace

QString FormatFloatBR(const QString &pattern, double value)
{
    if (pattern.isEmpty()) {
        // Fifteen significant digits with the point turned into a comma: 1234.5 gives "1234,5".
        QString text = QString::number(value, 'g', 15);
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const QStringList sections = pattern.split(QLatin1Char(';'));
    // Zero uses the third section only when it is present and non-empty; otherwise it goes through
    // the positive section.
    if (value == 0.0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return applySection(sections.at(2), 0.0);
    if (value < 0) {
        // A value that rounds to zero is written as zero, without a sign.
        const QString positive = applySection(sections.at(0), -value);
        // -0.001 through "0.00" gives "0,00", with no non-zero digit, so zero's formatting is
        // used; recursing with 0.0 cannot loop.
        bool anyDigit = false;
        for (QChar c : positive)
            anyDigit = anyDigit || (c.isDigit() && c != QLatin1Char('0'));
        if (!anyDigit)
            return FormatFloatBR(pattern, 0.0);
        // The negative section receives the magnitude, so its own literal "-" supplies the sign.
        if (sections.size() > 1 && !sections.at(1).isEmpty())
            return applySection(sections.at(1), -value);
        return QLatin1Char('-') + positive;
    }
    return applySection(sections.at(0), value);
}

double RoundAsFormatted(const QString &pattern, double value)
{
    if (pattern.isEmpty())
        return value;
    const QStringList sections = pattern.split(QLatin1Char(';'));
    // Same choice as FormatFloatBR for non-zero values; rounding zero gives zero anyway.
    const QString section =
        value < 0 && sections.size() > 1 && !sections.at(1).isEmpty() ? sections.at(1) : sections.at(0);
    const int point = section.indexOf(QLatin1Char('.'));
    int decimals = 0;
    // Counts the placeholders right after the point; a section without a point rounds to whole
    // units.
    for (int i = point + 1; point >= 0 && i < section.size() && isDigitPlaceholder(section.at(i)); ++i)
        ++decimals;
    QString integerPart, fractionPart;
    digitsOf(value, decimals, integerPart, fractionPart);
    const double magnitude = (integerPart + QLatin1Char('.') + fractionPart).toDouble();
    // A value that rounds to zero is zero, without a sign.
    return value < 0 && magnitude != 0 ? -magnitude : magnitude;
}
