/*
 * Checks how Firebird column types map to field types and how values of each type survive a write
 * and a read. The SqlTypes fixture opens a connection and creates TIPOS from kTable with one
 * column per type, and InsertTypedRow fills one row through named parameters with edge values: the
 * SMALLINT minimum, a BIGINT above 2^53, a leap-day date, and a blob of 76,800 bytes holding every
 * byte value. Other tests insert literals or NULLs directly and check CHAR trimming, long text in
 * blobs, and how characters the code page cannot hold are replaced.
 */
#include "db_firebird_support.h"

namespace {

// Column order matters: FieldsAreTypedFromTheColumns compares fields by index and InsertTypedRow
// gives its values by position, so a new column must be added to both.
const char *kTable =
    "CREATE TABLE TIPOS ("
    " ID INTEGER NOT NULL PRIMARY KEY,"
    " PEQ SMALLINT, GRANDE BIGINT,"
    " VALOR NUMERIC(15,2), TAXA NUMERIC(18,4), CURTO NUMERIC(4,1),"
    " REAL_ DOUBLE PRECISION, FL FLOAT,"
    " DATA DATE, HORA TIME, MOMENTO TIMESTAMP,"
    " NOME VARCHAR(30), SIGLA CHAR(5),"
    " ATIVO BOOLEAN,"
    " OBS BLOB SUB_TYPE TEXT, FOTO BLOB SUB_TYPE 0)";

// Every byte from 0 to 255 in order, repeated; 300 repeats give 76,800 bytes, so zero bytes and
// high bytes both pass through the blob.
QByteArray everyByte(int repeat)
{
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

} // namespace

class SqlTypes : public FirebirdDatabaseTest
{
protected:
    void SetUp() override
    {
        FirebirdDatabaseTest::SetUp();
        conn = Connect();
        conn->ExecuteDirect(QString::fromLatin1(kTable));
    }

    void InsertTypedRow()
    {
        TParams p;
        p.CreateParam(ftUnknown, "ID")->setAsInteger(1);
        p.CreateParam(ftUnknown, "PEQ")->setAsInteger(-32768);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so it round-trips only
        // if it never passes through floating point.
        p.CreateParam(ftUnknown, "GRANDE")->setAsLargeInt(9007199254740993LL);
        // Unscaled 123456789012345 at scale 2 is 1234567890123.45, the full fifteen digits of
        // NUMERIC(15,2).
        p.CreateParam(ftUnknown, "VALOR")->setAsBCD(Decimal{123456789012345, 2});
        p.CreateParam(ftUnknown, "TAXA")->setAsBCD(Decimal{-1, 4});
        p.CreateParam(ftUnknown, "CURTO")->setAsFloat(12.25);  // rounds to one decimal in the engine
        // 0.1 has no exact binary form, so reading back an equal double shows DOUBLE PRECISION
        // kept every bit.
        p.CreateParam(ftUnknown, "REAL_")->setAsFloat(0.1);
        // 1.5 is exact even in single precision, so FLOAT can be compared with ==.
        p.CreateParam(ftUnknown, "FL")->setAsFloat(1.5);
        p.CreateParam(ftUnknown, "DATA")->setAsDate(QDate(2024, 2, 29));
        // 120 ms checks that fractions of a second are kept.
        p.CreateParam(ftUnknown, "HORA")->setAsTime(QTime(23, 59, 58, 120));
        p.CreateParam(ftUnknown, "MOMENTO")->setAsDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1)));
        p.CreateParam(ftUnknown, "NOME")->setAsString(QStringLiteral("ação çÇ ÁÉÍ"));
        p.CreateParam(ftUnknown, "SIGLA")->setAsString(QStringLiteral("AB"));
        p.CreateParam(ftUnknown, "ATIVO")->setAsBoolean(true);
        // '€' is not in Latin-1 but is in WIN1252, which the byte counts below rely on.
        p.CreateParam(ftUnknown, "OBS")->setAsMemo(QStringLiteral("linha 1 ação\nlinha 2 €"));
        p.CreateParam(ftUnknown, "FOTO")->setAsBlob(everyByte(300));
        EXPECT_EQ(conn->Execute(QStringLiteral("INSERT INTO TIPOS VALUES (:ID, :PEQ, :GRANDE, :VALOR, :TAXA, :CURTO, "
                                               ":REAL_, :FL, :DATA, :HORA, :MOMENTO, :NOME, :SIGLA, :ATIVO, :OBS, :FOTO)"),
                                &p),
                  1);
    }

    std::unique_ptr<TSQLConnection> conn;
};

