#pragma once
// Ordered name/value lines of a hit: the query keys of a request and the
// body lines of an event. Names compare without regard to letter case.

#include <QList>
#include <QString>
#include <utility>

class QueryParams
{
public:
    using Line = std::pair<QString, QString>;

    QueryParams() = default;
    QueryParams(std::initializer_list<Line> lines);

    // Replaces the value of the line of that name in place, or appends a
    // line; an empty value removes the line, so it is never sent.
    void Set(const QString &name, const QString &value);
    // Appends a line as it stands, even when the name is already present.
    void Append(const QString &name, const QString &value);
    QString Value(const QString &name) const;
    bool Contains(const QString &name) const;

    const QList<Line> &Lines() const { return FLines; }
    qsizetype Count() const { return FLines.size(); }
    bool IsEmpty() const { return FLines.isEmpty(); }

    bool operator==(const QueryParams &other) const = default;

private:
    qsizetype indexOf(const QString &name) const;

    QList<Line> FLines;
};
