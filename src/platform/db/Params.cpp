/*
 * Holds statement parameter values as QVariants with a declared field type, converts them on read
 * to the type a caller asks for, and pulls ":NAME" markers out of SQL text. Every setter goes
 * through set, which turns any null variant into an invalid QVariant and marks the parameter
 * bound; setValue first infers DataType when none is declared. The As... readers switch on the
 * stored variant's meta type, parse strings through the FieldText helpers and throw EConvertError
 * when parsing fails. TParams owns its parameters through unique_ptr and finds them by name
 * regardless of case.
 */
#include "platform/db/Params.h"

#include "platform/db/FieldText.h"
#include "platform/os/Exceptions.h"

#include <cmath>

using namespace FieldText;

// ---- TParam ----------------------------------------------------------------

void TParam::set(const QVariant &value, TFieldType type)
{
    // Turning every null form into an invalid QVariant means IsNull and the readers test one
    // state; a NULL still counts as bound.
    m_value = isNullVariant(value) ? QVariant() : value;
    DataType = type;
    m_bound = true;
}

void TParam::setValue(const QVariant &value)
{
    TFieldType type = DataType;
    // The type is inferred only while DataType is ftUnknown. After the first non-null value, later
    // values of another kind keep that first type, and a null value never sets it.
    if (!isNullVariant(value) && DataType == ftUnknown) {
        const int id = value.metaType().id();
        // The 64-bit test comes before isIntegerType, so qlonglong and qulonglong values become
        // ftLargeint whatever that helper also accepts. A variant of no listed kind leaves the
        // type ftUnknown.
        if (id == QMetaType::QString)
            type = ftString;
        else if (id == QMetaType::LongLong || id == QMetaType::ULongLong)
            type = ftLargeint;
        else if (isIntegerType(id))
            type = ftInteger;
        else if (isFloatType(id))
            type = ftFloat;
        else if (isDecimal(value))
            type = ftFMTBcd;
        else if (id == QMetaType::QDate)
            type = ftDate;
        else if (id == QMetaType::QTime)
            type = ftTime;
        else if (id == QMetaType::QDateTime)
            type = ftTimeStamp;
        else if (id == QMetaType::Bool)
            type = ftBoolean;
        else if (id == QMetaType::QByteArray)
            type = ftBlob;
    }
    set(value, type);
}

bool TParam::IsNull() const
{
    return isNullVariant(m_value);
}

QString TParam::AsString() const
{
    if (IsNull())
        return QString();
    const int id = m_value.metaType().id();
    if (id == QMetaType::QString)
        return m_value.toString();
    if (isIntegerType(id))
        return QString::number(m_value.toLongLong());
    if (isFloatType(id))
        return formatFloat(m_value.toDouble());
    if (isDecimal(m_value))
        return formatDecimal(m_value.value<Decimal>());
    if (id == QMetaType::QDate)
        return formatDate(m_value.toDate());
    if (id == QMetaType::QTime)
        return formatTime(m_value.toTime());
    if (id == QMetaType::QDateTime)
        return formatDateTime(m_value.toDateTime());
    // Booleans print as "True" or "False"; byte arrays below are read as Latin-1, one character
    // per byte.
    if (id == QMetaType::Bool)
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::QByteArray)
        return QString::fromLatin1(m_value.toByteArray());
    return m_value.toString();
}

qint64 TParam::AsLargeInt() const
{
    if (IsNull())
        return 0;
    const int id = m_value.metaType().id();
    if (id == QMetaType::QString) {
        qint64 n = 0;
        if (!parseInt64(m_value.toString(), n))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(m_value.toString()));
        return n;
    }
    if (isFloatType(id))
        return qint64(std::nearbyint(m_value.toDouble()));
    if (isDecimal(m_value))
        return m_value.value<Decimal>().rescaled(0).unscaled;
    return m_value.toLongLong();
}

int TParam::AsInteger() const
{
    // Narrows the 64-bit result to int; parse errors and NULL handling are those of AsLargeInt.
    return int(AsLargeInt());
}

