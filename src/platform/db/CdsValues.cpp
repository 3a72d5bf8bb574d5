/*
 * Converts and compares the field values of a client data set. Canonical turns an incoming
 * QVariant into the form its field type stores, going through text when no direct conversion fits,
 * and raises EConvertError when it cannot. Compare orders any two values, with NULLs first and
 * mixed kinds compared as numbers, instants or text. MakeSortKey flattens a value into a kind plus
 * an integer, double or pointer, so CompareKeys can compare repeatedly without unpacking
 * QVariants. An empty string counts as NULL everywhere.
 */
#include "platform/db/CdsValues.h"

#include "platform/db/FieldText.h"
#include "platform/os/Exceptions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace CdsValues {

namespace {

int typeId(const QVariant &v) { return v.metaType().id(); }

using FieldText::isDecimal;
using FieldText::isFloatType;
using FieldText::isIntegerType;

// The text used for fallback conversions and comparisons: floats with 15 significant digits, dates
// as dd/MM/yyyy, a date-time at midnight without its time, booleans as True or False, and byte
// arrays read as Latin-1.
QString text(const QVariant &v)
{
    const int id = typeId(v);
    if (id == QMetaType::QString)
        return v.toString();
    if (isIntegerType(id))
        return QString::number(v.toLongLong());
    if (isFloatType(id))
        return QString::number(v.toDouble(), 'g', 15);
    if (isDecimal(v))
        return v.value<Decimal>().toString();
    if (id == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (id == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

[[noreturn]] void convertError(const QString &value, const char *what)
{
    // For example, 'abc' is not a valid integer value.
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(value, QLatin1String(what)));
}

qint64 toInt64(const QVariant &v)
{
    const int id = typeId(v);
    if (isIntegerType(id))
        return v.toLongLong();
    if (isFloatType(id)) {
        const double d = v.toDouble();
        // Values beyond about ±9.2e18 would not fit a qint64, so they raise rather than wrap.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            convertError(text(v), "integer value");
        // Rounds to nearest under the default rounding mode, with halves going to even: 2.5 gives
        // 2, 3.5 gives 4.
        return qint64(std::nearbyint(d));
    }
    if (isDecimal(v))
        return v.value<Decimal>().rescaled(0).unscaled;
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    // Text is only trimmed, so " 12 " gives 12 while "12.0" raises.
    const qint64 n = text(v).trimmed().toLongLong(&ok);
    if (!ok)
        convertError(text(v), "integer value");
    return n;
}

bool parseNumberText(const QString &raw, double &out)
{
    QString t = raw.trimmed();
    // At most one separator, and it may be a comma or a dot: "1,5" reads as 1.5, while "1.234,5"
    // and an empty text are rejected, as is a result like inf.
    if (t.count(u',') + t.count(u'.') > 1 || t.isEmpty())
        return false;
    t.replace(u',', u'.');
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

double toDouble(const QVariant &v)
{
    const int id = typeId(v);
    if (isIntegerType(id) || isFloatType(id))
        return v.toDouble();
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    double d = 0;
    if (!parseNumberText(text(v), d))
        convertError(text(v), "floating point value");
    return d;
}

Decimal toDecimal(const QVariant &v, int scale)
{
    const int id = typeId(v);
    if (isDecimal(v)) {
        const Decimal d = v.value<Decimal>();
        return scale < 0 ? d : d.rescaled(scale);
    }
    if (isIntegerType(id))
        return Decimal{v.toLongLong(), 0}.rescaled(std::max(scale, 0));
    if (isFloatType(id) || id == QMetaType::Bool) {
        const double d = toDouble(v);
        if (scale >= 0)
            return Decimal::fromDouble(d, scale);
        // As many decimals as the shortest text of the number holds.
        const QString t = QString::number(d, 'f', QLocale::FloatingPointShortest);
        const qsizetype point = t.indexOf(u'.');
        return Decimal::fromDouble(d, point < 0 ? 0 : int(std::min<qsizetype>(t.size() - point - 1, 18)));
    }
    QString t = text(v).trimmed();
    t.replace(u',', u'.');
    const qsizetype point = t.indexOf(u'.');
    // A text's scale is the number of digits after its separator, capped at 18: "12,50" reads as
    // 12.50 and is then rescaled when a scale is asked for.
    const int given = point < 0 ? 0 : int(t.size() - point - 1);
    try {
        const Decimal d = Decimal::fromString(t, std::min(given, 18));
        return scale < 0 ? d : d.rescaled(scale);
    } catch (const Exception &) {
        convertError(text(v), "floating point value");
    }
}

bool parseDateText(const QString &raw, QDateTime &out)
{
    const QString t = raw.trimmed();
    // Takes d/M/yy or d/M/yyyy, or yyyy-M-d, optionally followed by a space or T and a time h:m,
    // with optional seconds and up to three fraction digits.
    static const QRegularExpression re(QStringLiteral(
        "^(?:(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})|(\\d{4})-(\\d{1,2})-(\\d{1,2}))"
        "(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    QDate d;
    if (m.capturedLength(1) > 0) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            y += y < 50 ? 2000 : 1900;
        d = QDate(y, m.captured(2).toInt(), m.captured(1).toInt());
    } else {
        d = QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    QTime tm(0, 0);
    if (m.capturedLength(7) > 0)
        tm = QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt(),
                   m.captured(10).leftJustified(3, u'0').toInt());
    // Out-of-range parts, such as 31/02 or 25:00, give an invalid QDate or QTime and fail here.
    if (!d.isValid() || !tm.isValid())
        return false;
    out = QDateTime(d, tm);
    return true;
}

bool parseTimeText(const QString &raw, QTime &out)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?$"));
    const QRegularExpressionMatch m = re.match(raw.trimmed());
    if (!m.hasMatch())
        return false;
    out = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                m.captured(4).leftJustified(3, u'0').toInt());
    return out.isValid();
}

// Days since 30/12/1899 with the time as fraction, as the platform counts.
QDateTime fromNumber(double v)
{
    // The day is truncated toward zero and the fraction's absolute value is the time: -1.25 gives
    // 29/12/1899 06:00.
    const double days = std::trunc(v);
    qint64 ms = qint64(std::llround(std::fabs(v - days) * 86400000.0));
    QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    // Rounding the fraction can reach a whole day, as with 0.9999999999, and that day is carried
    // into the date.
    if (ms >= 86400000) {
        d = d.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime toDateTime(const QVariant &v, const char *what)
{
    const int id = typeId(v);
    if (id == QMetaType::QDateTime)
        return v.toDateTime();
    if (id == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // A bare time is placed on 30/12/1899, day zero of the numeric scale, so it orders like the
    // number it would be.
    if (id == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    if (isIntegerType(id) || isFloatType(id) || isDecimal(v))
        return fromNumber(toDouble(v));
    QDateTime dt;
    // `what` names the target type in the error, for example "date and time".
    if (!parseDateText(text(v), dt))
        convertError(text(v), what);
    return dt;
}

int sign(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compareDecimal(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.scale, b.scale);
    // The scales are aligned by powers of ten in 128 bits, which keeps the products from
    // overflowing: 1.5 (15, scale 1) against 1.50 (150, scale 2) compares 150 with 150, which are
    // equal.
    __int128 x = a.unscaled, y = b.unscaled;
    for (int i = a.scale; i < scale; ++i)
        x *= 10;
    for (int i = b.scale; i < scale; ++i)
        y *= 10;
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

bool IsText(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo || type == ftWideMemo;
}

bool IsNull(const QVariant &value)
{
    if (!value.isValid() || typeId(value) == QMetaType::Nullptr)
        return true;
    return typeId(value) == QMetaType::QString && static_cast<const QString *>(value.constData())->isEmpty();
}

QVariant Canonical(TFieldType type, int size, const QVariant &value)
{
    // Every kind of NULL, including an empty string, comes back as an invalid QVariant.
    if (IsNull(value))
        return QVariant();
    const int id = typeId(value);
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftWideMemo: {
        if (id == QMetaType::QString) {
            const QString &s = *static_cast<const QString *>(value.constData());
            // Only fixed-length string types are cut to `size` when it is positive; memos keep
            // their full length.
            if (size > 0 && (type == ftString || type == ftFixedChar || type == ftWideString) && s.size() > size)
                return s.left(size);
            return value;
        }
        QString s = text(value);
        if (size > 0 && (type == ftString || type == ftFixedChar || type == ftWideString) && s.size() > size)
            s.truncate(size);
        // A value whose text is empty becomes NULL, as an empty string would.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        if (id == QMetaType::Int)
            return value;
        const qint64 n = toInt64(value);
        // Integer fields hold 32 bits, so 3000000000 raises even though it fits a qint64.
        if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
            convertError(text(value), "integer value");
        return int(n);
    }
    case ftLargeint:
        if (id == QMetaType::LongLong)
            return value;
        return qlonglong(toInt64(value));
    case ftFloat: case ftCurrency:
        if (id == QMetaType::Double)
            return value;
        return toDouble(value);
    case ftBCD: case ftFMTBcd:
        // For BCD fields `size` is passed as the decimal scale; a negative one keeps the value's
        // own scale.
        return QVariant::fromValue(toDecimal(value, size));
    case ftDate:
        if (id == QMetaType::QDate)
            return value;
        return toDateTime(value, "date").date();
    case ftTime: {
        if (id == QMetaType::QTime)
            return value;
        // Text is tried first as a time alone, so "14:30" works; otherwise it must read as a
        // date-time, such as "01/02/2020 14:30", and keeps only its time.
        if (id == QMetaType::QString) {
            QTime t;
            if (parseTimeText(value.toString(), t))
                return t;
        }
        return toDateTime(value, "time").time();
    }
    case ftDateTime: case ftTimeStamp:
        if (id == QMetaType::QDateTime)
            return value;
        return toDateTime(value, "date and time");
    case ftBoolean: {
        if (id == QMetaType::Bool)
            return value;
        if (isIntegerType(id) || isFloatType(id) || isDecimal(value))
            return toDouble(value) != 0;
        const QString t = text(value).trimmed();
        if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        // convertError never returns, so control does not fall into the blob case.
        convertError(t, "boolean value");
    }
    case ftBlob: case ftGraphic:
        // An empty byte array is stored as NULL, and any other value is kept as the Latin-1 bytes
        // of its text.
        if (id == QMetaType::QByteArray)
            return value.toByteArray().isEmpty() ? QVariant() : value;
        return text(value).toLatin1();
    case ftUnknown:
        break;
    }
    // ftUnknown and any type not listed keep the value as it came.
    return value;
}

int Compare(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool na = IsNull(a), nb = IsNull(b);
    // A NULL sorts before any value, and two NULLs are equal.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const int ia = typeId(a), ib = typeId(b);
    if (ia == QMetaType::QString && ib == QMetaType::QString) {
        const int c = QString::compare(*static_cast<const QString *>(a.constData()),
                                       *static_cast<const QString *>(b.constData()),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ia == QMetaType::Int && ib == QMetaType::Int)
        return sign(*static_cast<const int *>(a.constData()), *static_cast<const int *>(b.constData()));
    if (isIntegerType(ia) && isIntegerType(ib))
        return sign(a.toLongLong(), b.toLongLong());
    if (isDecimal(a) && isDecimal(b))
        return compareDecimal(a.value<Decimal>(), b.value<Decimal>());
    // An integer against a decimal is compared exactly, by scale, before the double path below.
    if (isDecimal(a) && isIntegerType(ib))
        return compareDecimal(a.value<Decimal>(), Decimal{b.toLongLong(), 0});
    if (isIntegerType(ia) && isDecimal(b))
        return compareDecimal(Decimal{a.toLongLong(), 0}, b.value<Decimal>());
    const bool numA = isIntegerType(ia) || isFloatType(ia) || isDecimal(a);
    const bool numB = isIntegerType(ib) || isFloatType(ib) || isDecimal(b);
    if (numA && numB) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto isDateType = [](int id) {
        return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
    };
    if (isDateType(ia) && isDateType(ib)) {
        if (ia == QMetaType::QDate && ib == QMetaType::QDate)
            return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
        if (ia == QMetaType::QTime && ib == QMetaType::QTime)
            return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
        // A date against a date-time, or either against a time, is compared as an instant: a date
        // is taken at midnight and a time on 30/12/1899.
        const QDateTime x = toDateTime(a, "date"), y = toDateTime(b, "date");
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ia == QMetaType::Bool && ib == QMetaType::Bool)
        return sign(a.toBool(), b.toBool());
    if (ia == QMetaType::QByteArray && ib == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Any other mix is compared as text, so 5 and "5" are equal.
    const int c = QString::compare(text(a), text(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool Same(const QVariant &a, const QVariant &b)
{
    // Case-sensitive: "a" and "A" differ.
    return Compare(a, b, false) == 0;
}

SortKey MakeSortKey(const QVariant &value)
{
    // A default key is the NULL kind.
    SortKey k;
    if (IsNull(value))
        return k;
    constexpr qint64 msPerDay = 86400000;
    switch (typeId(value)) {
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(value.constData());
        k.kind = SortKey::Text;
        // The key points into `value`'s own storage, for text, bytes and Other alike, so it is
        // valid only while that QVariant lives unchanged.
        k.p = s.constData();
        k.n = qint32(s.size());
        k.prefix = 0;
        // Packs the first four UTF-16 units, 16 bits each and highest first, with short strings
        // padded by 0, so comparing prefixes orders as comparing those units.
        for (qsizetype c = 0; c < 4; ++c)
            k.prefix = (k.prefix << 16) | (c < k.n ? s[c].unicode() : 0u);
        return k;
    }
    case QMetaType::Int:
        k.kind = SortKey::Int;
        k.i = *static_cast<const int *>(value.constData());
        return k;
    case QMetaType::LongLong:
        k.kind = SortKey::Int;
        k.i = *static_cast<const qlonglong *>(value.constData());
        return k;
    case QMetaType::Bool:
        k.kind = SortKey::Int;
        k.i = value.toBool() ? 1 : 0;
        return k;
    case QMetaType::Double:
        k.kind = SortKey::Real;
        k.d = value.toDouble();
        return k;
    case QMetaType::QDate:
        k.kind = SortKey::Int;
        // Dates count in milliseconds from their Julian day, so a date equals a date-time at
        // midnight and both order by instant; a time counts only its milliseconds of the day.
        k.i = value.toDate().toJulianDay() * msPerDay;
        return k;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        k.kind = SortKey::Int;
        k.i = dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
        return k;
    }
    case QMetaType::QTime:
        k.kind = SortKey::Int;
        k.i = value.toTime().msecsSinceStartOfDay();
        return k;
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(value.constData());
        k.kind = SortKey::Bytes;
        k.p = b.constData();
        k.n = qint32(b.size());
        return k;
    }
    default:
        break;
    }
    if (isDecimal(value)) {
        const Decimal d = value.value<Decimal>();
        k.kind = SortKey::Dec;
        k.i = d.unscaled;
        // A decimal keeps its unscaled integer and scale, and is compared exactly only against
        // another decimal.
        k.scale = quint8(d.scale);
        return k;
    }
    k.kind = SortKey::Other;
    k.p = &value;
    return k;
}

int CompareKeys(const SortKey &a, const SortKey &b, bool caseInsensitive)
{
    if (a.kind == SortKey::Null || b.kind == SortKey::Null)
        return a.kind == b.kind ? 0 : (a.kind == SortKey::Null ? -1 : 1);
    if (a.kind == SortKey::Text && b.kind == SortKey::Text) {
        // The prefix settles case-sensitive order only, since case-insensitive order cannot be
        // read from raw units; equal prefixes fall through to the full comparison.
        if (!caseInsensitive && a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        const int c = QStringView(static_cast<const QChar *>(a.p), a.n)
                          .compare(QStringView(static_cast<const QChar *>(b.p), b.n),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.kind == SortKey::Int && b.kind == SortKey::Int)
        return sign(a.i, b.i);
    if (a.kind == SortKey::Dec && b.kind == SortKey::Dec) {
        // With equal scales, the unscaled integers order directly, with no alignment needed.
        if (a.scale == b.scale)
            return sign(a.i, b.i);
        return compareDecimal(Decimal{a.i, a.scale}, Decimal{b.i, b.scale});
    }
    if (a.kind == SortKey::Bytes && b.kind == SortKey::Bytes) {
        const int c = QByteArrayView(static_cast<const char *>(a.p), a.n)
                          .compare(QByteArrayView(static_cast<const char *>(b.p), b.n));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    auto number = [](const SortKey &k, double &out) {
        switch (k.kind) {
        case SortKey::Int: out = double(k.i); return true;
        case SortKey::Real: out = k.d; return true;
        case SortKey::Dec: out = Decimal{k.i, k.scale}.toDouble(); return true;
        default: return false;
        }
    };
    double x = 0, y = 0;
    // Any mix of integer, double and decimal keys is compared as doubles.
    if (number(a, x) && number(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    // Mixed kinds that the canonical values never produce: the slow path.
    auto back = [](const SortKey &k) -> QVariant {
        switch (k.kind) {
        case SortKey::Text: return QString(static_cast<const QChar *>(k.p), k.n);
        case SortKey::Bytes: return QByteArray(static_cast<const char *>(k.p), k.n);
        case SortKey::Other: return *static_cast<const QVariant *>(k.p);
        default: return QVariant();
        }
    };
    // Text, Bytes and Other are rebuilt as QVariants and handed to Compare.
    return Compare(back(a), back(b), caseInsensitive);
}

}  // namespace CdsValues
