/*
 * Runs the statements of the SQL data sets and turns their result descriptions into fields. Open,
 * ExecSQL and setPrepared all reach the engine through FirebirdStatement. When ParamCheck is on,
 * runText first rewrites ":NAME" markers and collects their values from Params. InternalOpen holds
 * every row, or only the first RowsPerFetch rows with the cursor kept for FetchRows. It fills
 * NUMERIC/DECIMAL precisions from a per-connection cache and builds FieldDefs and Fields in column
 * order, so column and field indexes match. ReadTableInfo reads a table's columns, keys and
 * indexes from the system tables.
 */
#include "platform/db/SQLDataSet.h"

#include "platform/db/FirebirdSession.h"
#include "platform/os/Exceptions.h"

namespace {

// Process-wide rule shared by every data set; while it is empty, a field's Required is the
// database's NOT NULL flag.
TSQLDataSet::FieldRequiredRule &requiredRule()
{
    static TSQLDataSet::FieldRequiredRule rule;
    return rule;
}

// The text as written, or with its ":NAME" markers bound to the parameters.
// With `kept`, a query reads `firstRows` rows and keeps its cursor there.
FirebirdStatement::Result runText(TSQLConnection &connection, const QString &text, bool paramCheck,
                                  const TParams &params, const QString &owner, FirebirdStatement::Mode mode,
                                  FirebirdStatement::KeptCursor *kept = nullptr, int firstRows = -1)
{
    QString sql = text;
    QVariantList args;
    // The parsed text replaces the original, and the arguments are looked up in params by the
    // names ParseSqlParams found.
    if (paramCheck) {
        const ParsedSql parsed = ParseSqlParams(text);
        args = FirebirdStatement::ArgumentsFor(parsed.names, &params, owner);
        sql = parsed.sql;
    }
    // A kept cursor always runs as a query reading firstRows rows, so `mode` is not used on this
    // path.
    if (kept)
        return FirebirdStatement::RunKeepingCursor(connection, sql, args, firstRows, *kept);
    return FirebirdStatement::Run(connection, sql, args, mode);
}

} // namespace

void TSQLDataSet::SetFieldRequiredRule(FieldRequiredRule rule)
{
    requiredRule() = std::move(rule);
}

TSQLDataSet::TSQLDataSet() = default;

TSQLDataSet::~TSQLDataSet()
{
    // Close may throw, but a destructor must not, so the error is dropped here and unregistering
    // still happens.
    try {
        Close();
    } catch (...) {
    }
    if (m_connection)
        m_connection->UnregisterDataSet(this);
}

void TSQLDataSet::setSQLConnection(TSQLConnection *connection)
{
    // Setting the same connection again returns here and leaves an open data set open.
    if (connection == m_connection)
        return;
    // Closing first means no rows or cursor of the old connection remain once the data set points
    // at the new one.
    Close();
    if (m_connection)
        m_connection->UnregisterDataSet(this);
    m_connection = connection;
    if (m_connection)
        m_connection->RegisterDataSet(this);
    // A prepared state was checked against the old connection, so it no longer holds.
    m_prepared = false;
}

void TSQLDataSet::setCommandText(const QString &text)
{
    m_commandText = text;
    TextChanged();
}

void TSQLDataSet::setParamCheck(bool check)
{
    m_paramCheck = check;
    TextChanged();
}

QString TSQLDataSet::StatementText() const
{
    // For example, a CommandText of " CLIENTES " runs as "select * from CLIENTES".
    if (CommandType == ctTable)
        return QStringLiteral("select * from ") + m_commandText.trimmed();
    return m_commandText;
}

void TSQLDataSet::TextChanged()
{
    // Any text change invalidates the earlier statement check.
    m_prepared = false;
    TParams fresh;
    fresh.OwnerName = Name;
    if (m_paramCheck) {
        // A marker that appears twice, as in ":A or :A", gives a single parameter A.
        for (const QString &name : ParseSqlParams(StatementText()).names)
            if (!fresh.FindParam(name))
                fresh.CreateParam(ftUnknown, name);
    }
    // Values carry over only for names that are still present, so after a change from ":A, :C" to
    // ":A, :B", A keeps its value, B is new and C is gone.
    fresh.AssignValues(m_params);
    m_params = fresh;
}

TSQLConnection &TSQLDataSet::RequireConnection()
{
    if (!m_connection)
        DatabaseError(QStringLiteral("SQLConnection property required for this operation"));
    return *m_connection;
}

void TSQLDataSet::setPrepared(bool prepared)
{
    // Unpreparing only clears the flag; nothing is sent to the engine.
    if (!prepared) {
        m_prepared = false;
        return;
    }
    if (m_prepared)
        return;
    TSQLConnection &connection = RequireConnection();
    const QString text = StatementText();
    const QString sql = m_paramCheck ? ParseSqlParams(text).sql : text;
    // Describe mode with no arguments checks that the statement compiles without running it.
    FirebirdStatement::Run(connection, sql, {}, FirebirdStatement::Mode::Describe);
    m_prepared = true;
}

