/*
 * Serves a client data set from a server-side data set. GetRecords opens the data set with the
 * client's command text and parameters and copies its fields, rows and usable table keys into a
 * TDataPacket; GetNextPacket continues a fetch left open for one client. ApplyUpdates writes a
 * client's change log back to the single table that follows the statement's top-level FROM, and
 * ApplyOne builds the INSERT, UPDATE and DELETE statements inside an own transaction or a
 * savepoint of the caller's. GetRecords fills m_lastCommandText and m_origins, which tell
 * ApplyUpdates which statement and which table columns the delta's fields came from. Table
 * metadata is cached per connection and table, and the key-column rule is applied to both the
 * required flags and the keys.
 */
#include "platform/db/Provider.h"

#include "platform/os/Exceptions.h"
#include "platform/db/CdsValues.h"
#include "platform/db/FirebirdSession.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/db/SQLDataSet.h"

#include <map>

namespace {

// Identifier as the database stores it, written so that it reads back the same.
QString quoted(const QString &name)
{
    // Doubling embedded quotes keeps the name intact: a"b is written as "a""b".
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

QString statementOf(TDataSet *dataSet)
{
    // A query's non-blank SQL text wins over CommandText. A data set of neither kind yields an
    // empty statement, which gives no update table.
    if (auto *query = dynamic_cast<TSQLQuery *>(dataSet)) {
        const QString text = query->SQL.Text();
        if (!text.trimmed().isEmpty())
            return text;
    }
    if (auto *sql = dynamic_cast<TSQLDataSet *>(dataSet))
        return sql->CommandText();
    return QString();
}

bool isBlob(TFieldType t)
{
    return t == ftMemo || t == ftWideMemo || t == ftBlob || t == ftGraphic;
}

}  // namespace

// Skips literals, quoted names and comments; the first FROM outside
// parentheses is followed by the table.
QString TDataSetProvider::UpdateTableName(const QString &sql)
{
    // Unquoted names come back upper-cased and quoted names as written, the form TableInfo then
    // quotes. Example: "SELECT EXTRACT(YEAR FROM d) FROM orders o" skips the inner FROM at depth 1
    // and returns ORDERS.
    const int n = int(sql.size());
    int depth = 0;
    bool afterFrom = false;
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote; a literal right after FROM means no table follows.
            ++i;
            afterFrom = false;
            continue;
        }
        if (c == u'"') {
            int j = i + 1;
            QString name;
            while (j < n) {
                if (sql[j] == u'"') {
                    if (j + 1 < n && sql[j + 1] == u'"') {
                        name += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql[j++];
            }
            // A quoted name keeps its case, and each doubled quote inside it collapses to one.
            if (afterFrom && depth == 0)
                return name;
            i = j + 1;
            continue;
        }
        if (c.isLetter() || c == u'_' || c == u'$') {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (afterFrom && depth == 0)
                return word.toUpper();
            if (depth == 0 && word.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0)
                afterFrom = true;
            i = j;
            continue;
        }
        if (c == u'(') {
            if (afterFrom && depth == 0)
                return QString();   // a derived table
            ++depth;
        } else if (c == u')') {
            // Clamped at zero so that a stray ")" cannot make a later top-level FROM look nested.
            depth = std::max(0, depth - 1);
        }
        // Any other character, such as a comma or an operator, clears afterFrom, so the table must
        // follow FROM directly; a later top-level FROM can set it again.
        afterFrom = false;
        ++i;
    }
    return QString();
}

// ---- reading ----------------------------------------------------------------

TDataSetProvider::~TDataSetProvider()
{
    // A client still fetching from this provider has nothing more to ask.
    if (m_fetchClient)
        m_fetchClient->m_moreRecords = false;
}

TDataPacket TDataSetProvider::GetRecords(const QString &commandText, const TParams &params, int packetRecords,
                                         TClientDataSet *client)
{
    // A client still fetching loses its cursor with the reopening: its next
    // fetch fails rather than taking these rows for its own.
    EndFetch(m_fetchClient);
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("%1: Missing DataSet property").arg(Name));
    auto *sql = dynamic_cast<TSQLDataSet *>(DataSet);
    // Replacing the statement needs poAllowCommandText and an SQL data set; a blank text keeps the
    // current statement.
    if (!commandText.trimmed().isEmpty()) {
        if (!(Options & poAllowCommandText))
            throw EDatabaseError(QStringLiteral("%1: CommandText changes are not allowed").arg(Name));
        if (!sql)
            throw EDatabaseError(QStringLiteral("%1: the data set does not take SQL text").arg(Name));
        if (DataSet->Active())
            DataSet->Close();
        if (auto *query = dynamic_cast<TSQLQuery *>(sql))
            query->SQL.setText(commandText);
        else
            sql->setCommandText(commandText);
    }
    if (sql) {
        // Only parameters the data set already has are copied, matched case-insensitively. A NULL
        // clears the target, and a known DataType overrides the target's type.
        for (int i = 0; i < params.Count(); ++i) {
            const TParam *p = params[i];
            if (TParam *target = sql->Params().FindParam(p->Name)) {
                if (p->IsNull())
                    target->Clear();
                else
                    target->setValue(p->Value());
                if (p->DataType != ftUnknown)
                    target->DataType = p->DataType;
            }
        }
    }
    // The data set is closed even when nothing changed, so it is always reopened and new parameter
    // values take effect.
    if (DataSet->Active())
        DataSet->Close();
    // Packet mode needs an SQL data set, a client and a positive packet size. RowsPerFetch is set
    // only for the Open call and restored afterwards, including when Open throws.
    const bool inPackets = sql && client && packetRecords > 0;
    if (inPackets) {
        const int saved = sql->RowsPerFetch;
        sql->RowsPerFetch = packetRecords;
        try {
            DataSet->Open();
        } catch (...) {
            sql->RowsPerFetch = saved;
            throw;
        }
        sql->RowsPerFetch = saved;
    } else {
        DataSet->Open();
    }

