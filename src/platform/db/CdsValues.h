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

}  // namespace CdsValues
