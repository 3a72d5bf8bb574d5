/*
 * Turns SQL text and QVariant arguments into Firebird object-interface calls, and the engine's
 * rows back into QVariant lists. runStatement is the one path behind Run and RunKeepingCursor: it
 * picks a transaction, prepares or reuses a statement, builds an argument message from argFor's
 * conversions, then executes or opens a cursor and decodes rows through describe and decodeValue.
 * RunResources releases whatever a run still owns on any exit, while StatementCache and
 * KeptCursor::State take over statements, cursors and transactions that outlive it. Engine
 * failures become EFirebirdError through the client's ErrorFrom and WithNetworkHeader.
 */
#include "platform/db/FieldText.h"
#include "platform/db/FirebirdClient.h"
#include "platform/db/FirebirdSession.h"

#include <firebird/Interface.h>

#include <cstdint>
#include <cstring>
#include <utility>

using namespace Firebird;

namespace {

constexpr int kCharSetNone = 0;
constexpr int kCharSetOctets = 1;
// Encoded text or bytes longer than this go to the engine as a blob instead of a VARYING, so the
// 2-byte length prefix cannot overflow.
constexpr unsigned kMaxVarchar = 32765;

// Dates travel as days counted from here: 2000-01-01 is daysTo 51544, and decodeValue adds the
// count back.
const QDate kMjdEpoch(1858, 11, 17);  // day 0 of the engine's dates

// Releases what a statement run acquired, whatever way the run ends.
struct RunResources
{
    IMaster *master = nullptr;
    ThrowStatusWrapper status;
    IStatement *statement = nullptr;
    IResultSet *cursor = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    IMessageMetadata *argMeta = nullptr;
    IMetadataBuilder *builder = nullptr;
    ITransaction *ownTransaction = nullptr;  // autocommit transaction, until committed

