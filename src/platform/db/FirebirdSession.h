#pragma once
// Inside of the SQL layer: an open attachment and the statement runner.
// Only the layer's own sources include this header.

#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <memory>
#include <map>
#include <vector>

namespace Firebird {
class IAttachment;
class IMaster;
class IMessageMetadata;
class IStatement;
class ITransaction;
}

struct TSQLConnection::Session
{
    FirebirdClient *client = nullptr;
    Firebird::IAttachment *attachment = nullptr;
    QByteArray tpb;          // parameters of the transactions we start
    int charSetId = 53;      // WIN1252
    int bytesPerChar = 1;
    bool utf8 = false;
    bool trimChar = false;
    QHash<QString, int> precisions;  // "RELATION.FIELD" of NUMERIC/DECIMAL columns -> declared digits

    QString Decode(const QByteArray &bytes) const;
    QByteArray Encode(const QString &text) const;
};

namespace FirebirdStatement {

struct Result
{
    QList<TSQLColumnInfo> columns;
    std::vector<QVariantList> rows;
    qint64 affected = 0;
};

enum class Mode {
    Query,    // rows wanted: a statement without result columns is refused before it runs
    Execute,  // rows ignored
    Describe, // prepared and described only; nothing runs
};

// Statements prepared once and run again by their text while the cache
// lives (one apply of a client data set's changes): rows of one shape share
// one prepared statement. The statements are freed with the cache.
class StatementCache
{
public:
    StatementCache() = default;
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    ~StatementCache();

    struct Prepared
    {
        Firebird::IStatement *statement = nullptr;
        unsigned type = 0;
        Firebird::IMessageMetadata *inMeta = nullptr;
        Firebird::IMessageMetadata *outMeta = nullptr;
    };
    // The statement prepared for `sql` on `attachment`, or null.
    Prepared *Find(const QString &sql, const Firebird::IAttachment *attachment) const;
    // Keeps a statement; the cache now frees it.
    // Null when the cache holds statements of another attachment.
    Prepared *Keep(const QString &sql, Firebird::IMaster *master, Firebird::IAttachment *attachment,
                   const Prepared &prepared);

private:
    Firebird::IMaster *m_master = nullptr;
    Firebird::IAttachment *m_attachment = nullptr;
    std::map<QString, std::unique_ptr<Prepared>> m_statements;
};

// Runs `sql` ("?" markers, one value per marker) in the connection's
// current explicit transaction, or in a transaction of its own that commits
// when the statement succeeds and rolls back when it fails. With a cache,
// a statement of a text run before is not prepared again.
Result Run(TSQLConnection &connection, const QString &sql, const QVariantList &args, Mode mode,
           StatementCache *cache = nullptr);

// A query's cursor left open after its first rows, so that the rest can be
// read on demand. It runs in a read-only snapshot of its own: the rows read
// later are those of the moment it opened (a row saved meanwhile neither
// shows twice nor goes missing), and it holds no lock a save waits on.
// Close, or the destructor, frees the cursor, its statement and its
// transaction, so that the tables it read are no longer in use.
class KeptCursor
{
public:
    KeptCursor();
    ~KeptCursor();
    KeptCursor(const KeptCursor &) = delete;
    KeptCursor &operator=(const KeptCursor &) = delete;

    bool IsOpen() const { return bool(m_state); }
    // Up to `count` further rows (-1: all); the cursor closes after its last row.
    std::vector<QVariantList> Fetch(int count);
    void Close();

    struct State;

private:
    friend Result RunKeepingCursor(TSQLConnection &, const QString &, const QVariantList &, int, KeptCursor &);
    std::unique_ptr<State> m_state;
};

// A query whose first `firstRows` rows are read now; when there may be more,
// its cursor stays in `kept`. Inside the connection's explicit transaction
// every row is read at once: the transaction's end would close the cursor
// under its reader.
Result RunKeepingCursor(TSQLConnection &connection, const QString &sql, const QVariantList &args, int firstRows,
                        KeptCursor &kept);

// A lost link reported without the engine's network-request line gets it,
// naming the host of `location`.
EFirebirdError WithNetworkHeader(const EFirebirdError &error, const QString &location);

// The values for the markers of a parsed statement, taken by name.
QVariantList ArgumentsFor(const QStringList &names, const TParams *params, const QString &ownerName);

}  // namespace FirebirdStatement
