#pragma once
// Value rules of the client data set: one canonical QVariant type per field
// type, ordering (NULLs first) and equality.

#include "platform/db/Field.h"

#include <QVariant>

namespace CdsValues {

// Converts `value` to the canonical type of `type`; text longer than `size`
// characters is cut when size > 0 (size < 0 keeps text and decimals as
// given). Empty text becomes NULL. Raises EConvertError with the platform's
// text for a value that does not convert.
QVariant Canonical(TFieldType type, int size, const QVariant &value);

bool IsNull(const QVariant &value);
bool IsText(TFieldType type);

// Three-way comparison of two canonical values; NULL sorts first; text in
// code-unit order, or without regard to case.
int Compare(const QVariant &a, const QVariant &b, bool caseInsensitive);
bool Same(const QVariant &a, const QVariant &b);

// A value unpacked once for sorting many records: it points into the
// value's text, which must outlive it. Orders as Compare does.
struct SortKey
{
    enum Kind : quint8 { Null, Int, Real, Dec, Text, Bytes, Other };
    Kind kind = Null;
    quint8 scale = 0;   // Dec
    qint32 n = 0;       // length of a text or bytes
    union {
        qint64 i = 0;     // Int, Dec (unscaled)
        double d;         // Real
        quint64 prefix;   // Text: first four code units, to compare without touching the text
    };
    const void *p = nullptr;   // Text (QChar), Bytes (char), Other (the QVariant)
};

SortKey MakeSortKey(const QVariant &value);
int CompareKeys(const SortKey &a, const SortKey &b, bool caseInsensitive);

// The common cases without a call: same kind of number, texts that differ
// in their first four code units.
inline int CompareKeysFast(const SortKey &a, const SortKey &b, bool caseInsensitive)
{
    if (a.kind == b.kind) {
        switch (a.kind) {
        case SortKey::Null:
            return 0;
        case SortKey::Int:
            return (a.i > b.i) - (a.i < b.i);
        case SortKey::Real:
            return (a.d > b.d) - (a.d < b.d);
        case SortKey::Dec:
            if (a.scale == b.scale)
                return (a.i > b.i) - (a.i < b.i);
            break;
        case SortKey::Text:
            if (!caseInsensitive && a.prefix != b.prefix)
                return a.prefix < b.prefix ? -1 : 1;
            break;
        default:
            break;
        }
    }
    return CompareKeys(a, b, caseInsensitive);
}

}  // namespace CdsValues
