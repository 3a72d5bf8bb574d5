/*
 * Every lookup is a linear, case-insensitive scan that stops at the first match, so Set keeps a
 * name unique only among the lines it added itself; Append and the list constructor may leave
 * duplicates behind that first match.
 */
#include "analytics/QueryParams.h"

QueryParams::QueryParams(std::initializer_list<Line> lines)
    : FLines(lines)
{
}

qsizetype QueryParams::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        if (FLines[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void QueryParams::Set(const QString &name, const QString &value)
{
    const qsizetype i = indexOf(name);
    // Example: with "en"="x" present, Set("EN", "") removes that line, while Set("En", "y") keeps
    // the name spelled "en" and gives it "y".
    if (value.isEmpty()) {
        if (i >= 0)
            FLines.removeAt(i);
    } else if (i >= 0) {
        FLines[i].second = value;
    } else {
        FLines.append({name, value});
    }
}

void QueryParams::Append(const QString &name, const QString &value)
{
    FLines.append({name, value});
}

QString QueryParams::Value(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? FLines[i].second : QString();
}

bool QueryParams::Contains(const QString &name) const
{
    return indexOf(name) >= 0;
}