    TDataPacket packet;
    const QString statement = statementOf(DataSet);
    // Kept for ApplyUpdates, which finds the update table from this statement rather than from
    // whatever text the data set holds later.
    m_lastCommandText = statement;
    const QString table = UpdateTableName(statement);
    m_origins.clear();
    const int nFields = DataSet->FieldCount();
    for (int i = 0; i < nFields; ++i) {
        const TField *f = DataSet->Fields[i];
        TPacketField pf;
        pf.Name = f->FieldName;
        pf.DataType = f->DataType;
        pf.Size = f->Size;
        pf.Precision = f->Precision;
        QString relation, column;
        if (sql) {
            // An SQL data set reports each field's table and column; otherwise an Origin such as
            // "ORDERS.ID" is split at its first dot.
            relation = sql->FieldRelationName(f);
            column = sql->FieldColumnName(f);
        } else if (f->Origin.contains(u'.')) {
            relation = f->Origin.section(u'.', 0, 0);
            column = f->Origin.section(u'.', 1);
        }
        // Keyed by the upper-cased field name for ApplyUpdates. An empty relation marks an
        // expression field, which is then never written.
        m_origins[f->FieldName.toUpper()] = {relation, column};
        // The rule goes by the table column when one is known, so a field renamed by an alias is
        // still judged by its column.
        pf.Required = KeyColumnRule::FieldRequired(column.isEmpty() ? f->FieldName : column, f->Required);
        pf.ReadOnly = f->ReadOnly;
        pf.ProviderFlags = f->ProviderFlags;
        pf.Hidden = f->ProviderFlags & pfHidden;
        pf.Origin = f->Origin;
        if (Options & poIncFieldProps) {
            pf.DisplayLabel = f->DisplayLabel;
            pf.DisplayWidth = f->DisplayWidth;
            pf.DisplayFormat = f->DisplayFormat;
            // With poIncFieldProps, an invisible field is hidden as well as any field flagged
            // pfHidden.
            if (!f->Visible)
                pf.Hidden = true;
        }
        packet.Fields.append(pf);
    }
    try {
        ReadRows(packet);
        // The table's keys, for the client to keep unique.
        if (sql && sql->SQLConnection() && !table.isEmpty()) {
            const TSQLTableInfo info = TableInfo(*sql->SQLConnection(), table);
            QList<QStringList> keys;
            if (!info.PrimaryKey.isEmpty())
                keys << info.PrimaryKey;
            keys << info.UniqueKeys;
            for (const QStringList &key : keys) {
                QStringList names;
                for (const QString &col : key) {
                    QString found;
                    // Each key column must match a field of the same table and column. If any
                    // column is missing, the whole key is dropped rather than sent in part.
                    for (int i = 0; i < nFields && found.isEmpty(); ++i) {
                        const TField *f = DataSet->Fields[i];
                        if (sql->FieldRelationName(f) == info.TableName && sql->FieldColumnName(f) == col)
                            found = f->FieldName;
                    }
                    if (found.isEmpty()) {
                        names.clear();
                        break;
                    }
                    names << found;
                }
                if (!names.isEmpty())
                    packet.UniqueKeys << names;
            }
        }
    } catch (...) {
        // Closed on failure so that no half-read cursor stays open; no fetch state has been
        // recorded yet.
        DataSet->Close();
        throw;
    }
    // The data set stays open only for a client that still has rows to fetch. That client's fields
    // are kept so every later packet describes the same columns.
    if (inPackets && sql->MoreRows()) {
        m_fetchClient = client;
        m_fetchFields = packet.Fields;
    } else {
        DataSet->Close();
    }
    return packet;
}