TEST_F(SqlTypes, FieldsAreTypedFromTheColumns)
{
    // DOBRO and N are computed, so they have no origin and no relation; VALOR * 2 comes back with
    // precision 18 and keeps scale 2.
    auto q = Query(*conn, QStringLiteral("SELECT T.*, T.VALOR * 2 AS DOBRO, COUNT(*) OVER () AS N FROM TIPOS T"));
    // For ftFMTBcd, size holds the scale and precision the digit count; for character types size
    // is the declared length.
    struct Expect { const char *name; TFieldType type; int size; int precision; const char *origin; };
    const Expect expected[] = {
        {"ID", ftInteger, 0, 0, "TIPOS.ID"},          {"PEQ", ftSmallint, 0, 0, "TIPOS.PEQ"},
        {"GRANDE", ftLargeint, 0, 0, "TIPOS.GRANDE"}, {"VALOR", ftFMTBcd, 2, 15, "TIPOS.VALOR"},
        {"TAXA", ftFMTBcd, 4, 18, "TIPOS.TAXA"},      {"CURTO", ftFMTBcd, 1, 4, "TIPOS.CURTO"},
        {"REAL_", ftFloat, 0, 0, "TIPOS.REAL_"},      {"FL", ftFloat, 0, 0, "TIPOS.FL"},
        {"DATA", ftDate, 0, 0, "TIPOS.DATA"},         {"HORA", ftTime, 0, 0, "TIPOS.HORA"},
        {"MOMENTO", ftTimeStamp, 0, 0, "TIPOS.MOMENTO"}, {"NOME", ftString, 30, 0, "TIPOS.NOME"},
        {"SIGLA", ftFixedChar, 5, 0, "TIPOS.SIGLA"},  {"ATIVO", ftBoolean, 0, 0, "TIPOS.ATIVO"},
        {"OBS", ftMemo, 0, 0, "TIPOS.OBS"},           {"FOTO", ftBlob, 0, 0, "TIPOS.FOTO"},
        {"DOBRO", ftFMTBcd, 2, 18, ""},               {"N", ftLargeint, 0, 0, ""},
    };
    // Fields come in select order: the 16 table columns, then the two computed ones.
    ASSERT_EQ(q->FieldCount(), int(std::size(expected)));
    for (int i = 0; i < q->FieldCount(); ++i) {
        const TField *f = q->Fields[i];
        const Expect &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(f->FieldName, QString::fromLatin1(e.name));
        EXPECT_EQ(f->DataType, e.type);
        EXPECT_EQ(f->Size, e.size);
        EXPECT_EQ(f->Precision, e.precision);
        EXPECT_EQ(f->Origin, QString::fromLatin1(e.origin));
    }
    // Required follows NOT NULL: ID is the primary key, while NOME is nullable.
    EXPECT_TRUE(q->FieldByName("ID")->Required);
    EXPECT_FALSE(q->FieldByName("NOME")->Required);
    EXPECT_EQ(q->FieldRelationName(q->FieldByName("VALOR")), QStringLiteral("TIPOS"));
    EXPECT_EQ(q->FieldColumnName(q->FieldByName("VALOR")), QStringLiteral("VALOR"));
    EXPECT_EQ(q->FieldRelationName(q->FieldByName("DOBRO")), QString());
    EXPECT_EQ(q->Columns().size(), 18);
    EXPECT_TRUE(q->IsEmpty());  // a select without rows opens empty
    EXPECT_TRUE(q->Eof());
}