double TParam::AsFloat() const
{
    if (IsNull())
        return 0;
    if (m_value.metaType().id() == QMetaType::QString) {
        double d = 0;
        if (!parseDouble(m_value.toString(), d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(m_value.toString()));
        return d;
    }
    if (isDecimal(m_value))
        return m_value.value<Decimal>().toDouble();
    return m_value.toDouble();
}

Decimal TParam::AsBCD() const
{
    if (IsNull())
        return Decimal{};
    if (isDecimal(m_value))
        return m_value.value<Decimal>();
    const int id = m_value.metaType().id();
    if (isIntegerType(id))
        return Decimal{m_value.toLongLong(), 0};
    Decimal d;
    // Values other than decimals, integers and strings reach Decimal by printing their double with
    // formatFloat and parsing it back.
    const QString text = id == QMetaType::QString ? m_value.toString() : formatFloat(m_value.toDouble());
    if (!parseDecimalAuto(text, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return d;
}

QDate TParam::AsDate() const
{
    return AsDateTime().date();
}

QTime TParam::AsTime() const
{
    // A stored QTime is answered here because AsDateTime accepts only date-times, dates and
    // strings and throws for anything else.
    if (m_value.metaType().id() == QMetaType::QTime)
        return m_value.toTime();
    return AsDateTime().time();
}

QDateTime TParam::AsDateTime() const
{
    if (IsNull())
        return QDateTime();
    const int id = m_value.metaType().id();
    if (id == QMetaType::QDateTime)
        return m_value.toDateTime();
    // A date alone becomes that day at midnight, which AsDate strips off again.
    if (id == QMetaType::QDate)
        return QDateTime(m_value.toDate(), QTime(0, 0));
    if (id == QMetaType::QString) {
        QDateTime dt;
        if (!parseDateTime(m_value.toString(), dt))
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(m_value.toString()));
        return dt;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(AsString()));
}

bool TParam::AsBoolean() const
{
    if (IsNull())
        return false;
    if (m_value.metaType().id() == QMetaType::QString) {
        const QString s = m_value.toString();
        // Only the first character counts: "Yes" and "true" give true, while "1", "no" and an
        // empty string give false.
        return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
    }
    return m_value.toBool();
}

QByteArray TParam::AsBlob() const
{
    if (IsNull())
        return QByteArray();
    if (m_value.metaType().id() == QMetaType::QByteArray)
        return m_value.toByteArray();
    // Non-byte values go through AsString and Latin-1, so characters outside Latin-1 don't keep
    // their value.
    return AsString().toLatin1();
}

void TParam::setAsString(const QString &value) { set(value, ftString); }
void TParam::setAsInteger(int value) { set(value, ftInteger); }
void TParam::setAsLargeInt(qint64 value) { set(qlonglong(value), ftLargeint); }
void TParam::setAsFloat(double value) { set(value, ftFloat); }
void TParam::setAsCurrency(double value) { set(value, ftCurrency); }
void TParam::setAsBCD(const Decimal &value) { set(QVariant::fromValue(value), ftFMTBcd); }
// An invalid date, time or date-time is stored as NULL, but the declared type is still set.
void TParam::setAsDate(const QDate &value) { set(value.isValid() ? QVariant(value) : QVariant(), ftDate); }
void TParam::setAsTime(const QTime &value) { set(value.isValid() ? QVariant(value) : QVariant(), ftTime); }
void TParam::setAsDateTime(const QDateTime &value)
{
    set(value.isValid() ? QVariant(value) : QVariant(), ftTimeStamp);
}
void TParam::setAsBoolean(bool value) { set(value, ftBoolean); }
void TParam::setAsBlob(const QByteArray &value) { set(value, ftBlob); }
void TParam::setAsMemo(const QString &value) { set(value, ftMemo); }

// ---- TParams ---------------------------------------------------------------

TParam *TParams::FindParam(const QString &name) const
{
    // A linear, case-insensitive search; if two parameters share a name, the first wins.
    for (const auto &p : m_params)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    if (TParam *p = FindParam(name))
        return p;
    const QString message = QStringLiteral("Parameter '%1' not found").arg(name);
    throw EDatabaseError(OwnerName.isEmpty() ? message : OwnerName + QStringLiteral(": ") + message);
}

TParam *TParams::CreateParam(TFieldType dataType, const QString &name)
{
    // There is no check for an existing name: a duplicate is appended, and FindParam keeps
    // returning the earlier one.
    m_params.push_back(std::make_unique<TParam>(name, dataType));
    return m_params.back().get();
}

void TParams::Assign(const TParams &other)
{
    // Without this guard, the clear below would destroy the very list being copied.
    if (&other == this)
        return;
    m_params.clear();
    for (const auto &p : other.m_params)
        m_params.push_back(std::make_unique<TParam>(*p));
    OwnerName = other.OwnerName;
}

void TParams::AssignValues(const TParams &other)
{
    for (const auto &p : m_params)
        if (const TParam *source = other.FindParam(p->Name))
            *p = *source;
}

// ---- parsing ---------------------------------------------------------------

ParsedSql ParseSqlParams(const QString &sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Letters, digits, "_" and "$" make up a name, so ":1" is a marker named "1" while ": x" stays
    // as text.
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text or identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated quote runs to the end of the text: min keeps the copy inside the
            // string, and i ends past n, which stops the loop.
            out.sql += sql.mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out.sql += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Example: "WHERE A = :id AND B = ':x' OR C = :id" gives the names id and id, and the
            // text "WHERE A = ? AND B = ':x' OR C = ?".
            out.names << sql.mid(i + 1, j - i - 1);
            out.sql += u'?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}
