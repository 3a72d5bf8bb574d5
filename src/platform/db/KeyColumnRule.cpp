/*
 * Decides from the program's command line whether key columns (a "PK_" prefix, or DB) lose their
 * required flag and their primary and unique index flags, and applies that decision to field and
 * index definitions. InForce reads the arguments on every call through Arguments, which uses the
 * replaceable source if one is set and the process's own arguments otherwise. Install hands
 * FieldRequired to TSQLDataSet, and IndexDefinitions rewrites a table's indexes and rebuilds its
 * primary and unique key lists from the adjusted flags.
 */
#include "platform/db/KeyColumnRule.h"

#include <QCoreApplication>
#include <QFile>

namespace KeyColumnRule {

namespace {

std::function<QStringList()> &argumentsSource()
{
    // A function-local static exists on first use, whatever order statics start in, and stays
    // empty until SetArgumentsSource stores a function.
    static std::function<QStringList()> source;
    return source;
}

QStringList processArguments()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    // Before the application object exists: the kernel's copy.
    QFile f(QStringLiteral("/proc/self/cmdline"));
    QStringList out;
    if (f.open(QIODevice::ReadOnly)) {
        // The kernel ends every argument with a NUL, which leaves an empty last element that is
        // dropped below. An unreadable file gives an empty list.
        const QList<QByteArray> parts = f.readAll().split('\0');
        for (const QByteArray &p : parts)
            out.append(QString::fromLocal8Bit(p));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
    }
    return out;
}

}  // namespace

void SetArgumentsSource(std::function<QStringList()> source)
{
    argumentsSource() = std::move(source);
}

QStringList Arguments()
{
    const auto &source = argumentsSource();
    return source ? source() : processArguments();
}

bool IsKeyColumn(const QString &columnName)
{
    return columnName.startsWith(QLatin1String("PK_"), Qt::CaseSensitive)
           || columnName.trimmed().toUpper() == QLatin1String("DB");
}

bool InForce()
{
    const QStringList args = Arguments();
    // Index 2 is the second argument after argv[0]. A missing argument reads as empty and keeps
    // the rule in force, as does "x design ignorapk"; "x design" lifts it.
    if (args.value(2) != QLatin1String("design"))
        return true;
    return args.value(3) == QLatin1String("ignorapk");
}

bool FieldRequired(const QString &columnName, bool databaseRequired)
{
    if (!databaseRequired)
        return false;
    return !(IsKeyColumn(columnName) && InForce());
}

void IndexFlags(const QString &firstColumnName, bool &primary, bool &unique)
{
    // Only clears flags, so an index led by any other column keeps the database's flags.
    if (IsKeyColumn(firstColumnName) && InForce()) {
        primary = false;
        unique = false;
    }
}

TSQLTableInfo ReadIndexDefinitions(TSQLConnection &connection, const QString &tableName)
{
    return IndexDefinitions(ReadTableInfo(connection, tableName));
}

TSQLTableInfo IndexDefinitions(TSQLTableInfo info)
{
    info.PrimaryKey.clear();
    info.UniqueKeys.clear();
    for (TSQLIndexInfo &index : info.Indexes) {
        // A compound index goes by the column it is first created on.
        IndexFlags(index.Columns.value(0), index.Primary, index.Unique);
        if (index.Primary)
            info.PrimaryKey = index.Columns;
        else if (index.Unique)
            info.UniqueKeys << index.Columns;
    }
    return info;
}

void Install()
{
    TSQLDataSet::SetFieldRequiredRule(&FieldRequired);
}

}  // namespace KeyColumnRule
