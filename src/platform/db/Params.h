#pragma once
// Statement parameters (":NAME" markers in SQL text) and their values.

#include "platform/db/Decimal.h"
#include "platform/db/Field.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// One parameter. Values travel as QVariant like field values; an invalid
// QVariant is NULL. The As... setters also fix the parameter's DataType.
class TParam
{
public:
    explicit TParam(const QString &name = QString(), TFieldType dataType = ftUnknown)
        : Name(name), DataType(dataType) {}

    QString Name;
    TFieldType DataType = ftUnknown;

    const QVariant &Value() const { return m_value; }
    void setValue(const QVariant &value);
    bool IsNull() const;
    void Clear() { m_value = QVariant(); m_bound = true; }   // NULL
    // A parameter nobody gave a value (not even NULL) refuses to run:
    // "No value for parameter 'X'".
    bool Bound() const { return m_bound; }

    QString AsString() const;
    void setAsString(const QString &value);
    int AsInteger() const;
    void setAsInteger(int value);
    qint64 AsLargeInt() const;
    void setAsLargeInt(qint64 value);
    double AsFloat() const;
    void setAsFloat(double value);
    double AsCurrency() const { return AsFloat(); }
    void setAsCurrency(double value);
    Decimal AsBCD() const;
    void setAsBCD(const Decimal &value);
    Decimal AsFMTBCD() const { return AsBCD(); }
    void setAsFMTBCD(const Decimal &value) { setAsBCD(value); }
    QDate AsDate() const;
    void setAsDate(const QDate &value);
    QTime AsTime() const;
    void setAsTime(const QTime &value);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime &value);
    bool AsBoolean() const;
    void setAsBoolean(bool value);
    QByteArray AsBlob() const;
    void setAsBlob(const QByteArray &value);
    void setAsMemo(const QString &value);

private:
    void set(const QVariant &value, TFieldType type);
    QVariant m_value;
    bool m_bound = false;
};

// The parameters of a statement, one per distinct name (case-insensitive).
class TParams
{
public:
    TParams() = default;
    TParams(const TParams &other) { Assign(other); }
    TParams &operator=(const TParams &other) { Assign(other); return *this; }

    int Count() const { return int(m_params.size()); }
    TParam *operator[](int i) const { return m_params.at(size_t(i)).get(); }
    TParam *Items(int i) const { return (*this)[i]; }
    TParam *FindParam(const QString &name) const;
    // EDatabaseError "Parameter 'X' not found" (prefixed "<owner>: " when an owner name is set).
    TParam *ParamByName(const QString &name) const;
    TParam *CreateParam(TFieldType dataType, const QString &name);
    void Clear() { m_params.clear(); }
    void Assign(const TParams &other);
    // Keeps the values (and types) of the parameters that both lists name.
    void AssignValues(const TParams &other);

    QString OwnerName;

private:
    std::vector<std::unique_ptr<TParam>> m_params;
};

// SQL text with ":NAME" markers turned into "?" for the engine, and the
// names in order of appearance (a name used twice appears twice). Markers
// inside quotes, quoted identifiers and comments are left alone; "::" is not
// a marker.
struct ParsedSql
{
    QString sql;
    QStringList names;
};
ParsedSql ParseSqlParams(const QString &sql);