void TDataSetProvider::ReadRows(TDataPacket &packet)
{
    const int nFields = DataSet->FieldCount();
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        TPacketRow row;
        row.Values.reserve(nFields);
        for (int i = 0; i < nFields; ++i)
            row.Values.append(DataSet->Fields[i]->Value());
        packet.Rows.append(std::move(row));
    }
}

bool TDataSetProvider::FetchingFor(const TClientDataSet *client) const
{
    // A null client never matches, because m_fetchClient must be set for any fetch to be pending.
    return m_fetchClient && m_fetchClient == client;
}

TDataPacket TDataSetProvider::GetNextPacket(int count, const TClientDataSet *client)
{
    auto *sql = dynamic_cast<TSQLDataSet *>(DataSet);
    // Only the client that started the fetch may continue it, and only while the data set is still
    // open.
    if (!FetchingFor(client) || !sql || !sql->Active())
        throw EDatabaseError(QStringLiteral("%1: the rest of the records can no longer be fetched").arg(Name));
    TDataPacket packet;
    packet.Fields = m_fetchFields;
    try {
        sql->FetchRows(count);
        ReadRows(packet);
    } catch (...) {
        // Any failure ends the fetch and closes the data set, so the next request is refused
        // instead of continuing a broken cursor.
        EndFetch(client);
        throw;
    }
    if (!sql->MoreRows())
        EndFetch(client);
    return packet;
}

void TDataSetProvider::EndFetch(const TClientDataSet *client)
{
    // Ending a fetch on behalf of any other client does nothing; the data set is closed only when
    // this client's fetch was pending.
    if (!FetchingFor(client))
        return;
    m_fetchClient = nullptr;
    m_fetchFields.clear();
    if (DataSet)
        DataSet->Close();
}

TSQLTableInfo TDataSetProvider::TableInfo(TSQLConnection &connection, const QString &table)
{
    // The metadata is read once per table and connection; the key rule is
    // applied each time, as the command line says at that moment.
    const QString key = QString::number(quintptr(&connection)) + u'|' + table;
    // The key pairs the connection's address with the table name, so one table read through two
    // connections is cached twice.
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        it = m_tables.emplace(key, ReadTableInfo(connection, quoted(table))).first;   // the name as stored
    // IndexDefinitions works on a copy, so the cached flags stay as the database gave them.
    return KeyColumnRule::IndexDefinitions(it->second);
}

