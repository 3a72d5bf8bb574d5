#pragma once
// Data-set provider: hands a client data set the records of a source data
// set as a data packet, and resolves the client's change log into INSERT,
// UPDATE and DELETE statements on the first table after FROM of the
// source's statement.

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Params.h"

#include "platform/db/SQLDataSet.h"

#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class TDataSet;
class TDataSetProvider;
namespace FirebirdStatement {
class StatementCache;
}

enum TProviderOption {
    poFetchBlobsOnDemand = 1 << 0,   // blobs come with the rows anyway
    poIncFieldProps = 1 << 1,        // display properties travel with the fields
    poReadOnly = 1 << 2,             // applying is refused
    poAutoRefresh = 1 << 3,          // applied rows take back the values the database holds
    poPropogateChanges = 1 << 4,     // changes made by BeforeUpdateRecord return to the client
    poAllowCommandText = 1 << 5,     // the client may send its own statement
    poUseQuoteChar = 1 << 6,         // names are always written as the database stores them
    poRetainServerOrder = 1 << 7,
};
using TProviderOptions = int;

enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

// sender, source data set, delta (positioned on the change), kind, applied.
// Setting `applied` skips the generated statement for that change.
using TBeforeUpdateRecordEvent = std::function<void(TDataSetProvider &sender, TDataSet &sourceDS,
                                                    TClientDataSet &deltaDS, TUpdateKind updateKind, bool &applied)>;

class TDataSetProvider
{
public:
    QString Name;
    TDataSet *DataSet = nullptr;   // a TSQLDataSet for applying
    TProviderOptions Options = 0;
    TUpdateMode UpdateMode = upWhereAll;
    TBeforeUpdateRecordEvent BeforeUpdateRecord;

    TDataSetProvider() = default;
    ~TDataSetProvider();
    TDataSetProvider(const TDataSetProvider &) = delete;
    TDataSetProvider &operator=(const TDataSetProvider &) = delete;

    // Opens the source (with the client's statement and parameters when
    // given) and returns all its rows; the source is closed again. With
    // packetRecords > 0 only that many rows come: an SQL source then stays
    // open on its cursor, for `client`'s GetNextPacket, until its last row
    // has been read or EndFetch.
    TDataPacket GetRecords(const QString &commandText, const TParams &params, int packetRecords = -1,
                           TClientDataSet *client = nullptr);
    // The next `count` rows (-1: all the rest) for the client whose fetch is
    // open, with the fields of its first packet. Raises an error when that
    // fetch has been cut off (the source closed or opened for another).
    TDataPacket GetNextPacket(int count, const TClientDataSet *client);
    bool FetchingFor(const TClientDataSet *client) const;
    // Releases the source's cursor when `client`'s fetch holds it.
    void EndFetch(const TClientDataSet *client);

    // Applies the changes of `delta` in order. Inside the connection's
    // active transaction the changes apply under a savepoint and, when any
    // fails, the savepoint is rolled back so that none of them is left half
    // in the caller's transaction; otherwise they apply in a transaction of
    // their own, committed unless the errors exceed maxErrors (-1: no limit).
    // Returns the error count; results[i] tells what became of change i.
    int ApplyUpdates(TClientDataSet &delta, int maxErrors, std::vector<TApplyResult> &results);

    // The table the changes go to: the first after FROM of the statement,
    // as the database stores its name ("" when there is none).
    static QString UpdateTableName(const QString &sql);

private:
    struct Column
    {
        int field;        // index in the delta's fields
        QString name;     // column of the update table
        TFieldType type;
    };
    TSQLTableInfo TableInfo(TSQLConnection &connection, const QString &table);
    void ApplyOne(TSQLConnection &connection, FirebirdStatement::StatementCache &statements,
                  const TSQLTableInfo &info, const std::vector<Column> &columns, const QStringList &primary,
                  TClientDataSet &delta, TUpdateKind kind, TApplyResult &res);

    void ReadRows(TDataPacket &packet);

    QString m_lastCommandText;   // statement of the last GetRecords
    TClientDataSet *m_fetchClient = nullptr;   // whose rows the open cursor holds
    QList<TPacketField> m_fetchFields;
    // Field name (upper case) -> relation and column it came from; an empty
    // relation marks an expression of the statement.
    std::map<QString, std::pair<QString, QString>> m_origins;
    std::map<QString, TSQLTableInfo> m_tables;   // metadata by connection and table
};
