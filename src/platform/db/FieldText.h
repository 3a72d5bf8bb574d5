#pragma once
// Text forms of field and parameter values shared inside the data layer:
// '.' for decimals, dd/mm/yyyy dates, the platform's conversion rules.

#include "platform/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace FieldText {

bool isNullVariant(const QVariant &v);
bool isDecimal(const QVariant &v);

inline bool isIntegerType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

inline bool isFloatType(int metaTypeId)
{
    return metaTypeId == QMetaType::Double || metaTypeId == QMetaType::Float;
}

QString formatFloat(double v);
QString formatDecimal(const Decimal &d);   // without trailing zeros
QString formatDate(const QDate &d);
QString formatTime(const QTime &t);
QString formatDateTime(const QDateTime &dt);  // date alone at midnight

bool parseInt64(const QString &text, qint64 &out);
bool parseDouble(const QString &text, double &out);     // '.' or ','
bool parseDecimalAuto(const QString &text, Decimal &out);
bool parseDate(const QString &text, QDate &out);        // d/m/y, d.m.y, yyyy-mm-dd
bool parseTime(const QString &text, QTime &out);
bool parseDateTime(const QString &text, QDateTime &out);

}  // namespace FieldText
