#include "platform/db/Decimal.h"

#include "platform/os/Exceptions.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxScale = 18;

const qint64 kPow10[kMaxScale + 1] = {
    1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL,
    1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
    100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
    1000000000000000000LL};

void checkScale(int scale)
{
    if (scale < 0 || scale > kMaxScale)
        throw EConvertError(QStringLiteral("Invalid decimal scale %1").arg(scale));
}

[[noreturn]] void invalidText(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void overflow(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is out of range for a decimal value").arg(text));
}

// Digits and point position of a plain decimal text; rounds half away from
// zero to `scale` decimals. Returns false on malformed text; throws on overflow.
bool parsePlain(const QString &original, QString text, int scale, Decimal &out)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text.remove(0, 1);
    }
    if (text.isEmpty())
        return false;
    QString intPart, fracPart;
    bool seenPoint = false;
    for (QChar c : text) {
        if (c == u'.' || c == u',') {
            if (seenPoint)
                return false;
            seenPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            (seenPoint ? fracPart : intPart).append(c);
        } else {
            return false;
        }
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;

    // Accumulate in 128 bits so that the rounding digit never overflows.
    __int128 value = 0;
    const __int128 limit = std::numeric_limits<qint64>::max();
    for (QChar c : intPart) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit * 10)
            overflow(original);
    }
    for (int i = 0; i < scale; ++i) {
        value = value * 10 + (i < fracPart.size() ? fracPart[i].unicode() - u'0' : 0);
        if (value > limit * 10)
            overflow(original);
    }
    if (fracPart.size() > scale && fracPart[scale] >= u'5')
        value += 1;
    if (value > limit)
        overflow(original);
    out.unscaled = negative ? -qint64(value) : qint64(value);
    out.scale = scale;
    return true;
}

} // namespace

double Decimal::toDouble() const
{
    // Exact for every value below 2^53 (both operands exact, one rounding);
    // larger values go through the text so the nearest double is chosen.
    if (unscaled > -(1LL << 53) && unscaled < (1LL << 53) && scale >= 0 && scale <= kMaxScale)
        return double(unscaled) / double(kPow10[scale]);
    return toString().toDouble();
}

QString Decimal::toString() const
{
    const bool negative = unscaled < 0;
    // Magnitude as unsigned so that the minimum value converts too.
    const quint64 magnitude = negative ? quint64(0) - quint64(unscaled) : quint64(unscaled);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        if (digits.size() <= scale)
            digits = QString(scale + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - scale, u'.');
    }
    if (negative)
        digits.prepend(u'-');
    return digits;
}

Decimal Decimal::fromString(const QString &text, int scale)
{
    checkScale(scale);
    Decimal d;
    if (!parsePlain(text, text, scale, d))
        invalidText(text);
    return d;
}

Decimal Decimal::fromDouble(double value, int scale)
{
    checkScale(scale);
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Invalid floating point value for a decimal"));
    // The shortest text that reads back as `value` is what the user meant
    // (1.005 rather than 1.00499999...), so round that text.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    Decimal d;
    if (!parsePlain(text, text, scale, d))
        invalidText(text);
    return d;
}

Decimal Decimal::rescaled(int newScale) const
{
    checkScale(newScale);
    if (newScale == scale)
        return *this;
    Decimal d;
    d.scale = newScale;
    if (newScale > scale) {
        const __int128 v = __int128(unscaled) * kPow10[newScale - scale];
        if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
            overflow(toString());
        d.unscaled = qint64(v);
    } else {
        const qint64 divisor = kPow10[scale - newScale];
        qint64 q = unscaled / divisor;
        const qint64 r = unscaled % divisor;
        // Half away from zero: compare twice the remainder with the divisor.
        if (2 * __int128(r < 0 ? -r : r) >= divisor)
            q += unscaled < 0 ? -1 : 1;
        d.unscaled = q;
    }
    return d;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.scale, b.scale);
    const __int128 va = __int128(a.unscaled) * kPow10[s - a.scale];
    const __int128 vb = __int128(b.unscaled) * kPow10[s - b.scale];
    return va == vb;
}