TEST_F(SqlTypes, EveryTypeRoundTripsExactly)
{
    InsertTypedRow();
    auto q = Query(*conn, QStringLiteral("SELECT * FROM TIPOS"));
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("ID")->Value(), QVariant(1));
    EXPECT_EQ(q->FieldByName("PEQ")->AsInteger(), -32768);
    EXPECT_EQ(q->FieldByName("GRANDE")->AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(q->FieldByName("VALOR")->AsBCD(), (Decimal{123456789012345, 2}));
    // AsString prints the scaled value with a point and both decimals.
    EXPECT_EQ(q->FieldByName("VALOR")->AsString(), QStringLiteral("1234567890123.45"));
    EXPECT_EQ(q->FieldByName("TAXA")->AsBCD(), (Decimal{-1, 4}));
    // The scale stays 4 even though the unscaled value is only -1.
    EXPECT_EQ(q->FieldByName("TAXA")->AsBCD().scale, 4);
    // 12.25 stored into NUMERIC(4,1) became 12.3, unscaled 123.
    EXPECT_EQ(q->FieldByName("CURTO")->AsBCD(), (Decimal{123, 1}));
    EXPECT_EQ(q->FieldByName("REAL_")->AsFloat(), 0.1);
    EXPECT_EQ(q->FieldByName("FL")->AsFloat(), 1.5);
    EXPECT_EQ(q->FieldByName("DATA")->AsDate(), QDate(2024, 2, 29));
    // Value() is read as a QTime so the milliseconds are compared too.
    EXPECT_EQ(q->FieldByName("HORA")->Value().toTime(), QTime(23, 59, 58, 120));
    EXPECT_EQ(q->FieldByName("MOMENTO")->AsDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1)));
    // Timestamps format as day/month/year followed by the time with seconds.
    EXPECT_EQ(q->FieldByName("MOMENTO")->AsString(), QStringLiteral("01/01/1900 00:00:01"));
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), QStringLiteral("ação çÇ ÁÉÍ"));
    // CHAR(5) pads 'AB' with three blanks, since this connection does not trim.
    EXPECT_EQ(q->FieldByName("SIGLA")->AsString(), QStringLiteral("AB   "));
    EXPECT_TRUE(q->FieldByName("ATIVO")->AsBoolean());
    EXPECT_EQ(q->FieldByName("OBS")->AsString(), QStringLiteral("linha 1 ação\nlinha 2 €"));
    EXPECT_EQ(q->FieldByName("FOTO")->AsBytes(), everyByte(300));

    // The text is stored as WIN1252: one byte per character, "€" included.
    EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT OCTET_LENGTH(NOME) FROM TIPOS")), QStringLiteral("11"));
    // 'linha 1 ação' is 12 characters, the newline 1 and 'linha 2 €' 9, giving 22 bytes.
    EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT OCTET_LENGTH(OBS) FROM TIPOS")), QStringLiteral("22"));
}

TEST_F(SqlTypes, LiteralValuesReadBackAsWritten)
{
    // The date literal is in day.month.year form, and the timestamp carries four fractional
    // digits.
    conn->ExecuteDirect(QStringLiteral(
        "INSERT INTO TIPOS (ID, VALOR, TAXA, DATA, MOMENTO, NOME, SIGLA, ATIVO, OBS) VALUES "
        "(3, -0.01, 99999999999999.9999, '29.02.2024', '2024-12-31 23:59:59.1234', 'Ótimo é ÿ', 'X', FALSE, 'memo ç')"));
    auto q = Query(*conn, QStringLiteral("SELECT * FROM TIPOS WHERE ID = 3"));
    EXPECT_EQ(q->FieldByName("VALOR")->AsBCD(), (Decimal{-1, 2}));
    EXPECT_EQ(q->FieldByName("VALOR")->AsString(), QStringLiteral("-0.01"));
    // Eighteen nines at scale 4 is the largest value NUMERIC(18,4) holds.
    EXPECT_EQ(q->FieldByName("TAXA")->AsBCD(), (Decimal{999999999999999999LL, 4}));
    EXPECT_EQ(q->FieldByName("DATA")->AsString(), QStringLiteral("29/02/2024"));
    // Only milliseconds reach QTime, so .1234 reads back as 123 ms.
    EXPECT_EQ(q->FieldByName("MOMENTO")->AsDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 123)));
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), QStringLiteral("Ótimo é ÿ"));
    EXPECT_FALSE(q->FieldByName("ATIVO")->AsBoolean());
    // FALSE is stored as a value, not as NULL.
    EXPECT_FALSE(q->FieldByName("ATIVO")->IsNull());
    EXPECT_EQ(q->FieldByName("OBS")->AsString(), QStringLiteral("memo ç"));
}

