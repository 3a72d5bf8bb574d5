#pragma once
// The key-column rule of the SQL data set layer. The databases fill their
// "PK_" key columns and the entity column DB themselves, so while the rule is
// in force those columns are never required in field definitions and never
// make an index primary or unique. Started with "design" as the second
// argument the database's own flags are kept, unless the third is "ignorapk".

#include "platform/db/SQLDataSet.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace KeyColumnRule {

// "PK_" as written (upper case), or "DB" once trimmed and upper-cased.
bool IsKeyColumn(const QString &columnName);

// Read from the command line on every call.
bool InForce();

// Required attribute of a field definition built from a query column.
bool FieldRequired(const QString &columnName, bool databaseRequired);

// Primary and unique flags of an index whose (first) column is given.
void IndexFlags(const QString &firstColumnName, bool &primary, bool &unique);

// A table's index definitions as the layer loads them: the database's,
// with the primary and unique flags dropped from indexes on key columns.
TSQLTableInfo ReadIndexDefinitions(TSQLConnection &connection, const QString &tableName);
// The same rule on definitions already read from the database.
TSQLTableInfo IndexDefinitions(TSQLTableInfo info);

// Makes the SQL data sets build their field definitions under the rule;
// the program calls it once at start.
void Install();

// The program's arguments (argv[0] first). Tests replace the source;
// an empty function restores the process's own arguments.
void SetArgumentsSource(std::function<QStringList()> source);
QStringList Arguments();

}  // namespace KeyColumnRule
