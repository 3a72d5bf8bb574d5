/*
 * Manages one attachment through the Firebird client interface: connection parameters are kept as
 * name=value lines looked up without regard to case, and Open turns them into a Session holding
 * the client, character set, trimming flag and transaction parameter buffer. Close closes the
 * registered SQL data sets, then Abandon rolls back every transaction still holding a handle, cuts
 * those transactions' links to the connection and detaches. Transactions are handed out as
 * TDBXTransaction objects that the connection lists; FinishTransaction takes them back, commits or
 * rolls back, and deletes them. A process-wide list of attached connections and an atexit hook
 * detach whatever is still attached when the process ends.
 */
#include "platform/db/SQLConnection.h"

#include "platform/db/FirebirdClient.h"
#include "platform/db/FirebirdSession.h"
#include "platform/db/SQLDataSet.h"

#include <firebird/Interface.h>

#include <cstdlib>
#include <memory>

using namespace Firebird;

// ---- parameters --------------------------------------------------------------

QString TConnectionParams::Values(const QString &name) const
{
    // The lookup is linear and ignores case; the first matching item wins, and a missing name
    // gives an empty string, so an absent parameter and an empty one look the same.
    for (const auto &item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return QString();
}

void TConnectionParams::setValue(const QString &name, const QString &value)
{
    // An existing item keeps its position and the spelling of its name; only its value changes.
    // Otherwise the pair is appended.
    for (auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    m_items.append({name, value});
}

bool TConnectionParams::Contains(const QString &name) const
{
    for (const auto &item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TConnectionParams::Remove(const QString &name)
{
    // Only the first match is removed; duplicates added through Add stay and the next of them
    // becomes visible to Values.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            m_items.removeAt(i);
            return;
        }
    }
}

void TConnectionParams::Add(const QString &line)
{
    // Splits at the first '=', so "Password=a=b" gives name "Password" and value "a=b"; a line
    // without '=' becomes a name with an empty value. Duplicates are not checked.
    const int eq = int(line.indexOf(u'='));
    if (eq < 0)
        m_items.append({line, QString()});
    else
        m_items.append({line.left(eq), line.mid(eq + 1)});
}

QString TConnectionParams::Text() const
{
    QStringList lines;
    // Every item is written with '=', so an item added without one comes back as "name=".
    for (const auto &item : m_items)
        lines << item.first + u'=' + item.second;
    return lines.join(u'\n');
}

void TConnectionParams::setText(const QString &text)
{
    m_items.clear();
    // Empty lines are skipped and a trailing carriage return is cut, so CRLF text reads the same
    // as LF text.
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        Add(line.endsWith(u'\r') ? line.chopped(1) : line);
}

// ---- session -----------------------------------------------------------------

QString TSQLConnection::Session::Decode(const QByteArray &bytes) const
{
    // Text is UTF-8 only for the UTF-8 character sets of charSetFor; every other set goes through
    // the WIN1252 codec.
    return utf8 ? QString::fromUtf8(bytes) : Win1252::Decode(bytes);
}

QByteArray TSQLConnection::Session::Encode(const QString &text) const
{
    return utf8 ? text.toUtf8() : Win1252::Encode(text);
}

namespace {

struct CharSet
{
    QString name;
    int id;
    int bytesPerChar;
    bool utf8;
};

// The name is trimmed and upper-cased before matching, so " utf8 " gives UTF8 with 4 bytes per
// character and UTF-8 text, while an empty value falls back to WIN1252.
CharSet charSetFor(const QString &serverCharSet)
{
    const QString name = serverCharSet.trimmed().toUpper();
    if (name.isEmpty() || name == QLatin1String("WIN1252"))
        return {QStringLiteral("WIN1252"), 53, 1, false};
    if (name == QLatin1String("UTF8"))
        return {name, 4, 4, true};
    if (name == QLatin1String("UNICODE_FSS"))
        return {name, 3, 3, true};
    if (name == QLatin1String("NONE"))
        return {name, 0, 1, false};
    if (name == QLatin1String("ISO8859_1"))
        return {name, 21, 1, false};
    // Any other single-byte set: the engine converts, we read it as WIN1252.
    return {name, 53, 1, false};
}

bool isTrue(const QString &value)
{
    // Only "True", in any case and with surrounding blanks, counts; "1" or "yes" read as false.
    return value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Read committed, record versions, and a bounded wait on locks so that two
// connections of one process waiting on each other end in an error, not a hang.
QByteArray transactionParameters(const TConnectionParams &params)
{
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(isc_tpb_write));
    // RepeatableRead or Snapshot selects concurrency; any other value, empty included, gives read
    // committed with record versions.
    const QString isolation = params.Values(QStringLiteral("IsolationLevel")).trimmed();
    if (isolation.compare(QLatin1String("RepeatableRead"), Qt::CaseInsensitive) == 0
        || isolation.compare(QLatin1String("Snapshot"), Qt::CaseInsensitive) == 0) {
        tpb.append(char(isc_tpb_concurrency));
    } else {
        tpb.append(char(isc_tpb_read_committed));
        tpb.append(char(isc_tpb_rec_version));
    }
    const QString wait = params.Values(QStringLiteral("WaitOnLocks"));
    // An empty or True WaitOnLocks waits with a 60-second lock timeout, written as a length byte
    // of 4 and then the integer in the host's byte order; any other value gives no wait.
    if (wait.trimmed().isEmpty() || isTrue(wait)) {
        tpb.append(char(isc_tpb_wait));
        tpb.append(char(isc_tpb_lock_timeout));
        tpb.append(char(4));
        const qint32 seconds = 60;
        tpb.append(reinterpret_cast<const char *>(&seconds), 4);
    } else {
        tpb.append(char(isc_tpb_nowait));
    }
    return tpb;
}

// Seconds to wait for a server's first answer: "ConnectTimeout" when it is a
// positive number, else kDefaultConnectTimeout. The embedded engine ignores it.
int connectTimeoutSeconds(const TConnectionParams &params)
{
    bool ok = false;
    // "30" gives 30 seconds; "0", "-5" or "abc" fail the test and give the default.
    const int seconds = params.Values(QStringLiteral("ConnectTimeout")).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : TSQLConnection::kDefaultConnectTimeout;
}

// Status wrapper that gives its status back however the scope ends.
struct ScopedStatus
{
    ThrowStatusWrapper status;
    explicit ScopedStatus(IMaster *master) : status(master->getStatus()) {}
    ~ScopedStatus() { status.dispose(); }
};

// The parameter buffer of an attachment: the file name in UTF-8, the user
// and password when given, dialect 3 and the wait for the server's first
// answer. Given back however the scope ends.
class AttachParameters
{
public:
    // Each insert goes through the throwing status, so a failing step throws FbException, and the
    // builder is still disposed by the unique_ptr. An empty user or password is left out of the
    // buffer.
    AttachParameters(FirebirdClient &client, ThrowStatusWrapper &st, const QString &user, const QString &password,
                     int timeoutSeconds)
        : m_st(st), m_dpb(client.Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0))
    {
        m_dpb->insertTag(&st, isc_dpb_utf8_filename);
        if (!user.isEmpty())
            m_dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            m_dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
        m_dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        m_dpb->insertInt(&st, isc_dpb_connect_timeout, timeoutSeconds);
    }
    IXpbBuilder *operator->() const { return m_dpb.get(); }
    // Length and Buffer read the builder as it is when called, so tags added later through
    // operator-> are included when these are called after them.
    unsigned Length() const { return m_dpb->getBufferLength(&m_st); }
    const unsigned char *Buffer() const { return m_dpb->getBuffer(&m_st); }

private:
    struct Dispose
    {
        void operator()(IXpbBuilder *builder) const { builder->dispose(); }
    };
    ThrowStatusWrapper &m_st;
    std::unique_ptr<IXpbBuilder, Dispose> m_dpb;
};

void releaseQuietly(IMaster *master, ITransaction *transaction)
{
    // The status is checked rather than thrown, so a failing rollback never escapes; only then is
    // the interface released explicitly.
    CheckStatusWrapper quiet(master->getStatus());
    transaction->rollback(&quiet);
    if (quiet.getState() & IStatus::STATE_ERRORS)
        transaction->release();
    quiet.dispose();
}

// Connections with an attachment. At process exit the client library tears
// itself down; an attachment still open then (a connection owned by a static
// object) is detached just before, and its owner later finds it closed.
QList<TSQLConnection *> &openConnections()
{
    static QList<TSQLConnection *> list;
    return list;
}

// Keeps the atexit registration to one per process.
bool g_exitHookInstalled = false;

} // namespace

void TSQLConnection::DetachAllAtExit()
{
    // Abandon resets each session, so a later Close or destructor finds the connection closed and
    // does nothing more.
    const auto connections = openConnections();
    for (TSQLConnection *c : connections)
        c->Abandon();
    openConnections().clear();
}

// Gives up the attachment without events: used when the process ends.
void TSQLConnection::Abandon()
{
    // No disconnect events run here, and openConnections is left to the caller. Transactions lose
    // their handle and their link, so their destructors neither release nor call ForgetTransaction
    // on this connection.
    if (!m_session)
        return;
    IMaster *master = m_session->client->Master();
    for (TDBXTransaction *t : std::as_const(m_transactions)) {
        if (t->m_handle)
            releaseQuietly(master, static_cast<ITransaction *>(t->m_handle));
        t->m_handle = nullptr;
        t->m_connection = nullptr;
    }
    m_transactions.clear();
    CheckStatusWrapper quiet(master->getStatus());
    // A detach that fails (a lost connection) is answered by releasing the attachment, so the
    // session is dropped either way and Connected becomes false.
    m_session->attachment->detach(&quiet);
    if (quiet.getState() & IStatus::STATE_ERRORS)
        m_session->attachment->release();
    quiet.dispose();
    m_session.reset();
}

// ---- connection --------------------------------------------------------------

TSQLConnection::TSQLConnection() = default;

TSQLConnection::~TSQLConnection()
{
    try {
        // A destructor must not throw, so Close's errors are dropped; the Abandon after it ends a
        // session that Close left open.
        Close();
    } catch (...) {
    }
    Abandon();  // when an event handler made Close fail
    openConnections().removeAll(this);
    // A copy of the list is iterated, so the loop does not depend on the list staying unchanged
    // while data sets are detached.
    const auto dataSets = m_dataSets;
    for (TSQLDataSet *ds : dataSets)
        ds->setSQLConnection(nullptr);
    // Transactions that outlive the connection keep no pointer to it, so their destructor skips
    // the rollback and the unlinking.
    for (TDBXTransaction *t : m_transactions)
        t->m_connection = nullptr;
}

bool TSQLConnection::Connected() const
{
    return m_session != nullptr;
}

void TSQLConnection::setConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

void TSQLConnection::Open()
{
    // Open does nothing when already attached. BeforeConnect runs before any parameter is read, so
    // a handler can still change Params.
    if (m_session)
        return;
    if (BeforeConnect)
        BeforeConnect(*this);

    FirebirdClient &client = FirebirdClient::Load(VendorLib);
    const CharSet cs = charSetFor(Params.Values(QStringLiteral("ServerCharSet")));
    auto session = std::make_unique<Session>();
    session->client = &client;
    session->charSetId = cs.id;
    session->bytesPerChar = cs.bytesPerChar;
    session->utf8 = cs.utf8;
    session->trimChar = isTrue(Params.Values(QStringLiteral("Trim Char")));
    session->tpb = transactionParameters(Params);

    // The location is sent as UTF-8, matching the isc_dpb_utf8_filename tag in the buffer.
    const QByteArray location = Params.Values(QStringLiteral("Database")).trimmed().toUtf8();
    ScopedStatus scoped(client.Master());
    ThrowStatusWrapper &st = scoped.status;
    try {
        // A server that takes the connection and never answers would hold the
        // program for the client's own default (minutes) with no sign of life.
        AttachParameters dpb(client, st, Params.Values(QStringLiteral("User_Name")),
                             Params.Values(QStringLiteral("Password")), connectTimeoutSeconds(Params));
        const QString role = Params.Values(QStringLiteral("RoleName")).trimmed();
        // The role is sent only when it is not empty and not the literal text "RoleName" in any
        // case.
        if (!role.isEmpty() && role.compare(QLatin1String("RoleName"), Qt::CaseInsensitive) != 0)
            dpb->insertString(&st, isc_dpb_sql_role_name, role.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, cs.name.toLatin1().constData());
        session->attachment =
            client.Provider()->attachDatabase(&st, location.constData(), dpb.Length(), dpb.Buffer());
    } catch (const FbException &e) {
        // A failure while building the buffer or attaching is handed to client.Raise with the
        // engine's status.
        client.Raise(e);
    }
    // Cached so that TrimChar and CharacterSet answer from the attached state while connected.
    m_trimChar = session->trimChar;
    m_charSet = cs.name;
    m_session = std::move(session);
    openConnections().append(this);
    // The hook is installed on the first successful Open only.
    if (!g_exitHookInstalled) {
        // Registered after the library set up its own exit work, so it runs first.
        g_exitHookInstalled = true;
        std::atexit(&TSQLConnection::DetachAllAtExit);
    }
    if (AfterConnect)
        AfterConnect(*this);
}

void TSQLConnection::Close()
{
    if (!m_session)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(*this);
    // The data sets are closed before the session is checked again, since closing them or the
    // BeforeDisconnect handler may already have ended it.
    const auto dataSets = m_dataSets;
    for (TSQLDataSet *ds : dataSets)
        ds->Close();
    if (!m_session)
        return;
    // Work never committed is rolled back and the handles left with the
    // callers become inactive; a lost connection cannot detach, its
    // resources are released anyway.
    Abandon();
    openConnections().removeAll(this);
    if (AfterDisconnect)
        AfterDisconnect(*this);
}

TSQLConnection::Session &TSQLConnection::session()
{
    // Opening on demand means any statement or transaction start on a closed connection attaches
    // it, with its connect events.
    if (!m_session)
        Open();
    return *m_session;
}

bool TSQLConnection::TrimChar() const
{
    // Before Open the answer follows Params as they are now; once attached it stays as it was at
    // Open.
    return m_session ? m_trimChar : isTrue(Params.Values(QStringLiteral("Trim Char")));
}

QString TSQLConnection::CharacterSet() const
{
    return m_session ? m_charSet : charSetFor(Params.Values(QStringLiteral("ServerCharSet"))).name;
}

void TSQLConnection::RegisterDataSet(TSQLDataSet *dataSet)
{
    // A data set registers once; repeated calls leave the list unchanged.
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void TSQLConnection::UnregisterDataSet(TSQLDataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

// ---- statements --------------------------------------------------------------

int TSQLConnection::ExecuteDirect(const QString &sql)
{
    return int(FirebirdStatement::Run(*this, sql, {}, FirebirdStatement::Mode::Execute).affected);
}

int TSQLConnection::Execute(const QString &sql, const TParams *params)
{
    const ParsedSql parsed = ParseSqlParams(sql);
    // Named parameters are parsed out of the text and their values taken from params by name, in
    // the order they occur in the statement.
    const QVariantList args = FirebirdStatement::ArgumentsFor(parsed.names, params, Name);
    return int(FirebirdStatement::Run(*this, parsed.sql, args, FirebirdStatement::Mode::Execute).affected);
}

// ---- transactions ------------------------------------------------------------

TDBXTransaction::~TDBXTransaction()
{
    // Only a transaction still linked to its connection rolls back quietly and unlinks; after
    // Abandon or the connection's destructor the link is null and nothing happens.
    if (m_connection) {
        if (m_handle && m_connection->m_session)
            releaseQuietly(m_connection->m_session->client->Master(), static_cast<ITransaction *>(m_handle));
        m_handle = nullptr;
        m_connection->ForgetTransaction(this);
    }
}

TDBXTransaction *TSQLConnection::BeginTransaction()
{
    // Goes through session(), so a closed connection is opened first and its transaction
    // parameters are used.
    return StartTransaction(session().tpb);
}

TDBXTransaction *TSQLConnection::BeginReadOnlySnapshot()
{
    // Reads take no locks, so there is nothing to wait on.
    const char tpb[] = {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_concurrency), char(isc_tpb_nowait)};
    // A read-only snapshot that fails at once instead of waiting on a lock.
    return StartTransaction(QByteArray(tpb, sizeof tpb));
}

bool TSQLConnection::CancelOperation()
{
    return Cancel(fb_cancel_raise);
}

bool TSQLConnection::AbortOperation()
{
    return Cancel(fb_cancel_abort);
}

void TSQLConnection::ClearCancel()
{
    // Cancellation is switched off and then back on; the results of both calls are ignored.
    Cancel(fb_cancel_disable);
    Cancel(fb_cancel_enable);
}

bool TSQLConnection::Cancel(int kind)
{
    // Returns false when not connected or when the engine reports an error; nothing is thrown.
    Session *s = m_session.get();
    if (!s)
        return false;
    CheckStatusWrapper quiet(s->client->Master()->getStatus());
    s->attachment->cancelOperation(&quiet, kind);
    const bool ok = !(quiet.getState() & IStatus::STATE_ERRORS);
    quiet.dispose();
    return ok;
}

TDBXTransaction *TSQLConnection::StartTransaction(const QByteArray &tpb)
{
    Session &s = session();
    ScopedStatus scoped(s.client->Master());
    ITransaction *handle = nullptr;
    try {
        handle = s.attachment->startTransaction(&scoped.status, unsigned(tpb.size()),
                                                reinterpret_cast<const unsigned char *>(tpb.constData()));
    } catch (const FbException &e) {
        // The error raised carries the Database parameter through WithNetworkHeader.
        throw FirebirdStatement::WithNetworkHeader(s.client->ErrorFrom(e.getStatus()), Params.Values(QStringLiteral("Database")));
    }
    auto *t = new TDBXTransaction;
    t->m_connection = this;
    t->m_handle = handle;
    // The caller owns the object and ends it with one of the FreeAndNil calls; the newest active
    // one in this list is the current transaction.
    m_transactions.append(t);
    return t;
}

void TSQLConnection::ForgetTransaction(TDBXTransaction *transaction)
{
    m_transactions.removeAll(transaction);
}

void TSQLConnection::FinishTransaction(TDBXTransaction *&transaction, bool commit)
{
    if (!transaction)
        return;
    // From here the caller's pointer is null and the object is deleted however the method ends,
    // throws included; its destructor unlinks it.
    std::unique_ptr<TDBXTransaction> owned(transaction);
    transaction = nullptr;
    if (owned->m_connection && owned->m_connection != this)
        throw EDatabaseError(QStringLiteral("The transaction belongs to another connection"));
    // Without a handle or a session the work is already gone: a commit reports the loss, a
    // rollback quietly succeeds.
    if (!owned->m_handle || !m_session) {
        owned->m_handle = nullptr;
        if (commit)
            throw EFirebirdError(QStringLiteral("Transaction is not active; its work was rolled back"));
        return;
    }
    auto *handle = static_cast<ITransaction *>(owned->m_handle);
    // The handle is cleared and unlinked before commit or rollback, so the destructor never
    // touches it a second time after a failure here.
    owned->m_handle = nullptr;
    ForgetTransaction(owned.get());
    FirebirdClient &client = *m_session->client;
    ScopedStatus scoped(client.Master());
    try {
        if (commit)
            handle->commit(&scoped.status);
        else
            handle->rollback(&scoped.status);
    } catch (const FbException &e) {
        // A transaction that neither commits nor rolls back (lost connection)
        // is given up; its work is not kept by the engine.
        releaseQuietly(client.Master(), handle);
        throw FirebirdStatement::WithNetworkHeader(client.ErrorFrom(e.getStatus()), Params.Values(QStringLiteral("Database")));
    }
}

void TSQLConnection::CommitFreeAndNil(TDBXTransaction *&transaction)
{
    FinishTransaction(transaction, true);
}

void TSQLConnection::RollbackFreeAndNil(TDBXTransaction *&transaction)
{
    FinishTransaction(transaction, false);
}

void TSQLConnection::RollbackIncompleteFreeAndNil(TDBXTransaction *&transaction)
{
    if (!transaction)
        return;
    // An inactive transaction is deleted without any error; an active one is rolled back.
    if (!transaction->Active()) {
        delete transaction;
        transaction = nullptr;
        return;
    }
    FinishTransaction(transaction, false);
}

bool TSQLConnection::InTransaction() const
{
    return CurrentTransaction() != nullptr;
}

TDBXTransaction *TSQLConnection::CurrentTransaction() const
{
    // Searched from the newest, so with T1 and T2 started and T2 committed, T1 is current again.
    for (auto it = m_transactions.crbegin(); it != m_transactions.crend(); ++it)
        if ((*it)->m_handle)
            return *it;
    return nullptr;
}

// ---- database creation -------------------------------------------------------

void TSQLConnection::CreateDatabase(const QString &location, const QString &user, const QString &password,
                                    const QString &vendorLib)
{
    // Independent of any connection's Params: a WIN1252 database with 8192-byte pages and forced
    // writes off is created and detached at once; any failure goes to client.Raise.
    FirebirdClient &client = FirebirdClient::Load(vendorLib);
    ScopedStatus scoped(client.Master());
    ThrowStatusWrapper &st = scoped.status;
    try {
        AttachParameters dpb(client, st, user, password, TSQLConnection::kDefaultConnectTimeout);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertInt(&st, isc_dpb_force_write, 0);
        const QByteArray path = location.trimmed().toUtf8();
        IAttachment *attachment = client.Provider()->createDatabase(&st, path.constData(), dpb.Length(), dpb.Buffer());
        attachment->detach(&st);
    } catch (const FbException &e) {
        client.Raise(e);
    }
}
