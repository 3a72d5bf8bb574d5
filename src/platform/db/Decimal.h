#pragma once
// Exact decimal value as NUMERIC/DECIMAL columns hold it: an integer scaled
// by a power of ten. Money read from the database stays exact until the
// program's own code asks for a floating-point value.

#include <QMetaType>
#include <QString>
#include <QtGlobal>

struct Decimal
{
    qint64 unscaled = 0;  // value * 10^scale
    int scale = 0;        // digits after the decimal point (0..18)

    double toDouble() const;
    // Plain text with '.' as separator and exactly `scale` decimals ("-12.50").
    QString toString() const;
    // Parses "-12.5", "12,50", "1e3" is refused; throws EConvertError on bad text.
    static Decimal fromString(const QString &text, int scale);
    // Rounds half away from zero to `scale` decimals.
    static Decimal fromDouble(double value, int scale);
    Decimal rescaled(int newScale) const;  // half away from zero when reducing

    friend bool operator==(const Decimal &a, const Decimal &b);
};

Q_DECLARE_METATYPE(Decimal)