int TSQLDataSet::ExecSQL(bool)
{
    TSQLConnection &connection = RequireConnection();
    m_params.OwnerName = Name;
    // The affected count comes from the engine and is stored for RowsAffected.
    m_rowsAffected = int(runText(connection, StatementText(), m_paramCheck, m_params, Name,
                                 FirebirdStatement::Mode::Execute).affected);
    return m_rowsAffected;
}

void TSQLDataSet::InternalOpen()
{
    TSQLConnection &connection = RequireConnection();
    m_params.OwnerName = Name;
    // Only a positive RowsPerFetch gets a kept cursor; runText then reads that many rows and
    // leaves the cursor open for FetchRows.
    if (RowsPerFetch > 0)
        m_cursor = std::make_unique<FirebirdStatement::KeptCursor>();
    FirebirdStatement::Result result = runText(connection, StatementText(), m_paramCheck, m_params, Name,
                                               FirebirdStatement::Mode::Query, m_cursor.get(), RowsPerFetch);
    // A successful open also counts as a successful prepare.
    m_prepared = true;
    // The precisions are fixed before m_columns is copied, so the fields and Columns() both show
    // the declared digits.
    FillPrecisions(connection, result.columns);
    m_columns = result.columns;
    m_rows = std::move(result.rows);
    m_rowsAffected = 0;

    FieldDefs.Clear();
    Fields.Clear();
    for (const TSQLColumnInfo &c : std::as_const(m_columns)) {
        // Two columns of one name (A.X, B.X) become X and X_1.
        QString name = c.Name;
        // Three columns named X become X, X_1 and X_2, because each candidate name is tried until
        // Fields lacks it.
        for (int n = 1; Fields.FindField(name); ++n)
            name = c.Name + QStringLiteral("_%1").arg(n);
        const QString column = c.FieldName.isEmpty() ? c.Name : c.FieldName;
        // An expression column has no relation, so it is never required by the database.
        const bool databaseRequired = !c.Nullable && !c.RelationName.isEmpty();
        // The rule gets the table column's name, or the alias when the column is an expression.
        const bool required = requiredRule() ? requiredRule()(column, databaseRequired) : databaseRequired;
        FieldDefs.Add(name, c.DataType, c.Size, required);
        FieldDefs[FieldDefs.Count() - 1].Precision = c.Precision;
        auto field = std::make_unique<TField>(this, name, c.DataType, c.Size);
        field->Precision = c.Precision;
        field->Required = required;
        if (!c.RelationName.isEmpty() && !c.FieldName.isEmpty())
            field->Origin = c.RelationName + u'.' + c.FieldName;
        Fields.Add(std::move(field));
    }
}

// The engine describes NUMERIC/DECIMAL by storage; the declared digits come
// from the system tables, once per column and connection.
void TSQLDataSet::FillPrecisions(TSQLConnection &connection, QList<TSQLColumnInfo> &columns)
{
    // The cache lives in the connection's session, keyed "RELATION.FIELD", so each connection
    // queries each relation at most once.
    TSQLConnection::Session &session = connection.session();
    QStringList missing;
    for (const TSQLColumnInfo &c : std::as_const(columns)) {
        if (c.DataType != ftFMTBcd || c.RelationName.isEmpty() || c.FieldName.isEmpty())
            continue;
        const QString key = c.RelationName + u'.' + c.FieldName;
        // Relations are gathered without duplicates, giving one system-table query per relation
        // however many of its columns appear.
        if (!session.precisions.contains(key) && !missing.contains(c.RelationName))
            missing << c.RelationName;
    }
    for (const QString &relation : std::as_const(missing)) {
        const auto rows = FirebirdStatement::Run(connection,
            QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$FIELD_PRECISION IS NOT NULL"),
            {relation}, FirebirdStatement::Mode::Query).rows;
        for (const QVariantList &row : rows)
            session.precisions.insert(relation + u'.' + row[0].toString(), row[1].toInt());
        // Columns without a declared precision keep the storage's digits.
        for (const TSQLColumnInfo &c : std::as_const(columns))
            if (c.RelationName == relation && c.DataType == ftFMTBcd)
                session.precisions.insert(c.RelationName + u'.' + c.FieldName,
                                          session.precisions.value(c.RelationName + u'.' + c.FieldName, c.Precision));
    }
    // Columns of expressions keep the precision the engine reported.
    for (TSQLColumnInfo &c : columns) {
        if (c.DataType == ftFMTBcd && !c.RelationName.isEmpty())
            c.Precision = session.precisions.value(c.RelationName + u'.' + c.FieldName, c.Precision);
    }
}

bool TSQLDataSet::MoreRows() const
{
    // True only while a kept cursor from Open still has rows left.
    return m_cursor && m_cursor->IsOpen();
}

int TSQLDataSet::FetchRows(int count)
{
    CheckActive();
    // Without a kept cursor the held rows are emptied; the position moves to the first new row, or
    // to -1 when none came.
    m_rows = m_cursor ? m_cursor->Fetch(count) : std::vector<QVariantList>();
    Resync(m_rows.empty() ? -1 : 0);
    return int(m_rows.size());
}

