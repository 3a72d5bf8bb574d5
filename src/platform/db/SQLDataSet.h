#pragma once
// Read-only SQL data sets over a TSQLConnection. Open runs the statement and
// reads every row into memory (the system's data sets are small), or the
// first rows when RowsPerFetch says so; fields are
// typed from the engine's description of the result columns:
//   SMALLINT ftSmallint, INTEGER ftInteger, BIGINT ftLargeint,
//   NUMERIC/DECIMAL ftFMTBcd (Decimal; Size = scale), FLOAT/DOUBLE ftFloat,
//   DATE ftDate, TIME ftTime, TIMESTAMP ftTimeStamp, CHAR ftFixedChar,
//   VARCHAR ftString (Size = characters), BLOB SUB_TYPE TEXT ftMemo,
//   other blobs ftBlob, BOOLEAN ftBoolean.
// A field's Origin is "RELATION.FIELD" when the column comes from a table.

#include "platform/db/DataSet.h"
#include "platform/db/Params.h"
#include "platform/db/SQLConnection.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace FirebirdStatement {
class KeptCursor;
}

enum TSQLCommandType { ctQuery, ctTable, ctStoredProc };

class TSQLDataSet : public TDataSet
{
public:
    TSQLDataSet();
    ~TSQLDataSet() override;

    TSQLConnection *SQLConnection() const { return m_connection; }
    void setSQLConnection(TSQLConnection *connection);

    // Changing the text closes nothing; the parameters are rebuilt from its
    // ":NAME" markers, keeping the values of names that stay.
    QString CommandText() const { return m_commandText; }
    void setCommandText(const QString &text);
    TSQLCommandType CommandType = ctQuery;  // ctTable: CommandText names a table

    // False: the text goes to the engine as written, ":" included (PSQL bodies).
    bool ParamCheck() const { return m_paramCheck; }
    void setParamCheck(bool check);

    TParams &Params() { return m_params; }
    const TParams &Params() const { return m_params; }
    TParam *ParamByName(const QString &name)
    {
        m_params.OwnerName = Name;
        return m_params.ParamByName(name);
    }

    bool Prepared() const { return m_prepared; }
    void setPrepared(bool prepared);  // true checks the statement against the database

    // Rows Open reads (-1: every row). With a limit the statement's cursor
    // stays open after them, for FetchRows, until its last row has been read
    // or the data set closes.
    int RowsPerFetch = -1;
    bool MoreRows() const;
    // Replaces the rows held with the next `count` rows (-1: all) of the
    // cursor Open left open, on the first of them; returns how many came.
    int FetchRows(int count);

    // Runs the statement without reading rows; returns the rows it changed.
    int ExecSQL(bool execDirect = false);
    int RowsAffected() const { return m_rowsAffected; }

    // Result columns of the open data set, in field order.
    const QList<TSQLColumnInfo> &Columns() const { return m_columns; }
    QString FieldRelationName(const TField *field) const;
    QString FieldColumnName(const TField *field) const;

    // Decides a field's Required from its column name and the database's
    // NOT NULL; by default the database's flag. The program installs its
    // rule for key columns here.
    using FieldRequiredRule = std::function<bool(const QString &columnName, bool databaseRequired)>;
    static void SetFieldRequiredRule(FieldRequiredRule rule);

    QVariant GetFieldData(const TField &field) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return int(m_rows.size()); }
    bool CanModify() const override { return false; }

    virtual QString StatementText() const;  // the text as the data set runs it
    void TextChanged();

private:
    TSQLConnection &RequireConnection();
    static void FillPrecisions(TSQLConnection &connection, QList<TSQLColumnInfo> &columns);

    TSQLConnection *m_connection = nullptr;
    QString m_commandText;
    bool m_paramCheck = true;
    bool m_prepared = false;
    int m_rowsAffected = 0;
    TParams m_params;
    QList<TSQLColumnInfo> m_columns;
    std::vector<QVariantList> m_rows;
    std::unique_ptr<FirebirdStatement::KeptCursor> m_cursor;
};

// Lines of SQL text, as a query's SQL property holds them.
class TSQLStrings
{
public:
    QString Text() const { return m_lines.join(u'\n'); }
    void setText(const QString &text);
    void Add(const QString &line);
    void Clear();
    int Count() const { return int(m_lines.size()); }
    const QString &operator[](int i) const { return m_lines.at(i); }

    std::function<void()> OnChange;

private:
    QStringList m_lines;
};

// The query component: the same data set with its text in SQL.
class TSQLQuery : public TSQLDataSet
{
public:
    TSQLQuery();
    TSQLStrings SQL;

protected:
    QString StatementText() const override { return SQL.Text(); }
};

// What the database declares about a table: its key and unique columns,
// indexes and NOT NULL columns (names upper case as stored).
struct TSQLIndexInfo
{
    QString Name;
    QStringList Columns;
    bool Primary = false;
    bool Unique = false;
    bool Descending = false;
};

struct TSQLTableInfo
{
    QString TableName;
    QStringList PrimaryKey;          // columns of the primary key, in key order
    QList<QStringList> UniqueKeys;   // columns of each unique constraint
    QList<TSQLIndexInfo> Indexes;
    QStringList Columns;             // every column, in position order
    QStringList NotNullColumns;
};

// Reads the system tables; a table that does not exist gives an empty Columns.
TSQLTableInfo ReadTableInfo(TSQLConnection &connection, const QString &tableName);