    explicit RunResources(IMaster *m) : master(m), status(m->getStatus()) {}
    // Releases the cursor before the statement it came from, then metadata and builder, then rolls
    // back a transaction never committed; a successful run clears ownTransaction after its commit,
    // so only failed runs roll back.
    ~RunResources()
    {
        if (cursor)
            cursor->release();
        if (statement)
            statement->release();
        for (IReferenceCounted *r : {static_cast<IReferenceCounted *>(inMeta), static_cast<IReferenceCounted *>(outMeta),
                                     static_cast<IReferenceCounted *>(argMeta), static_cast<IReferenceCounted *>(builder)})
            if (r)
                r->release();
        if (ownTransaction) {
            // A separate non-throwing status: this destructor may run while an FbException
            // unwinds, and a second throw would end the program.
            CheckStatusWrapper quiet(master->getStatus());
            ownTransaction->rollback(&quiet);
            // rollback releases the interface when it succeeds; only a failed rollback leaves it
            // to release here.
            if (quiet.getState() & IStatus::STATE_ERRORS)
                ownTransaction->release();
            quiet.dispose();
        }
        status.dispose();
    }
};

// Bytes the engine reserves per character, used to turn a byte length into characters: a UTF8
// CHAR(10) reports 40 bytes and gets Size 10.
int bytesPerChar(int charSet)
{
    switch (charSet) {
    case 4: return 4;   // UTF8
    case 3: return 3;   // UNICODE_FSS
    default: return 1;
    }
}

// An integer type with a negative scale or a positive subtype is NUMERIC or DECIMAL and maps to
// ftFMTBcd: INTEGER with scale -2 does, plain INTEGER gives ftInteger. Blob subtype 1 is text and
// becomes a memo.
TFieldType fieldTypeOf(unsigned type, int subType, int scale)
{
    switch (type) {
    case SQL_TEXT: return ftFixedChar;
    case SQL_VARYING: return ftString;
    case SQL_SHORT: return (scale < 0 || subType > 0) ? ftFMTBcd : ftSmallint;
    case SQL_LONG: return (scale < 0 || subType > 0) ? ftFMTBcd : ftInteger;
    case SQL_INT64: return (scale < 0 || subType > 0) ? ftFMTBcd : ftLargeint;
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return ftFloat;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_TIMESTAMP: return ftTimeStamp;
    case SQL_BLOB: return subType == 1 ? ftMemo : ftBlob;
    case SQL_BOOLEAN: return ftBoolean;
    default: return ftUnknown;
    }
}

// Reads in 32 KiB pieces until getSegment reports neither a full nor a partial segment; a partial
// one (RESULT_SEGMENT) still carries bytes, so both are appended. close releases the blob on
// success; on a throw it is released here and the error passes on.
QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, ThrowStatusWrapper &st, ISC_QUAD id)
{
    IBlob *blob = attachment->openBlob(&st, transaction, &id, 0, nullptr);
    QByteArray data;
    try {
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                break;
            data.append(chunk, got);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

// Writes in 32768-byte segments in the given transaction: 70000 bytes go as 32768, 32768 and 4464.
// Empty data writes no segment and still yields a blob id for the message.
ISC_QUAD writeBlob(IAttachment *attachment, ITransaction *transaction, ThrowStatusWrapper &st, const QByteArray &data)
{
    ISC_QUAD id{};
    IBlob *blob = attachment->createBlob(&st, transaction, &id, 0, nullptr);
    try {
        for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
            const qsizetype n = std::min<qsizetype>(32768, data.size() - pos);
            blob->putSegment(&st, unsigned(n), data.constData() + pos);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

ISC_TIME encodeTime(const QTime &t)
{
    // The engine counts time in ten-thousandths of a second: 12:00:00 is 43,200,000 ms, stored as
    // 432,000,000.
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// How one argument travels: engine type and the bytes of its value.
struct Arg
{
    // The defaults describe a one-byte VARYING, the shape a NULL falls back to when the statement
    // gives no usable type.
    unsigned type = SQL_VARYING;
    int subType = 0;
    unsigned length = 1;
    int scale = 0;
    int charSet = 0;
    bool isNull = false;
    QByteArray bytes;  // value in the engine's layout (VARYING: without the length prefix)
    bool blob = false;
};

template <typename T>
QByteArray rawBytes(T v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Every integer and decimal goes as INT64 with a scale, and the engine converts it to the column's
// type: a Decimal with unscaled 12345 and scale 2 becomes INT64 12345 at scale -2, meaning 123.45.
Arg intArg(qint64 v, int scale = 0)
{
    Arg a;
    a.type = SQL_INT64;
    a.length = 8;
    a.scale = scale;
    a.bytes = rawBytes<ISC_INT64>(v);
    return a;
}

Arg dateArg(const QDate &d)
{
    Arg a;
    a.type = SQL_TYPE_DATE;
    a.length = sizeof(ISC_DATE);
    a.bytes = rawBytes<ISC_DATE>(ISC_DATE(kMjdEpoch.daysTo(d)));
    return a;
}

Arg timeArg(const QTime &t)
{
    Arg a;
    a.type = SQL_TYPE_TIME;
    a.length = sizeof(ISC_TIME);
    a.bytes = rawBytes<ISC_TIME>(encodeTime(t));
    return a;
}

Arg timestampArg(const QDateTime &dt)
{
    Arg a;
    a.type = SQL_TIMESTAMP;
    a.length = sizeof(ISC_TIMESTAMP);
    ISC_TIMESTAMP ts;
    ts.timestamp_date = ISC_DATE(kMjdEpoch.daysTo(dt.date()));
    ts.timestamp_time = encodeTime(dt.time());
    a.bytes = rawBytes(ts);
    return a;
}

Arg textArg(const QByteArray &bytes, int charSet)
{
    Arg a;
    a.type = SQL_VARYING;
    // An empty string still declares one byte of field length; the length prefix written at bind
    // time carries the real count, 0.
    a.length = unsigned(std::max<qsizetype>(1, bytes.size()));
    a.charSet = charSet;
    a.bytes = bytes;
    return a;
}

Arg blobArg(const QByteArray &bytes, int subType, int charSet)
{
    Arg a;
    a.type = SQL_BLOB;
    a.length = sizeof(ISC_QUAD);
    a.subType = subType;
    a.charSet = charSet;
    a.bytes = bytes;
    a.blob = true;
    return a;
}

bool isNumericTarget(unsigned t)
{
    return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64 || t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT;
}

// Text bound to a date or number column is read the way the program writes
// it (dd/mm/yyyy, decimal comma or point); text the engine would read
// otherwise (month first) could silently become another date.
Arg argFor(const QVariant &value, unsigned targetType, int targetSubType, int targetCharSet,
           const TSQLConnection::Session &session)
{
    using namespace FieldText;
    // Null is checked first, whatever the variant's type, so runStatement can later give it the
    // statement's own type.
    if (isNullVariant(value)) {
        Arg a;
        a.isNull = true;
        return a;
    }
    const int id = value.metaType().id();
    if (id == QMetaType::QString) {
        const QString text = value.toString();
        // Date and time text is parsed by FieldText; text it rejects falls through and is sent as
        // text, leaving the engine to read it.
        if (targetType == SQL_TYPE_DATE || targetType == SQL_TIMESTAMP || targetType == SQL_TYPE_TIME) {
            QDateTime dt;
            QTime t;
            if (targetType == SQL_TYPE_TIME && parseTime(text, t))
                return timeArg(t);
            if (targetType != SQL_TYPE_TIME && parseDateTime(text, dt))
                return targetType == SQL_TYPE_DATE ? dateArg(dt.date()) : timestampArg(dt);
        } else if (isNumericTarget(targetType)) {
            Decimal d;
            // Accepted text goes as a scaled INT64: if the parser yields unscaled 125 with scale
            // 1, the argument is 125 at scale -1.
            if (parseDecimalAuto(text, d))
                return intArg(d.unscaled, -d.scale);
        }
        const QByteArray bytes = session.Encode(text);
        // Text for a blob column, or too long for a VARYING, becomes a blob; a long text for a
        // non-blob column takes subtype 1 so it stays text.
        if (targetType == SQL_BLOB || bytes.size() > qsizetype(kMaxVarchar))
            return blobArg(bytes, targetType == SQL_BLOB ? targetSubType : 1, session.charSetId);
        return textArg(bytes, session.charSetId);
    }
    if (isIntegerType(id))
        return intArg(value.toLongLong());
    if (isDecimal(value)) {
        const Decimal d = value.value<Decimal>();
        return intArg(d.unscaled, -d.scale);
    }
    if (isFloatType(id)) {
        Arg a;
        a.type = SQL_DOUBLE;
        a.length = 8;
        a.bytes = rawBytes<double>(value.toDouble());
        return a;
    }
    if (id == QMetaType::QDate)
        return dateArg(value.toDate());
    if (id == QMetaType::QTime)
        return timeArg(value.toTime());
    if (id == QMetaType::QDateTime)
        return timestampArg(value.toDateTime());
    if (id == QMetaType::Bool) {
        Arg a;
        a.type = SQL_BOOLEAN;
        a.length = 1;
        a.bytes = QByteArray(1, value.toBool() ? 1 : 0);
        return a;
    }
    if (id == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // Bytes keep a blob target's subtype and character set; otherwise subtype 0 and character
        // set 0 mark them binary.
        if (targetType == SQL_BLOB || bytes.size() > qsizetype(kMaxVarchar))
            return blobArg(bytes, targetType == SQL_BLOB ? targetSubType : 0, targetType == SQL_BLOB ? targetCharSet : 0);
        return textArg(bytes, kCharSetOctets);
    }
    // Any other type is retried as its string form; the QString branch always returns, so the
    // recursion goes one level deep.
    return argFor(QVariant(value.toString()), targetType, targetSubType, targetCharSet, session);
}

// Where a column's value and null flag lie in the row buffer.
struct Layout
{
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
};

QVariant decodeValue(const unsigned char *buffer, const Layout &layout, ThrowStatusWrapper &st,
                     const TSQLColumnInfo &col, const TSQLConnection::Session &session, IAttachment *attachment,
                     ITransaction *transaction)
{
    // A nonzero null flag gives an invalid QVariant, whatever the column type.
    short nullFlag = 0;
    std::memcpy(&nullFlag, buffer + layout.nullOffset, sizeof nullFlag);
    if (nullFlag)
        return QVariant();
    const unsigned char *p = buffer + layout.offset;
    const unsigned length = layout.length;
    // memcpy rather than a cast, so values at any offset are read without alignment assumptions.
    auto read = [p](auto v) {
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    // NUMERIC and DECIMAL values come back as Decimal with the scale made positive: stored 12345
    // with Scale -2 gives Decimal{12345, 2}.
    auto scaled = [&col](qint64 v) -> QVariant {
        if (col.DataType == ftFMTBcd)
            return QVariant::fromValue(Decimal{v, -col.Scale});
        if (col.DataType == ftLargeint)
            return qlonglong(v);
        return int(v);
    };
    // OCTETS text maps byte to code point through Latin-1; every other set, NONE included, goes
    // through the session's codec.
    auto text = [&](const QByteArray &bytes) -> QString {
        if (col.CharSet == kCharSetOctets || col.CharSet == kCharSetNone)
            return col.CharSet == kCharSetOctets ? QString::fromLatin1(bytes) : session.Decode(bytes);
        return session.Decode(bytes);
    };
    switch (col.SqlType) {
    case SQL_TEXT: {
        QString s = text(QByteArray(reinterpret_cast<const char *>(p), int(length)));
        // With trimChar the padding is cut at the last non-space; otherwise a UTF8 CHAR(3) holding
        // "abc" arrives as 12 bytes, three letters and nine spaces, and is cut to "abc".
        if (session.trimChar) {
            qsizetype end = s.size();
            while (end > 0 && s[end - 1] == u' ')
                --end;
            s.truncate(end);
        } else if (col.Size > 0 && s.size() > col.Size) {
            // Multi-byte sets pad to the byte length; keep the declared characters.
            s.truncate(col.Size);
        }
        return s;
    }
    case SQL_VARYING: {
        const unsigned short n = read((unsigned short)0);
        return text(QByteArray(reinterpret_cast<const char *>(p + 2), n));
    }
    case SQL_SHORT: return scaled(read((short)0));
    case SQL_LONG: return scaled(read((ISC_LONG)0));
    case SQL_INT64: return scaled(read((ISC_INT64)0));
    case SQL_FLOAT: return double(read(0.0f));
    case SQL_DOUBLE: case SQL_D_FLOAT: return read(0.0);
    case SQL_TYPE_DATE: return kMjdEpoch.addDays(read((ISC_DATE)0));
    case SQL_TYPE_TIME: return QTime::fromMSecsSinceStartOfDay(int(read((ISC_TIME)0) / 10));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = read(ISC_TIMESTAMP{});
        return QDateTime(kMjdEpoch.addDays(ts.timestamp_date),
                         QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    case SQL_BOOLEAN: return bool(read((unsigned char)0));
    case SQL_BLOB: {
        // Blobs are read while the row's transaction is still open; a memo is decoded as text, any
        // other subtype stays bytes.
        const QByteArray data = readBlob(attachment, transaction, st, read(ISC_QUAD{}));
        if (col.DataType == ftMemo)
            return text(data);
        return data;
    }
    default:
        return QVariant();
    }
}

QVariantList decodeRow(const unsigned char *buffer, const std::vector<Layout> &layouts, ThrowStatusWrapper &st,
                       const QList<TSQLColumnInfo> &columns, const TSQLConnection::Session &session,
                       IAttachment *attachment, ITransaction *transaction)
{
    QVariantList values;
    values.reserve(int(layouts.size()));
    for (size_t i = 0; i < layouts.size(); ++i)
        values << decodeValue(buffer, layouts[i], st, columns[int(i)], session, attachment, transaction);
    return values;
}

QList<TSQLColumnInfo> describe(IMessageMetadata *meta, ThrowStatusWrapper &st)
{
    QList<TSQLColumnInfo> columns;
    const unsigned count = meta->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        TSQLColumnInfo c;
        // Names come from the engine padded with spaces, hence trimmed; a column with no alias
        // takes its field name.
        c.Name = QString::fromUtf8(meta->getAlias(&st, i)).trimmed();
        c.RelationName = QString::fromUtf8(meta->getRelation(&st, i)).trimmed();
        c.FieldName = QString::fromUtf8(meta->getField(&st, i)).trimmed();
        c.OwnerName = QString::fromUtf8(meta->getOwner(&st, i)).trimmed();
        if (c.Name.isEmpty())
            c.Name = c.FieldName;
        // Clearing the low bit drops the nullable flag the engine folds into the type code, so
        // comparisons with the SQL_ constants work.
        c.SqlType = int(meta->getType(&st, i) & ~1u);
        c.SubType = meta->getSubType(&st, i);
        c.Scale = meta->getScale(&st, i);
        c.CharSet = int(meta->getCharSet(&st, i));
        c.Nullable = meta->isNullable(&st, i);
        c.DataType = fieldTypeOf(unsigned(c.SqlType), c.SubType, c.Scale);
        const unsigned length = meta->getLength(&st, i);
        switch (c.DataType) {
        case ftString: case ftFixedChar:
            c.Size = int(length) / (c.CharSet == kCharSetOctets ? 1 : bytesPerChar(c.CharSet));
            break;
        case ftFMTBcd:
            // Size is the digits after the point and Precision the most digits the storage type
            // holds: an INTEGER with scale -2 gives Size 2, Precision 9.
            c.Size = -c.Scale;
            c.Precision = c.SqlType == SQL_SHORT ? 4 : c.SqlType == SQL_LONG ? 9 : 18;
            break;
        default:
            break;
        }
        columns << c;
    }
    return columns;
}

} // namespace

namespace FirebirdStatement {

StatementCache::~StatementCache()
{
    for (auto &[sql, prepared] : m_statements) {
        // Freed quietly: the attachment may be gone by now.
        CheckStatusWrapper quiet(m_master->getStatus());
        // free releases the statement on success; only on failure is it released here.
        prepared->statement->free(&quiet);
        if (quiet.getState() & IStatus::STATE_ERRORS)
            prepared->statement->release();
        quiet.dispose();
        prepared->inMeta->release();
        prepared->outMeta->release();
    }
}

StatementCache::Prepared *StatementCache::Find(const QString &sql, const IAttachment *attachment) const
{
    if (attachment != m_attachment)
        return nullptr;
    const auto it = m_statements.find(sql);
    return it == m_statements.end() ? nullptr : it->second.get();
}

StatementCache::Prepared *StatementCache::Keep(const QString &sql, IMaster *master, IAttachment *attachment,
                                               const Prepared &prepared)
{
    // The first kept statement binds the cache to its attachment; one of another attachment is
    // refused and its caller keeps ownership.
    if (attachment != m_attachment && !m_statements.empty())
        return nullptr;
    m_master = master;
    m_attachment = attachment;
    auto &kept = m_statements[sql];
    kept = std::make_unique<Prepared>(prepared);
    return kept.get();
}

// Looks each marker's name up in marker order, so a name used twice is given twice. An unknown or
// unbound parameter throws EDatabaseError, prefixed with the owner's name when there is one:
// "Orders: No value for parameter 'ID'".
QVariantList ArgumentsFor(const QStringList &names, const TParams *params, const QString &ownerName)
{
    QVariantList args;
    for (const QString &name : names) {
        const TParam *p = params ? params->FindParam(name) : nullptr;
        if (!p || !p->Bound()) {
            const QString message = p ? QStringLiteral("No value for parameter '%1'").arg(name)
                                      : QStringLiteral("Parameter '%1' not found").arg(name);
            throw EDatabaseError(ownerName.isEmpty() ? message : ownerName + QStringLiteral(": ") + message);
        }
        args << p->Value();
    }
    return args;
}

struct KeptCursor::State
{
    IMaster *master = nullptr;
    FirebirdClient *client = nullptr;
    QString location;   // of the database, for the error of a lost link
    // Points at the connection's session, which it does not own; rows fetched later still decode
    // through it.
    const TSQLConnection::Session *session = nullptr;
    IAttachment *attachment = nullptr;
    ITransaction *transaction = nullptr;
    IStatement *statement = nullptr;
    IResultSet *cursor = nullptr;
    IMessageMetadata *outMeta = nullptr;
    QList<TSQLColumnInfo> columns;
    std::vector<Layout> layouts;
    std::vector<unsigned char> row;

    ~State()
    {
        // Freed quietly: a lost link must not stop the data set closing.
        CheckStatusWrapper quiet(master->getStatus());
        // Reports whether the last call failed and resets the status, so one failure does not mark
        // the following calls failed.
        auto failed = [&quiet] {
            const bool f = quiet.getState() & IStatus::STATE_ERRORS;
            quiet.init();
            return f;
        };
        if (cursor) {
            cursor->close(&quiet);
            if (failed())
                cursor->release();
        }
        if (statement) {
            statement->free(&quiet);
            if (failed())
                statement->release();
        }
        if (outMeta)
            outMeta->release();
        if (transaction) {
            transaction->commit(&quiet);   // read only: nothing to keep or undo
            if (failed())
                transaction->release();
        }
        quiet.dispose();
    }
};

namespace {

// Runs a statement; with `keep`, a query reads only `firstRows` rows and
// leaves its cursor there when there may be more.
Result runStatement(TSQLConnection &connection, const QString &sql, const QVariantList &args, Mode mode,
                    StatementCache *cache, int firstRows, std::unique_ptr<KeptCursor::State> *keep)
{
    TSQLConnection::Session &session = connection.session();
    FirebirdClient &client = *session.client;
    IAttachment *attachment = session.attachment;
    RunResources res(client.Master());
    ThrowStatusWrapper &st = res.status;
    Result result;
    try {
        ITransaction *transaction = nullptr;
        // Inside an explicit transaction keep is dropped, so the query reads every row and no
        // state is handed out.
        if (TDBXTransaction *current = connection.CurrentTransaction()) {
            transaction = static_cast<ITransaction *>(current->Handle());
            keep = nullptr;
        } else if (keep) {
            static const unsigned char snapshot[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
            transaction = res.ownTransaction = attachment->startTransaction(&st, unsigned(sizeof snapshot), snapshot);
        } else {
            // The autocommit transaction uses the connection's parameter block; it is committed at
            // the end of a successful run and rolled back by RunResources otherwise.
            transaction = res.ownTransaction = attachment->startTransaction(
                &st, unsigned(session.tpb.size()), reinterpret_cast<const unsigned char *>(session.tpb.constData()));
        }

        const bool cacheable = cache && mode != Mode::Describe;
        StatementCache::Prepared fresh;
        StatementCache::Prepared *cached = cacheable ? cache->Find(sql, attachment) : nullptr;
        if (!cached) {
            const QByteArray text = session.Encode(sql);
            // Prepared in the run's transaction, with PREPARE_PREFETCH_METADATA requesting the
            // metadata during the prepare.
            fresh.statement = res.statement = attachment->prepare(&st, transaction, unsigned(text.size()),
                                                                   text.constData(), SQL_DIALECT_V6,
                                                                   IStatement::PREPARE_PREFETCH_METADATA);
            fresh.type = res.statement->getType(&st);
            fresh.inMeta = res.inMeta = res.statement->getInputMetadata(&st);
            fresh.outMeta = res.outMeta = res.statement->getOutputMetadata(&st);
            // When the cache takes the statement, res forgets it so RunResources does not free
            // what the cache now frees; a refusal leaves res the owner.
            if (cacheable && (cached = cache->Keep(sql, client.Master(), attachment, fresh))) {
                res.statement = nullptr;   // the cache's now
                res.inMeta = res.outMeta = nullptr;
            }
        }
        const StatementCache::Prepared &prepared = cached ? *cached : fresh;
        IStatement *statement = prepared.statement;
        IMessageMetadata *inMeta = prepared.inMeta;
        IMessageMetadata *outMeta = prepared.outMeta;
        const unsigned type = prepared.type;
        const unsigned outCount = outMeta->getCount(&st);
        // Only SELECT kinds give a cursor; other statements with outputs return at most one row
        // through execute.
        const bool cursor = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        if (mode == Mode::Query && outCount == 0)
            throw EDatabaseError(QStringLiteral("Cursor not returned from Query"));

        if (mode == Mode::Describe) {
            if (outCount > 0)
                result.columns = describe(outMeta, st);
            res.statement->free(&st);
            res.statement = nullptr;
            if (res.ownTransaction) {
                res.ownTransaction->commit(&st);
                res.ownTransaction = nullptr;
            }
            return result;
        }

        // The argument message.
        const unsigned inCount = inMeta->getCount(&st);
        if (inCount != unsigned(args.size()))
            throw EDatabaseError(QStringLiteral("Wrong number of parameters: the statement takes %1, %2 given")
                                     .arg(inCount).arg(args.size()));
        std::vector<unsigned char> argBuffer;
        if (inCount > 0) {
            std::vector<Arg> prepared;
            // The message is built from each argument's own type, not the statement's input
            // metadata; the engine converts between them, which is how text and scaled INT64 reach
            // date and numeric columns.
            res.builder = client.Master()->getMetadataBuilder(&st, inCount);
            for (unsigned i = 0; i < inCount; ++i) {
                const unsigned targetType = inMeta->getType(&st, i) & ~1u;
                Arg a = argFor(args[int(i)], targetType, inMeta->getSubType(&st, i),
                               int(inMeta->getCharSet(&st, i)), session);
                if (a.isNull) {
                    // NULL travels in the type the statement expects.
                    a.type = targetType;
                    a.subType = inMeta->getSubType(&st, i);
                    a.length = inMeta->getLength(&st, i);
                    a.scale = inMeta->getScale(&st, i);
                    a.charSet = int(inMeta->getCharSet(&st, i));
                    // A marker whose type the engine left as SQL_NULL, or that has no length,
                    // falls back to a one-byte VARYING in the session's character set.
                    if (a.type == SQL_NULL || a.length == 0) {
                        a.type = SQL_VARYING;
                        a.length = 1;
                        a.charSet = session.charSetId;
                    }
                }
                // Setting the low bit declares every field nullable, so the null flag written
                // below is honoured.
                res.builder->setType(&st, i, a.type | 1u);
                res.builder->setSubType(&st, i, a.subType);
                res.builder->setLength(&st, i, a.length);
                res.builder->setScale(&st, i, a.scale);
                res.builder->setCharSet(&st, i, unsigned(a.charSet));
                prepared.push_back(std::move(a));
            }
            res.argMeta = res.builder->getMetadata(&st);
            argBuffer.assign(res.argMeta->getMessageLength(&st), 0);
            for (unsigned i = 0; i < inCount; ++i) {
                const Arg &a = prepared[i];
                unsigned char *p = argBuffer.data() + res.argMeta->getOffset(&st, i);
                auto *nullFlag = reinterpret_cast<short *>(argBuffer.data() + res.argMeta->getNullOffset(&st, i));
                *nullFlag = a.isNull ? -1 : 0;
                if (a.isNull)
                    continue;
                if (a.blob) {
                    // Blob arguments are written in the run's transaction before the statement
                    // runs; only their ids enter the message.
                    const ISC_QUAD id = writeBlob(attachment, transaction, st, a.bytes);
                    std::memcpy(p, &id, sizeof id);
                } else if (a.type == SQL_VARYING) {
                    // Fits in 16 bits: argFor sends anything over kMaxVarchar bytes as a blob.
                    const unsigned short n = static_cast<unsigned short>(a.bytes.size());
                    std::memcpy(p, &n, 2);
                    std::memcpy(p + 2, a.bytes.constData(), n);
                } else {
                    std::memcpy(p, a.bytes.constData(), size_t(a.bytes.size()));
                }
            }
        }

        std::vector<Layout> layouts(outCount);
        if (outCount > 0) {
            result.columns = describe(outMeta, st);
            for (unsigned i = 0; i < outCount; ++i)
                layouts[i] = {outMeta->getOffset(&st, i), outMeta->getNullOffset(&st, i),
                              outMeta->getLength(&st, i)};
        }
        std::vector<unsigned char> row(outCount > 0 ? outMeta->getMessageLength(&st) : 0);
        auto decodeRow = [&]() {
            result.rows.push_back(
                ::decodeRow(row.data(), layouts, st, result.columns, session, attachment, transaction));
        };
        if (cursor) {
            // In Execute mode a SELECT's cursor is opened and closed again without reading a row.
            res.cursor = statement->openCursor(&st, transaction, res.argMeta, argBuffer.empty() ? nullptr : argBuffer.data(),
                                                   outMeta, 0);
            if (mode == Mode::Query) {
                // Only a kept query is limited; everything else reads to the end. With firstRows
                // 50, exactly 50 rows read means more may follow; fewer means the cursor ran dry
                // and closes below. firstRows 0 reads nothing and keeps the cursor at once.
                const size_t limit = keep && firstRows >= 0 ? size_t(firstRows) : SIZE_MAX;
                while (result.rows.size() < limit && res.cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
                    decodeRow();
                // res.statement is null when a cache owns the statement; such a cursor is not
                // kept.
                if (result.rows.size() == limit && res.statement) {
                    // There may be more: the cursor goes on where it stopped.
                    auto kept = std::make_unique<KeptCursor::State>();
                    kept->master = client.Master();
                    kept->client = &client;
                    kept->location = connection.Params.Values(QStringLiteral("Database"));
                    kept->session = &session;
                    kept->attachment = attachment;
                    kept->columns = result.columns;
                    kept->layouts = std::move(layouts);
                    kept->row = std::move(row);
                    // std::exchange moves each handle out of res, so RunResources neither releases
                    // the cursor nor rolls back the snapshot; the State now does, committing the
                    // read-only transaction when it closes.
                    kept->transaction = std::exchange(res.ownTransaction, nullptr);
                    kept->statement = std::exchange(res.statement, nullptr);
                    kept->outMeta = std::exchange(res.outMeta, nullptr);
                    kept->cursor = std::exchange(res.cursor, nullptr);
                    *keep = std::move(kept);
                    return result;
                }
            }
            res.cursor->close(&st);
            res.cursor = nullptr;
        } else {
            statement->execute(&st, transaction, res.argMeta, argBuffer.empty() ? nullptr : argBuffer.data(),
                                   outCount > 0 ? outMeta : nullptr, outCount > 0 ? row.data() : nullptr);
            if (outCount > 0 && mode == Mode::Query)
                decodeRow();
        }
        result.affected = qint64(statement->getAffectedRecords(&st));
        if (res.statement) {
            res.statement->free(&st);
            res.statement = nullptr;
        }
        // Committed after the statement is freed; a throw anywhere earlier leaves ownTransaction
        // set, and RunResources rolls it back.
        if (res.ownTransaction) {
            res.ownTransaction->commit(&st);
            res.ownTransaction = nullptr;
        }
    } catch (const FbException &e) {
        throw WithNetworkHeader(client.ErrorFrom(e.getStatus()),
                                connection.Params.Values(QStringLiteral("Database")));
    }
    return result;
}

}  // namespace

Result Run(TSQLConnection &connection, const QString &sql, const QVariantList &args, Mode mode, StatementCache *cache)
{
    return runStatement(connection, sql, args, mode, cache, -1, nullptr);
}

Result RunKeepingCursor(TSQLConnection &connection, const QString &sql, const QVariantList &args, int firstRows,
                        KeptCursor &kept)
{
    // Closes any earlier cursor first, ending its transaction before the new run starts one.
    kept.Close();
    return runStatement(connection, sql, args, Mode::Query, nullptr, firstRows, &kept.m_state);
}

KeptCursor::KeptCursor() = default;

KeptCursor::~KeptCursor() = default;

void KeptCursor::Close()
{
    m_state.reset();
}

std::vector<QVariantList> KeptCursor::Fetch(int count)
{
    std::vector<QVariantList> rows;
    // A closed or never-opened cursor gives no rows; count 0 returns empty without touching the
    // cursor.
    if (!m_state)
        return rows;
    State &s = *m_state;
    RunResources res(s.master);
    const size_t limit = count < 0 ? SIZE_MAX : size_t(count);
    try {
        while (rows.size() < limit) {
            // End of data closes the cursor, so IsOpen turns false as soon as the last row has
            // been read, even mid-call.
            if (s.cursor->fetchNext(&res.status, s.row.data()) != IStatus::RESULT_OK) {
                Close();   // the last row was read
                break;
            }
            rows.push_back(decodeRow(s.row.data(), s.layouts, res.status, s.columns, *s.session, s.attachment,
                                     s.transaction));
        }
    } catch (const FbException &e) {
        // Built before Close, which destroys the State holding the client and location this needs.
        const EFirebirdError error = WithNetworkHeader(s.client->ErrorFrom(e.getStatus()), s.location);
        Close();
        throw error;
    }
    return rows;
}

EFirebirdError WithNetworkHeader(const EFirebirdError &error, const QString &location)
{
    // On a link the server closed, the client reports only the read or
    // write failure; elsewhere the same loss comes with the network-request
    // line that the program's handler recognises. Both are given that line.
    constexpr int kNetworkError = 335544721, kReadError = 335544726, kWriteError = 335544727;
    const QList<int> &codes = error.ErrorCodes();
    // Left unchanged when there are no codes, the network code is already there, or the loss is
    // not reported first as a read or write failure.
    if (codes.isEmpty() || codes.contains(kNetworkError) || (codes.first() != kReadError && codes.first() != kWriteError))
        return error;
    // The host is what precedes the first colon, cut at a slash: "dbhost/3050:/data/main.fdb"
    // gives "dbhost". A location without a colon, such as a local path, gives an empty host.
    QString host = location.trimmed();
    const int colon = int(host.indexOf(u':'));
    host = colon > 0 ? host.left(colon) : QString();
    const int slash = int(host.indexOf(u'/'));
    if (slash > 0)
        host = host.left(slash);
    QList<int> newCodes = codes;
    newCodes.prepend(kNetworkError);
    return EFirebirdError(QStringLiteral("Unable to complete network request to host \"%1\".\n").arg(host) + error.Message(),
                          newCodes, error.SQLCode());
}

} // namespace FirebirdStatement
