/*
 * Quotes text for SQL and converts text to integers by the platform's rules; StrToInt and
 * StrToIntDef share one parser and differ only in raising or answering a default.
 */
#include "platform/os/SysUtils.h"

#include "platform/os/Exceptions.h"

#include <limits>

QString QuotedStr(const QString &text)
{
    QString result = text;
    // "O'Brien" becomes 'O''Brien'.
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

namespace {

bool parseInt(const QString &text, int &value)
{
    // Leading blanks are skipped; anything after the digits, a blank
    // included, makes the text no integer.
    qsizetype inicio = 0;
    // Only spaces count as leading blanks; a tab makes the text no integer.
    while (inicio < text.size() && text.at(inicio) == QLatin1Char(' '))
        ++inicio;
    const QString t = text.mid(inicio);
    if (t.isEmpty())
        return false;
    bool negative = false;
    int pos = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        pos = 1;
    }
    int base = 10;
    if (t.mid(pos, 1) == QLatin1String("$")) {
        base = 16;
        pos += 1;
    } else if (t.mid(pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 2;
    }
    const QString digits = t.mid(pos);
    if (digits.isEmpty())
        return false;
    // Checking each character first refuses a second sign or an inner blank: "+ 5" and "--5" fail
    // here.
    for (QChar c : digits) {
        const bool ok = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                   : QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            return false;
    }
    bool ok = false;
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -magnitude : magnitude;
    // The sign is applied before the range check: "-$80000000" reads as the smallest int, while
    // "$FFFFFFFF" is out of range.
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = int(signedValue);
    return true;
}

}  // namespace

int StrToInt(const QString &text)
{
    int value = 0;
    if (!parseInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int StrToIntDef(const QString &text, int defaultValue)
{
    int value = 0;
    return parseInt(text, value) ? value : defaultValue;
}
