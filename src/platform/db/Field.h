#pragma once
// Fields and field definitions shared by every data set of the layer (SQL
// data sets and client data sets). Names follow the platform the program's
// code was written against, so its algorithms read line by line.

#include "platform/db/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TDataSet;

enum TFieldType {
    ftUnknown, ftString, ftFixedChar, ftWideString, ftSmallint, ftInteger, ftWord, ftLargeint,
    ftBoolean, ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftDate, ftTime, ftDateTime, ftTimeStamp,
    ftMemo, ftWideMemo, ftBlob, ftGraphic, ftAutoInc
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// Provider flags of a field: which statements of an apply it takes part in.
enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = int;
constexpr TProviderFlags DefaultProviderFlags = pfInUpdate | pfInWhere;

// Values travel as QVariant: an invalid QVariant is NULL; strings QString;
// small/integer int; largeint qlonglong; float/currency double; BCD Decimal;
// date QDate; time QTime; date-time QDateTime; boolean bool; memo QString;
// blob QByteArray.
class TField
{
public:
    TField(TDataSet *dataSet, const QString &fieldName, TFieldType dataType, int size = 0);
    virtual ~TField() = default;

    // Properties (public as on the platform).
    QString FieldName;
    TFieldType DataType;
    int Size = 0;          // characters for strings, decimals (scale) for BCD
    int Precision = 0;     // total digits for BCD
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    TFieldKind FieldKind = fkData;
    TProviderFlags ProviderFlags = DefaultProviderFlags;
    QString DisplayLabel;  // empty: FieldName
    int DisplayWidth = 0;
    QString Origin;        // "TABLE.COLUMN" when known
    QString DisplayFormat;
    QString EditMask;      // texts: shown laid out through it ("0000.00.0.0"), stored as they are
    Qt::Alignment Alignment;  // how it is shown; none set: amounts to the right, the rest to the left

    TDataSet *DataSet() const { return m_dataSet; }
    int Index() const;     // position in DataSet()->Fields

    QVariant Value() const;                  // NULL is an invalid QVariant
    void setValue(const QVariant &value);    // converts to DataType; EConvertError on bad text
    bool IsNull() const;
    void Clear();                            // sets NULL

    QString AsString() const;                // NULL -> ""; numbers with '.'; dates dd/mm/yyyy
    void setAsString(const QString &value);
    int AsInteger() const;                   // NULL -> 0
    void setAsInteger(int value);
    qint64 AsLargeInt() const;
    void setAsLargeInt(qint64 value);
    double AsFloat() const;                  // NULL -> 0
    void setAsFloat(double value);
    double AsCurrency() const;
    void setAsCurrency(double value);
    Decimal AsBCD() const;
    void setAsBCD(const Decimal &value);
    QDateTime AsDateTime() const;            // NULL -> invalid
    void setAsDateTime(const QDateTime &value);
    QDate AsDate() const;
    void setAsDate(const QDate &value);
    bool AsBoolean() const;
    void setAsBoolean(bool value);
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray &value);
    QString DisplayText() const;

    bool IsBlob() const;
    bool IsNumeric() const;

private:
    TDataSet *m_dataSet;
};

// Ordered list of a data set's fields.
class TFields
{
public:
    int Count() const { return int(m_fields.size()); }
    TField *operator[](int i) const { return m_fields.at(size_t(i)).get(); }
    TField *FindField(const QString &name) const;   // case-insensitive; nullptr when absent
    TField *Add(std::unique_ptr<TField> field);
    void Clear() { m_fields.clear(); }
    int IndexOf(const TField *field) const;

private:
    std::vector<std::unique_ptr<TField>> m_fields;
};

struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
};

class TFieldDefs
{
public:
    void Add(const QString &name, TFieldType dataType, int size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    TFieldDef &operator[](int i) { return m_defs[i]; }
    const TFieldDef &operator[](int i) const { return m_defs[i]; }
    int IndexOf(const QString &name) const;  // case-insensitive; -1 when absent
    QList<TFieldDef> &Items() { return m_defs; }
    const QList<TFieldDef> &Items() const { return m_defs; }

private:
    QList<TFieldDef> m_defs;
};