// ---- applying ---------------------------------------------------------------

int TDataSetProvider::ApplyUpdates(TClientDataSet &delta, int maxErrors, std::vector<TApplyResult> &results)
{
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("%1: Missing DataSet property").arg(Name));
    auto *sql = dynamic_cast<TSQLDataSet *>(DataSet);
    if (!sql || !sql->SQLConnection())
        throw EDatabaseError(QStringLiteral("%1: the data set has no SQL connection").arg(Name));
    if (Options & poReadOnly)
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name));
    TSQLConnection &connection = *sql->SQLConnection();
    // Uses the statement of the last GetRecords, even if the data set has since been given other
    // text. Before any read, it falls back to the data set's current statement.
    QString statement = m_lastCommandText.isEmpty() ? statementOf(DataSet) : m_lastCommandText;
    const QString table = UpdateTableName(statement);
    if (table.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Unable to find the table to update in the statement").arg(Name));
    const TSQLTableInfo info = TableInfo(connection, table);
    if (info.Columns.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Table '%2' not found").arg(Name, table));

    // Which delta fields are columns of the table.
    const int nFields = delta.FieldCount();
    std::vector<Column> columns;
    for (int i = 0; i < nFields; ++i) {
        const TField *f = delta.Fields[i];
        QString relation, column;
        // A field's own Origin wins, then the origin recorded by GetRecords, then a table column
        // of the same upper-cased name. Fields of other tables or of expressions are left out.
        if (f->Origin.contains(u'.')) {
            relation = f->Origin.section(u'.', 0, 0);
            column = f->Origin.section(u'.', 1);
        } else if (auto it = m_origins.find(f->FieldName.toUpper()); it != m_origins.end()) {
            relation = it->second.first;   // empty: an expression of the statement
            column = it->second.second;
        } else if (info.Columns.contains(f->FieldName.toUpper())) {
            relation = info.TableName;
            column = f->FieldName.toUpper();
        }
        if (relation == info.TableName && !column.isEmpty())
            columns.push_back({i, column, f->DataType});
    }
    // Without a primary key, the first unique key locates rows.
    QStringList primary = info.PrimaryKey;
    if (primary.isEmpty() && !info.UniqueKeys.isEmpty())
        primary = info.UniqueKeys.first();

    // Inside the caller's transaction only a savepoint is taken, so the caller's commit or
    // rollback still decides the outcome; otherwise a transaction is begun and ended here.
    const bool shared = connection.InTransaction();
    TDBXTransaction *own = nullptr;
    if (shared)
        connection.ExecuteDirect(QStringLiteral("SAVEPOINT CDS_APPLY"));
    else
        own = connection.BeginTransaction();

    int errors = 0;
    const int count = delta.RecordCount();
    results.assign(size_t(count), TApplyResult());
    // Rows of one shape share one prepared statement for this apply.
    FirebirdStatement::StatementCache statements;
    try {
        for (int r = 0; r < count; ++r) {
            TApplyResult &res = results[size_t(r)];
            // RecNo is 1-based. Any status other than inserted or deleted is treated as a
            // modification.
            delta.setRecNo(r + 1);
            const TUpdateStatus status = delta.UpdateStatus();
            const TUpdateKind kind = status == usInserted ? ukInsert : status == usDeleted ? ukDelete : ukModify;
            try {
                bool applied = false;
                if (BeforeUpdateRecord)
                    BeforeUpdateRecord(*this, *DataSet, delta, kind, applied);
                if (!applied)
                    ApplyOne(connection, statements, info, columns, primary, delta, kind, res);
                res.applied = true;
                if ((Options & poPropogateChanges) && kind != ukDelete) {
                    // What the handler wrote into the delta goes back to the
                    // client too, under the values the database returned.
                    res.refreshed.resize(size_t(delta.FieldCount()));
                    res.refreshedSet.resize(size_t(delta.FieldCount()), false);
                    for (int k = 0; k < delta.FieldCount(); ++k)
                        if (!res.refreshedSet[size_t(k)]) {
                            res.refreshed[size_t(k)] = delta.Fields[k]->Value();
                            res.refreshedSet[size_t(k)] = true;
                        }
                }
            } catch (const EFirebirdError &e) {
                res.failed = true;
                res.message = e.Message();
                res.errorCode = e.ErrorCode();
            } catch (const Exception &e) {
                res.failed = true;
                res.message = e.Message();
            }
            if (res.failed) {
                ++errors;
                // A negative maxErrors never stops the loop. With maxErrors 0 the first failure
                // stops it; with 2, the third failure does.
                if (maxErrors >= 0 && errors > maxErrors)
                    break;
            }
        }
    } catch (...) {
        // Reached only by exceptions not derived from Exception. The savepoint cleanup swallows
        // its own errors so that the original exception is rethrown.
        if (shared) {
            try {
                connection.ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT CDS_APPLY"));
                connection.ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT CDS_APPLY"));
            } catch (...) {
            }
        } else {
            connection.RollbackIncompleteFreeAndNil(own);
        }
        throw;
    }

    bool rolledBack = false;
    if (shared) {
        // Either all of the changes stand in the caller's transaction, or
        // none: a change that the caller's rollback would undo must not
        // leave the change log.
        if (errors > 0) {
            connection.ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT CDS_APPLY"));
            rolledBack = true;
        }
        connection.ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT CDS_APPLY"));
    } else if (maxErrors >= 0 && errors > maxErrors) {
        // With its own transaction, failures within maxErrors still commit the rows that
        // succeeded; only exceeding the limit rolls everything back.
        connection.RollbackFreeAndNil(own);
        rolledBack = true;
    } else {
        try {
            connection.CommitFreeAndNil(own);
        } catch (...) {
            connection.RollbackIncompleteFreeAndNil(own);
            throw;
        }
    }
    // After any rollback no row is reported applied and no refreshed values are passed on, though
    // each failed row keeps its message.
    if (rolledBack)
        for (TApplyResult &res : results)
            if (res.applied) {
                res.applied = false;
                res.refreshed.clear();
                res.refreshedSet.clear();
            }
    return errors;
}

void TDataSetProvider::ApplyOne(TSQLConnection &connection, FirebirdStatement::StatementCache &statements,
                                const TSQLTableInfo &info, const std::vector<Column> &columns,
                                const QStringList &primary, TClientDataSet &delta, TUpdateKind kind,
                                TApplyResult &res)
{
    const QString table = quoted(info.TableName);
    auto newValue = [&delta](int field) { return delta.Fields[field]->Value(); };
    auto oldValue = [&delta](int field) { return delta.OldValue(delta.Fields[field]); };
    // RETURNING lists the mapped columns in the order of columns, which is how the returned row is
    // mapped back at the end.
    const bool refresh = (Options & poAutoRefresh) && kind != ukDelete;
    QString returning;
    if (refresh) {
        QStringList names;
        for (const Column &c : columns)
            names << quoted(c.name);
        if (!names.isEmpty())
            returning = QStringLiteral(" RETURNING ") + names.join(QLatin1String(", "));
    }

    QString text;
    QVariantList args;
    if (kind == ukInsert) {
        QStringList names, marks;
        for (const Column &c : columns) {
            const TField *f = delta.Fields[c.field];
            const QVariant v = newValue(c.field);
            // Fields not marked pfInUpdate and NULL values are omitted. If none remain, the row is
            // inserted with DEFAULT VALUES.
            if (!(f->ProviderFlags & pfInUpdate) || CdsValues::IsNull(v))
                continue;   // left to the column's default or trigger
            names << quoted(c.name);
            marks << QStringLiteral("?");
            args << v;
        }
        text = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    } else {
        QStringList sets;
        if (kind == ukModify) {
            for (const Column &c : columns) {
                const TField *f = delta.Fields[c.field];
                // Only changed, updatable columns are set. If none changed, no statement runs and
                // the caller still reports the row applied.
                if (!(f->ProviderFlags & pfInUpdate) || CdsValues::Same(newValue(c.field), oldValue(c.field)))
                    continue;
                sets << quoted(c.name) + QStringLiteral(" = ?");
                args << newValue(c.field);
            }
            if (sets.isEmpty())
                return;   // nothing of this table changed
        }
        // The locating condition, by the update mode.
        std::vector<const Column *> keys;
        // pfInKey fields locate the row; without any, the primary key's columns that map to delta
        // fields are used.
        for (const Column &c : columns)
            if (delta.Fields[c.field]->ProviderFlags & pfInKey)
                keys.push_back(&c);
        if (keys.empty())
            for (const QString &col : primary)
                for (const Column &c : columns)
                    if (c.name == col)
                        keys.push_back(&c);
        std::vector<const Column *> where;
        auto add = [&where](const Column *c) {
            if (std::find(where.begin(), where.end(), c) == where.end())
                where.push_back(c);
        };
        // upWhereAll adds every pfInWhere column, upWhereChanged adds the changed ones for
        // modifications, and any other mode uses the key alone. Without keys in any mode but
        // upWhereAll the condition stays empty and the error below is raised. Blob columns never
        // enter the condition.
        if (UpdateMode == upWhereAll || keys.empty()) {
            for (const Column *c : keys)
                add(c);
            if (UpdateMode == upWhereAll)
                for (const Column &c : columns)
                    if ((delta.Fields[c.field]->ProviderFlags & pfInWhere) && !isBlob(c.type))
                        add(&c);
        } else {
            for (const Column *c : keys)
                add(c);
            if (UpdateMode == upWhereChanged && kind == ukModify)
                for (const Column &c : columns)
                    if ((delta.Fields[c.field]->ProviderFlags & pfInWhere) && !isBlob(c.type)
                        && !CdsValues::Same(newValue(c.field), oldValue(c.field)))
                        add(&c);
        }
        if (where.empty())
            throw EDatabaseError(QStringLiteral("Unable to find record. No key specified"));
        QStringList conditions;
        for (const Column *c : where) {
            // The condition matches the old values, and NULL needs IS NULL because "= NULL" is
            // never true in SQL.
            const QVariant v = oldValue(c->field);
            if (CdsValues::IsNull(v)) {
                conditions << quoted(c->name) + QStringLiteral(" IS NULL");
            } else {
                conditions << quoted(c->name) + QStringLiteral(" = ?");
                // The WHERE arguments follow the SET arguments, matching the order of the "?"
                // marks: UPDATE "T" SET "NAME" = ? WHERE "ID" = ? takes the new name, then the old
                // ID.
                args << v;
            }
        }
        const QString whereText = conditions.join(QLatin1String(" AND "));
        if (kind == ukModify)
            text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1String(", ")), whereText);
        else
            text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereText);
    }
    if (!returning.isEmpty())
        text += returning;

    const FirebirdStatement::Result result =
        FirebirdStatement::Run(connection, text, args,
                               returning.isEmpty() ? FirebirdStatement::Mode::Execute : FirebirdStatement::Mode::Query,
                               &statements);
    // No row matched the old values, so it was deleted or changed after it was read.
    if (kind != ukInsert && result.affected == 0)
        throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
    if (!returning.isEmpty() && !result.rows.empty()) {
        const QVariantList &row = result.rows.front();
        res.refreshed.assign(size_t(delta.FieldCount()), QVariant());
        res.refreshedSet.assign(size_t(delta.FieldCount()), false);
        // The k-th returned column belongs to columns[k]. Fields not returned stay unset for
        // ApplyUpdates to fill from the delta.
        for (size_t k = 0; k < columns.size() && int(k) < row.size(); ++k) {
            res.refreshed[size_t(columns[k].field)] = row[int(k)];
            res.refreshedSet[size_t(columns[k].field)] = true;
        }
    }
}
