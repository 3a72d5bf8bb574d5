#pragma once
// The one routine through which the program prints its reports: the
// house settings of preview, text search, PDF and spreadsheet export, then
// the print itself.

#include "platform/report/Report.h"

// Applies the house settings to the report and prints it (preview, print
// dialog or file, as the report's device says). While it prints, the
// controls of the pipeline's data set are disabled when it has records, and
// they are enabled again on every path, an exception included.
void IMPRIME_RELATORIO(TReport &report);
