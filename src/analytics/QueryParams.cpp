#include "analytics/QueryParams.h"

QueryParams::QueryParams(std::initializer_list<Line> lines)
    : m_lines(lines)
{
}

qsizetype QueryParams::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void QueryParams::Set(const QString &name, const QString &value)
{
    const qsizetype i = indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
    } else if (i >= 0) {
        m_lines[i].second = value;
    } else {
        m_lines.append({name, value});
    }
}

void QueryParams::Append(const QString &name, const QString &value)
{
    m_lines.append({name, value});
}

QString QueryParams::Value(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? m_lines[i].second : QString();
}

bool QueryParams::Contains(const QString &name) const
{
    return indexOf(name) >= 0;
}