TEST_F(SqlTypes, NullsOfEveryTypeStayNull)
{
    conn->ExecuteDirect(QStringLiteral("INSERT INTO TIPOS (ID) VALUES (2)"));
    auto q = Query(*conn, QStringLiteral("SELECT * FROM TIPOS"));
    // Starts at 1 to skip ID, the only column the insert filled.
    for (int i = 1; i < q->FieldCount(); ++i) {
        EXPECT_TRUE(q->Fields[i]->IsNull()) << q->Fields[i]->FieldName.toStdString();
        // A NULL field of any type gives an empty QString from AsString.
        EXPECT_EQ(q->Fields[i]->AsString(), QString()) << q->Fields[i]->FieldName.toStdString();
    }
    // AsFloat of a NULL numeric gives 0.
    EXPECT_EQ(q->FieldByName("VALOR")->AsFloat(), 0.0);
}

TEST_F(SqlTypes, CharIsRightTrimmedOnlyWhenTrimCharIsTrue)
{
    // ' á' in CHAR(5) is stored with three trailing blanks, as the untrimmed read shows.
    conn->ExecuteDirect(QStringLiteral("INSERT INTO TIPOS (ID, SIGLA, NOME) VALUES (1, ' á', 'b  ')"));
    EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT SIGLA FROM TIPOS")), QStringLiteral(" á   "));
    auto trimming = Connect(QString(), false);
    // The option is set before Open; with it, CHAR results lose their trailing blanks but keep the
    // leading one.
    trimming->Params.setValue(QStringLiteral("trim char"), QStringLiteral("True"));
    trimming->Open();
    EXPECT_TRUE(trimming->TrimChar());
    EXPECT_EQ(Scalar(*trimming, QStringLiteral("SELECT SIGLA FROM TIPOS")), QStringLiteral(" á"));
    // VARCHAR keeps its blanks either way.
    EXPECT_EQ(Scalar(*trimming, QStringLiteral("SELECT NOME FROM TIPOS")), QStringLiteral("b  "));
}

TEST_F(SqlTypes, LongTextAndBinaryGoThroughBlobs)
{
    // One byte each in WIN1252, so the stored text is 40000 bytes long, as OCTET_LENGTH confirms
    // below.
    const QString longText = QString(40000, QChar(0xE9));  // 'é'
    TParams p;
    p.CreateParam(ftUnknown, "OBS")->setAsString(longText);
    // An empty byte array is stored as an empty blob, not as NULL.
    p.CreateParam(ftUnknown, "FOTO")->setAsBlob(QByteArray());
    conn->Execute(QStringLiteral("INSERT INTO TIPOS (ID, OBS, FOTO) VALUES (1, :OBS, :FOTO)"), &p);
    auto q = Query(*conn, QStringLiteral("SELECT OBS, FOTO, OCTET_LENGTH(OBS) FROM TIPOS"));
    EXPECT_EQ(q->FieldByName("OBS")->AsString(), longText);
    EXPECT_FALSE(q->FieldByName("FOTO")->IsNull());
    EXPECT_EQ(q->FieldByName("FOTO")->AsBytes(), QByteArray());
    EXPECT_EQ(q->Fields[2]->AsInteger(), 40000);
}

TEST_F(SqlTypes, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    TParams p;
    p.CreateParam(ftUnknown, "NOME")->setAsString(QStringLiteral("a\u4E2Db\U0001F600c"));
    conn->Execute(QStringLiteral("INSERT INTO TIPOS (ID, NOME) VALUES (1, :NOME)"), &p);
    // U+4E2D and the emoji, a surrogate pair in QString, each become one '?'.
    EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT NOME FROM TIPOS")), QStringLiteral("a?b?c"));
}
