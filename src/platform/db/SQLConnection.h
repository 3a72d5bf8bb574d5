#pragma once
// SQL connection to a Firebird database. A location without a host
// ("/dados/RERI2024.FDB") opens through the embedded engine; "host:path" and
// "host/port:path" go to a server, unchanged. Outside an explicit
// transaction every statement runs in a transaction of its own that commits
// at once; BeginTransaction starts a read-committed one that the statements
// of the connection use until it is committed or rolled back.

#include "platform/db/Params.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TSQLConnection;
class TSQLDataSet;
class FirebirdClient;

// The connection parameters: a list of "Name=Value" lines whose names
// compare without regard to case (Database, User_Name, Password, SQLDialect,
// ServerCharSet, IsolationLevel, WaitOnLocks, Trim Char, RoleName,
// ConnectTimeout, ...).
class TConnectionParams
{
public:
    QString Values(const QString &name) const;        // "" when absent
    void setValue(const QString &name, const QString &value);  // adds or replaces
    bool Contains(const QString &name) const;
    void Remove(const QString &name);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    QString Names(int i) const { return m_items.at(i).first; }
    QString ValueFromIndex(int i) const { return m_items.at(i).second; }
    void Add(const QString &line);                    // "Name=Value"
    QString Text() const;                             // lines joined by "\n"
    void setText(const QString &text);

private:
    QList<QPair<QString, QString>> m_items;
};

// A transaction begun on a connection; the caller owns it until
// CommitFreeAndNil or RollbackFreeAndNil.
class TDBXTransaction
{
public:
    ~TDBXTransaction();
    TSQLConnection *Connection() const { return m_connection; }
    bool Active() const { return m_handle != nullptr; }
    void *Handle() const { return m_handle; }  // Firebird::ITransaction of the layer

private:
    friend class TSQLConnection;
    TDBXTransaction() = default;
    TSQLConnection *m_connection = nullptr;
    void *m_handle = nullptr;  // Firebird::ITransaction
};

// One result column of a statement, as the engine describes it.
struct TSQLColumnInfo
{
    QString Name;          // alias: the field name of the data set
    QString RelationName;  // table or view; empty for an expression
    QString FieldName;     // column of RelationName; empty for an expression
    QString OwnerName;
    TFieldType DataType = ftUnknown;
    int Size = 0;          // characters for text, scale for NUMERIC/DECIMAL
    int Precision = 0;     // digits for NUMERIC/DECIMAL
    bool Nullable = true;  // false for a NOT NULL table column
    int SqlType = 0;       // engine type code, without the nullable bit
    int SubType = 0;
    int Scale = 0;
    int CharSet = 0;
};

using TSQLConnectionEvent = std::function<void(TSQLConnection &)>;

class TSQLConnection
{
public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection &) = delete;
    TSQLConnection &operator=(const TSQLConnection &) = delete;

    QString Name;             // component name ("Conexao")
    QString ConnectionName;
    QString DriverName;
    bool LoginPrompt = false; // there is no login dialog; recorded only
    TConnectionParams Params;
    QString LibraryName;      // driver library; recorded only
    QString VendorLib;        // client library (empty: the system's)
    QString GetDriverFunc;    // recorded only

    // Seconds that a connect waits for a server's first answer unless the
    // parameter "ConnectTimeout" gives another positive number.
    static constexpr int kDefaultConnectTimeout = 15;

    // BeforeConnect may change Params and VendorLib; an exception it raises
    // (EAbort included) cancels the connect and reaches the caller.
    TSQLConnectionEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    bool Connected() const;
    void setConnected(bool connected);
    void Open();
    // Closes the data sets opened on the connection, rolls back unfinished
    // transactions and detaches; a connection that was lost closes quietly.
    void Close();

    // Runs one statement (no ":NAME" parsing) and returns the rows it changed.
    int ExecuteDirect(const QString &sql);
    // Runs one statement with ":NAME" parameters taken from params by name.
    int Execute(const QString &sql, const TParams *params);

    TDBXTransaction *BeginTransaction();  // read committed
    // A read-only snapshot: the statements run in it see the database as it
    // stood when it began, whatever other sessions commit meanwhile.
    TDBXTransaction *BeginReadOnlySnapshot();
    void CommitFreeAndNil(TDBXTransaction *&transaction);
    void RollbackFreeAndNil(TDBXTransaction *&transaction);
    void RollbackIncompleteFreeAndNil(TDBXTransaction *&transaction);  // rolls back only when still active
    bool InTransaction() const;
    // Asks the engine to stop the statement running on this connection (it
    // then fails with "operation was cancelled"); callable from any thread.
    // False when there is no attachment or the engine refused.
    bool CancelOperation();
    // Cuts the link to a server that does not answer even a cancel: the
    // statement waiting on it fails at once and the connection is lost.
    // Callable from any thread.
    bool AbortOperation();
    // Drops a cancel that found no statement, so that it stops no later one.
    void ClearCancel();
    TDBXTransaction *CurrentTransaction() const;  // the newest active one; nullptr outside

    // Creates a dialect-3 database with default character set WIN1252,
    // owned by `user`, and leaves it closed. It serves the test fixtures and
    // the demo installation, so forced writes are off: building a database
    // statement by statement is many times faster that way.
    static void CreateDatabase(const QString &location, const QString &user, const QString &password,
                               const QString &vendorLib = QString());

    // Text settings of the open connection.
    bool TrimChar() const;             // "Trim Char" is True
    QString CharacterSet() const;      // connection character set (ServerCharSet or WIN1252)

    // For the data sets of this layer.
    struct Session;
    Session &session();                // connects on first use
    void RegisterDataSet(TSQLDataSet *dataSet);
    void UnregisterDataSet(TSQLDataSet *dataSet);

private:
    void Abandon();
    static void DetachAllAtExit();
    void ForgetTransaction(TDBXTransaction *transaction);
    void FinishTransaction(TDBXTransaction *&transaction, bool commit);
    TDBXTransaction *StartTransaction(const QByteArray &tpb);
    bool Cancel(int kind);

    std::unique_ptr<Session> m_session;
    QList<TDBXTransaction *> m_transactions;  // explicit ones, oldest first
    QList<TSQLDataSet *> m_dataSets;
    bool m_trimChar = false;
    QString m_charSet;
    friend class TDBXTransaction;
};
