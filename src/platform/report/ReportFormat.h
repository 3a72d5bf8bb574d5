#pragma once
// Display formats of report fields: number patterns such as "#,0.00;-#,0.00"
// written in the Brazilian form (thousands ".", decimals ","), and text masks
// such as "0000.00.0.0" that lay a stored code out with its literals.

#include "platform/db/MaskUtils.h"

#include <QString>

// The value through a number pattern of up to three sections separated by
// ";" (positive; negative; zero). In a section "0" is a required digit, "#"
// an optional one, "," anywhere before the decimal point asks for thousands
// groups and "." places the decimal point; any other character is literal.
// A negative section is written as given (its own "-" included); without one
// the positive section is used with a leading "-". The value is rounded half
// away from zero to the decimals of the section. An empty pattern gives the
// shortest Brazilian form of the value.
QString FormatFloatBR(const QString &pattern, double value);

// The value as FormatFloatBR shows it through the pattern, as a number:
// rounded the same way to the decimals of the section that applies
// (722027.9302000001 through "#,0.00" gives 722027.93). An empty pattern
// leaves the value as it is.
double RoundAsFormatted(const QString &pattern, double value);
