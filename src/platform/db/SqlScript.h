#pragma once
// Runs SQL scripts written for the command-line tool (isql) on a
// connection: statements end with the terminator, ";" until a
// "SET TERM <new> <old>" changes it; terminators inside quotes and comments
// do not count. COMMIT and ROLLBACK lines end the script's transaction.

#include <QList>
#include <QString>

class TSQLConnection;

struct TSqlScriptStatement
{
    QString Text;   // without the terminator and leading comments
    int Line = 0;   // 1-based line of the script where the statement begins
};

// The statements of a script, in order; SET TERM commands are consumed.
// A quote or comment left open at the end raises EDatabaseError.
QList<TSqlScriptStatement> SplitSqlScript(const QString &script);

// Executes a script in transactions of its own and commits at the end.
// A run of definitions (CREATE, ALTER, DROP, ...) and a run of other
// statements never share a transaction: each is committed before the next
// run begins, as the engine needs definitions committed before they are
// used and a table unused before it is dropped. A failure rolls
// back the work since the last commit and raises the engine's error with
// its text prefixed by the script name, the line and the statement's first
// line.
void ExecuteSqlScript(TSQLConnection &connection, const QString &script,
                      const QString &scriptName = QString());

// Reads a UTF-8 script file and executes it (EFOpenError when unreadable).
void ExecuteSqlScriptFile(TSQLConnection &connection, const QString &fileName);
