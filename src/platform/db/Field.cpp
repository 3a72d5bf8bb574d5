/*
 * Converts field values between the types the data layer stores and the types the program asks
 * for, and formats them as text in the platform's Brazilian conventions. Reads go through Value(),
 * which takes the stored variant from the owning data set. The As* getters then pick a conversion
 * by the variant's own type, not by DataType, and throw EConvertError or EDatabaseError when no
 * conversion applies. Writes go the other way: setValue checks the field with the data set,
 * converts with convertValue/convertText to the variant type that DataType stores, writes the
 * result and then notifies the data set. TFields owns the field objects; TFieldDefs holds their
 * plain definitions.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/db/FieldText.h"
#include "platform/db/MaskUtils.h"
#include "platform/os/Exceptions.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace FieldText {

bool isNullVariant(const QVariant &v)
{
    // Both an invalid variant and one holding a nullptr count as NULL, so callers test one helper
    // instead of two forms.
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

bool isDecimal(const QVariant &v)
{
    // Matches only the exact Decimal metatype, so a Decimal is never taken for an integer or a
    // float by the other checks.
    return v.metaType() == QMetaType::fromType<Decimal>();
}

bool isStringType(TFieldType t)
{
    // Memo types count as text here, so convertText passes memo text through unchanged and never
    // turns it into bytes.
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftWideMemo;
}

bool isIntegerField(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc;
}

// Floating-point text as the platform writes it: up to 15 significant
// digits, '.' as separator, no trailing zeros.
QString formatFloat(double v)
{
    // Negative zero also compares equal to 0, so it prints as "0" rather than "-0".
    if (v == 0)
        return QStringLiteral("0");
    // 'g' with 15 significant digits drops the binary noise of sums: 0.30000000000000004 prints as
    // "0.3". Very large or very small values come out with an exponent, e.g. 1e20 as "1e+20".
    QString s = QString::number(v, 'g', 15);
    return s;
}

// Decimal text without trailing zeros ("12.50" -> "12.5", "3.00" -> "3").
QString formatDecimal(const Decimal &d)
{
    QString s = d.toString();
    // Only text that has a point is trimmed, so "100" keeps its zeros. "-3.10" becomes "-3.1" and
    // "5.00" loses the zeros and then the point, giving "5".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

// Fixed patterns, not the system locale, so the text is the same on every machine.
QString formatDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString formatTime(const QTime &t) { return t.toString(QStringLiteral("hh:mm:ss")); }

QString formatDateTime(const QDateTime &dt)
{
    // Midnight shows as the date alone, as the platform's date-time text does.
    if (dt.time() == QTime(0, 0))
        return formatDate(dt.date());
    return formatDate(dt.date()) + u' ' + formatTime(dt.time());
}

bool parseInt64(const QString &text, qint64 &out)
{
    bool ok = false;
    // Whole text only, in base 10, after trimming: " 42 " and "-7" parse, while "1,000" and "12.0"
    // fail.
    out = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// Accepts '.' or ',' as the decimal separator and an exponent.
bool parseDouble(const QString &text, double &out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Text with more than one separator is refused, so a grouped number such as "1.234,5" is never
    // read as a smaller value.
    if (t.count(u',') + t.count(u'.') > 1)
        return false;
    t.replace(u',', u'.');
    // After the comma is swapped for a point, the text needs at least one digit and may carry an
    // exponent. "1,5" gives 1.5, "2e3" gives 2000, and "." alone fails.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    // Values that overflow to infinity are refused as well.
    return ok && std::isfinite(out);
}

// Decimal from text keeping the decimals it carries (up to what fits).
bool parseDecimalAuto(const QString &text, Decimal &out)
{
    const QString t = text.trimmed();
    int point = t.indexOf(u'.');
    if (point < 0)
        point = t.indexOf(u',');
    // The scale is the count of characters after the first separator. "12,50" has its comma at 2
    // in a 5-character text, so scale is 5 - 2 - 1 = 2; "-3" has scale 0. The clamp keeps it
    // within the 0..18 that Decimal holds.
    int scale = point < 0 ? 0 : int(t.size()) - point - 1;
    scale = std::clamp(scale, 0, 18);
    try {
        out = Decimal::fromString(t, scale);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

Decimal decimalFromDouble(double v)
{
    // Shortest round-trip text in fixed notation, so 0.1 becomes "0.1" with scale 1 and not the
    // long binary expansion of the double.
    const QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    Decimal d;
    if (!parseDecimalAuto(t, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(formatFloat(v)));
    return d;
}

bool parseDate(const QString &text, QDate &out)
{
    const QString t = text.trimmed();
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QRegularExpressionMatch m = dmy.match(t);
    if (m.hasMatch()) {
        // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950. Day comes first in
        // this form, then month.
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 50 ? 2000 : 1900;
        // QDate rejects impossible days, such as a 31st in a 30-day month, so isValid() reports
        // them as failures.
        out = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
        return out.isValid();
    }
    // The year-first form is tried only after the day-first form fails, and it accepts '-' alone
    // as its separator.
    m = ymd.match(t);
    if (m.hasMatch()) {
        out = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return out.isValid();
    }
    return false;
}

bool parseTime(const QString &text, QTime &out)
{
    // Hours and minutes are required, while seconds and a fraction of up to three digits are
    // optional; '.' or ',' may start the fraction.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    int ms = 0;
    if (m.capturedLength(4) > 0)
        ms = m.captured(4).leftJustified(3, u'0').toInt();
    out = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms);
    // Out-of-range parts such as minute 75 make an invalid QTime and fail here.
    return out.isValid();
}

bool parseDateTime(const QString &text, QDateTime &out)
{
    const QString t = text.trimmed();
    QDate d;
    QTime tm(0, 0);
    // The first space or 'T' splits the date from the time. Text without one is a date alone, and
    // tm keeps its midnight default.
    const int sep = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (sep < 0) {
        if (!parseDate(t, d))
            return false;
    } else {
        if (!parseDate(t.left(sep), d) || !parseTime(t.mid(sep + 1), tm))
            return false;
    }
    out = QDateTime(d, tm);
    return true;
}

// The platform's date-time number: days since 30/12/1899, time as fraction.
const QDate kEpoch(1899, 12, 30);

double dateTimeToNumber(const QDateTime &dt)
{
    const double days = double(kEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the time fraction is subtracted, so the day before it at 06:00 gives -1 -
    // 0.25 = -1.25. numberToDateTime undoes this by truncating toward zero and taking the absolute
    // fraction.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime numberToDateTime(double v)
{
    const double days = std::trunc(v);
    const double frac = std::fabs(v - days);
    // The fraction is rounded to whole milliseconds. For example 1.9999999999 rounds to a full
    // day, and the branch below carries that into the next date at 00:00.
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    QDate d = kEpoch.addDays(qint64(days));
    if (ms >= 86400000) {
        d = d.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

qint64 roundToInt64(double v)
{
    // The platform rounds to the nearest integer, ties to even.
    return qint64(std::nearbyint(v));
}

// A display format of the platform ("#,##0.00", "0.00;-0.00;zero") with the
// Brazilian separators.
QString formatWithPattern(const QString &pattern, double value)
{
    QStringList sections = pattern.split(u';');
    QString section = sections.value(0);
    bool dropSign = false;
    // A non-empty second section is used for negatives, and the value is then shown without a
    // minus sign, as in "0,00;(0,00)".
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        dropSign = true;
    }
    const int firstDigit = int(section.indexOf(QRegularExpression(QStringLiteral("[0#]"))));
    // A section with no '0' or '#' placeholder is returned as literal text.
    if (firstDigit < 0)
        return section;
    int lastDigit = int(section.lastIndexOf(QRegularExpression(QStringLiteral("[0#]"))));
    const QString prefix = section.left(firstDigit);
    const QString suffix = section.mid(lastDigit + 1);
    // Text before the first placeholder and after the last one is kept as prefix and suffix.
    // Everything between them, separators included, is the number pattern.
    const QString body = section.mid(firstDigit, lastDigit - firstDigit + 1);
    const int point = int(body.indexOf(u'.'));
    const QString intPattern = point < 0 ? body : body.left(point);
    const QString fracPattern = point < 0 ? QString() : body.mid(point + 1);
    const bool thousands = intPattern.contains(u',');
    const int minInt = int(intPattern.count(u'0'));
    const int maxFrac = int(fracPattern.count(u'0') + fracPattern.count(u'#'));
    // Each '0' is a required digit and each '#' an optional one. For "#,##0.00": minInt 1, maxFrac
    // 2, minFrac 2, with thousands grouping on.
    const int minFrac = int(fracPattern.count(u'0'));

    const Decimal d = Decimal::fromDouble(std::fabs(value), std::min(maxFrac, 18));
    // The zero section is chosen by the rounded value, so 0.001 with "0.00;-0.00;zero" gives
    // "zero".
    if (sections.size() > 2 && d.unscaled == 0 && !sections[2].isEmpty())
        return sections[2];
    QString digits = d.toString();
    QString intDigits = digits.section(u'.', 0, 0);
    QString fracDigits = digits.contains(u'.') ? digits.section(u'.', 1) : QString();
    // Trailing zeros are dropped only down to the required decimals. With "#.##", 0.5 gives
    // "0.50", then "5".
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    if (thousands) {
        // Points go in every three digits from the right. Tracing "#,##0.00" with 1234.5:
        // "1234.50" gives "1234" and "50", the point goes in at 1 to give "1.234", and the result
        // is "1.234,50".
        for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
            intDigits.insert(i, u'.');
    }
    QString out = intDigits;
    if (!fracDigits.isEmpty())
        out += u',' + fracDigits;
    // The sign follows the rounded value, so -0.001 with "0.00" shows "0,00" and not "-0,00".
    const bool negative = value < 0 && d.unscaled != 0;
    return (negative && !dropSign ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

} // namespace FieldText

using namespace FieldText;

TField::TField(TDataSet *dataSet, const QString &fieldName, TFieldType dataType, int size)
    : FieldName(fieldName), DataType(dataType), Size(size), m_dataSet(dataSet)
{
}

int TField::Index() const
{
    // Linear search of the data set's list; -1 when the field has no data set.
    return m_dataSet ? m_dataSet->Fields.IndexOf(this) : -1;
}

QVariant TField::Value() const
{
    // A field reads as NULL when there is no data set, when the data set is closed, or when it is
    // browsing an empty set, so callers never reach GetFieldData without a current record.
    if (!m_dataSet || !m_dataSet->Active())
        return {};
    if (m_dataSet->State() == dsBrowse && m_dataSet->IsEmpty())
        return {};
    QVariant v = m_dataSet->GetFieldData(*this);
    // Nullptr-typed variants are turned into an invalid QVariant here, so every getter sees one
    // form of NULL.
    if (isNullVariant(v))
        return {};
    return v;
}

bool TField::IsNull() const
{
    return isNullVariant(Value());
}

void TField::Clear()
{
    setValue(QVariant());
}

// ---- reading -------------------------------------------------------------

namespace {

[[noreturn]] void accessError(const TField &f, const char *typeName)
{
    // The error names the field by its label when one is set, so the message matches what the user
    // sees on screen.
    const QString name = f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel;
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2").arg(name, QLatin1String(typeName)));
}

} // namespace

QString TField::AsString() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return QString();
    // The branch is chosen by the stored variant's type. DataType only narrows a QDateTime to its
    // date or time part below.
    const int id = v.metaType().id();
    if (id == QMetaType::QString)
        return v.toString();
    if (isIntegerType(id))
        return QString::number(v.toLongLong());
    if (isFloatType(id))
        return formatFloat(v.toDouble());
    if (isDecimal(v))
        return formatDecimal(v.value<Decimal>());
    if (id == QMetaType::QDate)
        return formatDate(v.toDate());
    if (id == QMetaType::QTime)
        return formatTime(v.toTime());
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (DataType == ftDate)
            return formatDate(dt.date());
        if (DataType == ftTime)
            return formatTime(dt.time());
        return formatDateTime(dt);
    }
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Bytes map one to one onto Latin-1 characters, so no byte is ever rejected.
    if (id == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return 0;
    const int id = v.metaType().id();
    if (isIntegerType(id))
        return v.toLongLong();
    // Two rounding rules apply here. Doubles round ties to even (2.5 gives 2), while Decimals go
    // through rescaled(0), which rounds half away from zero (2.50 gives 3).
    if (isFloatType(id))
        return roundToInt64(v.toDouble());
    if (isDecimal(v))
        return v.value<Decimal>().rescaled(0).unscaled;
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (id == QMetaType::QString) {
        qint64 n = 0;
        // Text must be a whole integer: "12.0" or "" throws rather than reading as 12 or 0.
        if (!parseInt64(v.toString(), n))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    // Dates, times and bytes end here. The type named in the error depends on whether the field is
    // declared Largeint.
    accessError(*this, DataType == ftLargeint ? "LargeInt" : "Integer");
}

int TField::AsInteger() const
{
    const qint64 n = AsLargeInt();
    // Only a value held as text is checked against the int range here; the other sources reach the
    // cast unchecked.
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) {
        if (Value().metaType().id() == QMetaType::QString)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Value().toString()));
    }
    return int(n);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return 0;
    const int id = v.metaType().id();
    if (isIntegerType(id) || isFloatType(id))
        return v.toDouble();
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    if (id == QMetaType::QString) {
        double d = 0;
        if (!parseDouble(v.toString(), d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    // Dates become the platform's day number with the time as a fraction; a time alone is just
    // that fraction, so 18:00 gives 0.75.
    if (id == QMetaType::QDateTime)
        return dateTimeToNumber(v.toDateTime());
    if (id == QMetaType::QDate)
        return dateTimeToNumber(QDateTime(v.toDate(), QTime(0, 0)));
    if (id == QMetaType::QTime)
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    accessError(*this, "Float");
}

double TField::AsCurrency() const
{
    // Same double as AsFloat; no currency rounding is applied.
    return AsFloat();
}

Decimal TField::AsBCD() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return Decimal{0, (DataType == ftBCD || DataType == ftFMTBcd) ? Size : 0};
    const int id = v.metaType().id();
    if (isDecimal(v))
        return v.value<Decimal>();
    if (isIntegerType(id))
        return Decimal{v.toLongLong(), 0};
    // Doubles go through their shortest text, so the Decimal keeps the digits the double prints
    // as.
    if (isFloatType(id))
        return decimalFromDouble(v.toDouble());
    if (id == QMetaType::QString) {
        Decimal d;
        if (!parseDecimalAuto(v.toString(), d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    if (id == QMetaType::Bool)
        return Decimal{v.toBool() ? 1 : 0, 0};
    accessError(*this, "BCD");
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return QDateTime();
    const int id = v.metaType().id();
    if (id == QMetaType::QDateTime)
        return v.toDateTime();
    if (id == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // A time alone is placed on the epoch day, which matches its number in AsFloat: 0 days plus
    // the fraction.
    if (id == QMetaType::QTime)
        return QDateTime(kEpoch, v.toTime());
    if (id == QMetaType::QString) {
        QDateTime dt;
        if (!parseDateTime(v.toString(), dt))
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        return dt;
    }
    if (isFloatType(id) || isIntegerType(id))
        return numberToDateTime(v.toDouble());
    if (isDecimal(v))
        return numberToDateTime(v.value<Decimal>().toDouble());
    accessError(*this, "DateTime");
}

QDate TField::AsDate() const
{
    const QVariant v = Value();
    // Text goes through the date-time parser, so a date followed by a time is accepted and the
    // time is dropped.
    if (v.metaType().id() == QMetaType::QString) {
        QDateTime dt;
        if (!parseDateTime(v.toString(), dt))
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
        return dt.date();
    }
    // NULL yields an invalid QDate here, since AsDateTime returns an invalid QDateTime.
    return AsDateTime().date();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool)
        return v.toBool();
    if (isIntegerType(id) || isFloatType(id))
        return v.toDouble() != 0;
    if (isDecimal(v))
        return v.value<Decimal>().unscaled != 0;
    if (id == QMetaType::QString) {
        const QString s = v.toString();
        // Only the first character decides: "Yes", "true" and "T" are true, while "1", "N" and ""
        // are false.
        return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
    }
    accessError(*this, "Boolean");
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return QByteArray();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    // Anything other than bytes goes through its AsString text as Latin-1.
    return AsString().toLatin1();
}

QString TField::DisplayText() const
{
    if (IsNull())
        return QString();
    // Numeric formats are applied to the double, so BCD values lose exactness only for display.
    if (!DisplayFormat.isEmpty() && IsNumeric())
        return formatWithPattern(DisplayFormat, AsFloat());
    if (!DisplayFormat.isEmpty() && (DataType == ftDate || DataType == ftDateTime || DataType == ftTimeStamp)) {
        QString f = DisplayFormat;
        // The replacement order matters: months turn into "MM" before "nn" becomes Qt's "mm" for
        // minutes. Swapping the steps would turn the minutes into months too. "dd/mm/yyyy hh:nn"
        // becomes "dd/MM/yyyy hh:mm".
        f.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm"));
        return AsDateTime().toString(f);
    }
    if (DataType == ftFloat || DataType == ftCurrency || DataType == ftBCD || DataType == ftFMTBcd)
        return AsString().replace(u'.', u',');
    if (!EditMask.isEmpty() && (DataType == ftString || DataType == ftFixedChar || DataType == ftWideString)) {
        // A code longer than the mask would get its literals in the wrong places.
        const QString text = AsString();
        return text.size() > MaskSlots(EditMask) ? text : FormatMaskText(EditMask, text);
    }
    return AsString();
}

bool TField::IsBlob() const
{
    // Memo types count as blobs here even though they hold text, which affects setAsBytes.
    return DataType == ftMemo || DataType == ftWideMemo || DataType == ftBlob || DataType == ftGraphic;
}

bool TField::IsNumeric() const
{
    switch (DataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftFloat:
    case ftCurrency: case ftBCD: case ftFMTBcd: case ftAutoInc:
        return true;
    default:
        return false;
    }
}

// ---- writing -------------------------------------------------------------

namespace {

QString displayName(const TField &f)
{
    return f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel;
}

// Text typed by a user or read from a file, converted to the field's type.
// Empty text clears every non-text field.
QVariant convertText(const TField &f, const QString &text)
{
    const TFieldType t = f.DataType;
    // Text fields take the text exactly as given, empty text included, so clearing a text field
    // that way stores "" and not NULL.
    if (isStringType(t))
        return text;
    if (t == ftBlob || t == ftGraphic)
        return text.toLatin1();
    // Empty text means NULL for every non-text, non-blob type, before any parser can reject it.
    if (text.isEmpty())
        return QVariant();
    if (isIntegerField(t) || t == ftLargeint) {
        qint64 n = 0;
        bool ok = parseInt64(text, n);
        // Every integer type except Largeint is checked against the int range, so "3000000000" is
        // refused for an Integer field.
        if (ok && t != ftLargeint && (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()))
            ok = false;
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, displayName(f)));
        return t == ftLargeint ? QVariant(qlonglong(n)) : QVariant(int(n));
    }
    if (t == ftFloat || t == ftCurrency) {
        double d = 0;
        if (!parseDouble(text, d))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, displayName(f)));
        return d;
    }
    if (t == ftBCD || t == ftFMTBcd) {
        try {
            // The text is parsed straight at the field's scale. Decimal::fromString refuses
            // exponents, unlike the float path above.
            return QVariant::fromValue(Decimal::fromString(text, f.Size));
        } catch (const EConvertError &) {
            throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, displayName(f)));
        }
    }
    if (t == ftDate) {
        QDate d;
        if (!parseDate(text, d))
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
        return d;
    }
    if (t == ftTime) {
        QTime tm;
        if (!parseTime(text, tm))
            throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
        return tm;
    }
    if (t == ftDateTime || t == ftTimeStamp) {
        QDateTime dt;
        if (!parseDateTime(text, dt))
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return dt;
    }
    if (t == ftBoolean) {
        const QString trueText = QStringLiteral("True"), falseText = QStringLiteral("False");
        // Any leading part of the words matches, ignoring case: "f", "Fal" and "FALSE" give false,
        // while "t" and "tr" give true. Empty text would match both words, but it has already
        // become NULL above.
        if (falseText.startsWith(text, Qt::CaseInsensitive))
            return false;
        if (trueText.startsWith(text, Qt::CaseInsensitive))
            return true;
        throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, displayName(f)));
    }
    // Types with no text rule keep the text as it is.
    return text;
}

// A value of any type, converted to the field's type.
QVariant convertValue(const TField &f, const QVariant &v)
{
    if (isNullVariant(v))
        return QVariant();
    const int id = v.metaType().id();
    // Strings always go through convertText, so a string passed to setValue behaves exactly like
    // text typed into the field.
    if (id == QMetaType::QString)
        return convertText(f, v.toString());
    const TFieldType t = f.DataType;
    const bool integral = isIntegerType(id);
    const bool floating = isFloatType(id);
    const bool decimal = isDecimal(v);
    const bool boolean = id == QMetaType::Bool;

    if (isStringType(t)) {
        if (integral)
            return QString::number(v.toLongLong());
        if (floating)
            return formatFloat(v.toDouble());
        if (decimal)
            return formatDecimal(v.value<Decimal>());
        if (id == QMetaType::QDate)
            return formatDate(v.toDate());
        if (id == QMetaType::QTime)
            return formatTime(v.toTime());
        if (id == QMetaType::QDateTime)
            return formatDateTime(v.toDateTime());
        if (boolean)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (id == QMetaType::QByteArray)
            return QString::fromLatin1(v.toByteArray());
        accessError(f, "String");
    }
    if (isIntegerField(t) || t == ftLargeint) {
        qint64 n = 0;
        if (integral)
            n = v.toLongLong();
        else if (floating) {
            // Infinity and NaN have no integer value, so they are refused before rounding.
            if (!std::isfinite(v.toDouble()))
                accessError(f, "Integer");
            n = roundToInt64(v.toDouble());
        } else if (decimal)
            n = v.value<Decimal>().rescaled(0).unscaled;
        else if (boolean)
            n = v.toBool() ? 1 : 0;
        else
            accessError(f, "Integer");
        if (t == ftLargeint)
            return qlonglong(n);
        // Values for non-Largeint integer types must fit an int: 3000000000 stored through
        // setAsLargeInt into an Integer field throws.
        if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
            throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(n).arg(displayName(f)));
        return int(n);
    }
    if (t == ftFloat || t == ftCurrency) {
        if (integral || floating)
            return v.toDouble();
        if (decimal)
            return v.value<Decimal>().toDouble();
        if (boolean)
            return v.toBool() ? 1.0 : 0.0;
        if (id == QMetaType::QDateTime)
            return dateTimeToNumber(v.toDateTime());
        if (id == QMetaType::QDate)
            return dateTimeToNumber(QDateTime(v.toDate(), QTime(0, 0)));
        accessError(f, "Float");
    }
    if (t == ftBCD || t == ftFMTBcd) {
        if (decimal)
            return QVariant::fromValue(v.value<Decimal>().rescaled(f.Size));
        // Integers and booleans are scaled to the field's decimals, so 7 stored in a field with
        // Size 2 becomes unscaled 700 at scale 2.
        if (integral)
            return QVariant::fromValue(Decimal{v.toLongLong(), 0}.rescaled(f.Size));
        if (floating)
            return QVariant::fromValue(Decimal::fromDouble(v.toDouble(), f.Size));
        if (boolean)
            return QVariant::fromValue(Decimal{v.toBool() ? 1 : 0, 0}.rescaled(f.Size));
        accessError(f, "BCD");
    }
    if (t == ftDate) {
        if (id == QMetaType::QDate)
            return v.toDate();
        if (id == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (floating || integral)
            return numberToDateTime(v.toDouble()).date();
        accessError(f, "Date");
    }
    if (t == ftTime) {
        if (id == QMetaType::QTime)
            return v.toTime();
        if (id == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (floating || integral)
            return numberToDateTime(v.toDouble()).time();
        accessError(f, "Time");
    }
    if (t == ftDateTime || t == ftTimeStamp) {
        if (id == QMetaType::QDateTime)
            return v.toDateTime();
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (floating || integral)
            return numberToDateTime(v.toDouble());
        accessError(f, "DateTime");
    }
    if (t == ftBoolean) {
        if (boolean)
            return v.toBool();
        if (integral || floating)
            return v.toDouble() != 0;
        accessError(f, "Boolean");
    }
    if (t == ftBlob || t == ftGraphic) {
        if (id == QMetaType::QByteArray)
            return v.toByteArray();
        accessError(f, "Bytes");
    }
    // Types with no conversion store the value unchanged.
    return v;
}

} // namespace

void TField::setValue(const QVariant &value)
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(displayName(*this)));
    // Conversion runs only after the data set accepts the write, and any conversion error is
    // thrown before SetFieldData. A rejected value therefore leaves the stored data untouched, and
    // FieldChanged fires only after a store.
    m_dataSet->CheckFieldWritable(*this);
    const QVariant converted = convertValue(*this, value);
    m_dataSet->SetFieldData(*this, converted);
    m_dataSet->FieldChanged(*this);
}

void TField::setAsString(const QString &value) { setValue(QVariant(value)); }
void TField::setAsInteger(int value) { setValue(QVariant(value)); }
void TField::setAsLargeInt(qint64 value) { setValue(QVariant(qlonglong(value))); }
void TField::setAsFloat(double value) { setValue(QVariant(value)); }
void TField::setAsCurrency(double value) { setValue(QVariant(value)); }
void TField::setAsBCD(const Decimal &value) { setValue(QVariant::fromValue(value)); }
void TField::setAsDateTime(const QDateTime &value)
{
    // An invalid date-time or date becomes NULL instead of reaching the converter.
    setValue(value.isValid() ? QVariant(value) : QVariant());
}
void TField::setAsDate(const QDate &value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}
void TField::setAsBoolean(bool value) { setValue(QVariant(value)); }
void TField::setAsBytes(const QByteArray &value)
{
    // Blob and unknown fields keep the raw bytes. Every other type receives them as Latin-1 text,
    // which convertText then parses by the field's type.
    if (IsBlob() || DataType == ftUnknown)
        setValue(QVariant(value));
    else
        setValue(QVariant(QString::fromLatin1(value)));
}

// ---- collections ---------------------------------------------------------

TField *TFields::FindField(const QString &name) const
{
    // Returns the first field whose name matches, ignoring case, so with duplicate names the
    // earlier field wins.
    for (const auto &f : m_fields)
        if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TFields::Add(std::unique_ptr<TField> field)
{
    // The list takes ownership. The returned pointer stays valid until Clear() destroys the field,
    // since growing the vector moves only the unique_ptr and not the field.
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

int TFields::IndexOf(const TField *field) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].get() == field)
            return int(i);
    return -1;
}

void TFieldDefs::Add(const QString &name, TFieldType dataType, int size, bool required)
{
    TFieldDef def;
    def.Name = name;
    def.DataType = dataType;
    def.Size = size;
    // Precision keeps its default of 0. Duplicate names are stored as given.
    def.Required = required;
    m_defs.append(def);
}

int TFieldDefs::IndexOf(const QString &name) const
{
    // First match ignoring case, as in TFields::FindField.
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