void TSQLDataSet::InternalClose()
{
    m_cursor.reset();   // the tables it read are free again
    m_rows.clear();
    // clear() keeps the capacity, so the memory of a large result is released here.
    m_rows.shrink_to_fit();
    m_columns.clear();
    Fields.Clear();
    FieldDefs.Clear();
}

QVariant TSQLDataSet::GetFieldData(const TField &field) const
{
    const int pos = Position();
    // Outside the held rows, for example on an empty result or after FetchRows returned nothing,
    // the field reads as null.
    if (pos < 0 || pos >= int(m_rows.size()))
        return QVariant();
    const int index = field.Index();
    const QVariantList &row = m_rows[size_t(pos)];
    return index >= 0 && index < row.size() ? row[index] : QVariant();
}

QString TSQLDataSet::FieldRelationName(const TField *field) const
{
    // This relies on InternalOpen adding one field per column in column order.
    const int index = field ? Fields.IndexOf(field) : -1;
    return index >= 0 && index < m_columns.size() ? m_columns[index].RelationName : QString();
}

QString TSQLDataSet::FieldColumnName(const TField *field) const
{
    const int index = field ? Fields.IndexOf(field) : -1;
    return index >= 0 && index < m_columns.size() ? m_columns[index].FieldName : QString();
}

// ---- query -------------------------------------------------------------------

void TSQLStrings::setText(const QString &text)
{
    QString normalized = text;
    // Text "a\r\nb" becomes the two lines "a" and "b"; empty text becomes no lines at all rather
    // than one empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = normalized.isEmpty() ? QStringList() : normalized.split(u'\n');
    if (OnChange)
        OnChange();
}

void TSQLStrings::Add(const QString &line)
{
    m_lines << line;
    if (OnChange)
        OnChange();
}

void TSQLStrings::Clear()
{
    m_lines.clear();
    if (OnChange)
        OnChange();
}

TSQLQuery::TSQLQuery()
{
    // The lambda captures this, so SQL must not outlive the query; each change rebuilds the
    // parameters from the new text.
    SQL.OnChange = [this] {
        // A new text for an open query takes effect at the next open.
        TextChanged();
    };
}

// ---- table metadata ------------------------------------------------------------

TSQLTableInfo ReadTableInfo(TSQLConnection &connection, const QString &tableName)
{
    TSQLTableInfo info;
    QString table = tableName.trimmed();
    // A quoted name keeps its case without the quotes ("\"Pedidos\"" becomes Pedidos), while an
    // unquoted one is upper-cased (pedidos becomes PEDIDOS), which matches how the system tables
    // store them.
    if (table.startsWith(u'"') && table.endsWith(u'"') && table.size() >= 2)
        table = table.mid(1, table.size() - 2);
    else
        table = table.toUpper();
    info.TableName = table;
    using FirebirdStatement::Mode;
    using FirebirdStatement::Run;

    const auto columns = Run(connection,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(RF.RDB$NULL_FLAG, 0), COALESCE(F.RDB$NULL_FLAG, 0) "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
        {table}, Mode::Query);
    for (const QVariantList &row : columns.rows) {
        const QString name = row[0].toString();
        info.Columns << name;
        // A column is NOT NULL when either it or its domain in RDB$FIELDS carries the flag.
        if (row[1].toInt() == 1 || row[2].toInt() == 1)
            info.NotNullColumns << name;
    }

    const auto constraints = Run(connection,
        QStringLiteral("SELECT TRIM(RC.RDB$CONSTRAINT_TYPE), TRIM(RC.RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                       "WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                       "ORDER BY RC.RDB$CONSTRAINT_NAME"),
        {table}, Mode::Query);

    const auto indexes = Run(connection,
        QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), COALESCE(I.RDB$INDEX_TYPE, 0), "
                       "TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                       "WHERE I.RDB$RELATION_NAME = ? ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"),
        {table}, Mode::Query);
    for (const QVariantList &row : indexes.rows) {
        const QString name = row[0].toString();
        // The rows are ordered by index name and then segment position, so each index's segments
        // arrive together and a new entry starts only when the name changes.
        if (info.Indexes.isEmpty() || info.Indexes.last().Name != name) {
            TSQLIndexInfo index;
            index.Name = name;
            index.Unique = row[1].toInt() == 1;
            index.Descending = row[2].toInt() == 1;
            info.Indexes << index;
        }
        info.Indexes.last().Columns << row[3].toString();
    }
    for (const QVariantList &row : constraints.rows) {
        const QString type = row[0].toString();
        const QString indexName = row[1].toString();
        // Each constraint is tied to its index by name; the primary key sets PrimaryKey, and every
        // unique constraint adds one column list in constraint-name order.
        for (TSQLIndexInfo &index : info.Indexes) {
            if (index.Name != indexName)
                continue;
            if (type == QLatin1String("PRIMARY KEY")) {
                index.Primary = true;
                info.PrimaryKey = index.Columns;
            } else {
                info.UniqueKeys << index.Columns;
            }
        }
    }
    // For an unknown table, all three queries return no rows and every list stays empty.
    return info;
}
