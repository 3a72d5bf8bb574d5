/*
 * Checks how SQL text with colon-prefixed parameter markers is parsed and then bound against a
 * Firebird database. A table-driven test feeds ParseSqlParams and compares the rewritten text and
 * the collected names. The SqlParams fixture creates table P with three rows, where row 3 sets
 * only ID, so each test can bind one value and compare the IDs it selects. Further tests show that
 * names match regardless of case, that a new statement text keeps the values of names it still
 * has, that missing or unset parameters raise EDatabaseError before the table is touched, and that
 * ExecSQL reports the rows it affected.
 */
#include "db_firebird_support.h"

TEST(SqlParamParsing, MarkersOutsideQuotesAndCommentsBecomeQuestionMarks)
{
    // Each case pairs an input with the text expected once every marker becomes '?', plus the
    // names in marker order, with repeats kept, as the ':V' case shows.
    struct Case { const char *sql; const char *parsed; QStringList names; };
    // Colons inside single-quoted strings, double-quoted identifiers, doubled quotes, line
    // comments and block comments are left alone; '::' and a colon followed by a blank are not
    // markers either.
    const Case cases[] = {
        {"select * from T where A = :A and B = :b", "select * from T where A = ? and B = ?", {"A", "b"}},
        {"update T set X = :V where Y = :V", "update T set X = ? where Y = ?", {"V", "V"}},
        {"select ':X', \"A:B\" from T where C = :C", "select ':X', \"A:B\" from T where C = ?", {"C"}},
        {"select 'it''s :not' from T where D=:D_1", "select 'it''s :not' from T where D=?", {"D_1"}},
        {"select 1 -- :no\nfrom T /* :nor */ where E = :E", "select 1 -- :no\nfrom T /* :nor */ where E = ?", {"E"}},
        {"select '10:30' from T", "select '10:30' from T", {}},
        {"select a::b, : x from T", "select a::b, : x from T", {}},
        {"insert into T values (:DATA,:VALOR)", "insert into T values (?,?)", {"DATA", "VALOR"}},
    };
    for (const Case &c : cases) {
        const ParsedSql parsed = ParseSqlParams(QString::fromLatin1(c.sql));
        // The source SQL goes into each failure message, so a failing case can be told apart
        // inside the loop.
        EXPECT_EQ(parsed.sql, QString::fromLatin1(c.parsed)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

// Row 3 sets only ID, so its NOME, VALOR and the other columns are NULL, which the NULL-matching
// and '<>' cases below depend on.
class SqlParams : public FirebirdDatabaseTest
{
protected:
    void SetUp() override
    {
        FirebirdDatabaseTest::SetUp();
        conn = Connect();
        conn->ExecuteDirect(QStringLiteral("CREATE TABLE P (ID INTEGER, NOME VARCHAR(20), VALOR NUMERIC(15,2), "
                                           "TAXA DOUBLE PRECISION, DATA DATE, MOMENTO TIMESTAMP)"));
        conn->ExecuteDirect(QStringLiteral(
            "INSERT INTO P VALUES (1, 'ação', 10.50, 0.25, '2024-01-31', '2024-01-31 08:00:00')"));
        conn->ExecuteDirect(QStringLiteral(
            "INSERT INTO P VALUES (2, 'outro', -0.01, 1.5, '2024-02-01', '2024-02-01 18:30:00')"));
        conn->ExecuteDirect(QStringLiteral("INSERT INTO P (ID) VALUES (3)"));
    }

    // IDs of the rows that one parameter selects.
    QList<int> Select(const QString &where, const std::function<void(TParam &)> &bind)
    {
        // The where clause must use the marker :X, because ParamByName throws EDatabaseError for a
        // name the text lacks.
        TSQLQuery q;
        q.setSQLConnection(conn.get());
        // ORDER BY ID makes the result comparable with a fixed expected list.
        q.SQL.setText(QStringLiteral("SELECT ID FROM P WHERE ") + where + QStringLiteral(" ORDER BY ID"));
        // Binding comes after setText, since the text is what creates the parameter list that
        // ParamByName searches.
        bind(*q.ParamByName(QStringLiteral("X")));
        q.Open();
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.Fields[0]->AsInteger();
        return ids;
    }

    // Shared by every query a test builds; queries are given conn.get(), not ownership.
    std::unique_ptr<TSQLConnection> conn;
};

TEST_F(SqlParams, EachKindOfValueSelectsItsRow)
{
    EXPECT_EQ(Select("ID = :X", [](TParam &p) { p.setAsInteger(2); }), QList<int>{2});
    EXPECT_EQ(Select("NOME = :X", [](TParam &p) { p.setAsString(QStringLiteral("ação")); }), QList<int>{1});
    EXPECT_EQ(Select("TAXA = :X", [](TParam &p) { p.setAsFloat(0.25); }), QList<int>{1});
    // Decimal{-1, 2} is unscaled -1 at scale 2, that is -0.01, the VALOR of row 2.
    EXPECT_EQ(Select("VALOR = :X", [](TParam &p) { p.setAsBCD(Decimal{-1, 2}); }), QList<int>{2});
    EXPECT_EQ(Select("VALOR = :X", [](TParam &p) { p.setAsCurrency(10.5); }), QList<int>{1});
    EXPECT_EQ(Select("DATA = :X", [](TParam &p) { p.setAsDate(QDate(2024, 2, 1)); }), QList<int>{2});
    EXPECT_EQ(Select("MOMENTO = :X", [](TParam &p) { p.setAsDateTime(QDateTime(QDate(2024, 1, 31), QTime(8, 0))); }),
              QList<int>{1});
    // A cleared parameter binds NULL; plain '=' never matches NULL, so IS NOT DISTINCT FROM is
    // what selects row 3, whose NOME was never set.
    EXPECT_EQ(Select("NOME IS NOT DISTINCT FROM :X", [](TParam &p) { p.Clear(); }), QList<int>{3});
    // A QVariant holding a 64-bit integer still compares with the INTEGER column.
    EXPECT_EQ(Select("ID = :X", [](TParam &p) { p.setValue(QVariant(qlonglong(1))); }), QList<int>{1});
    // Text for a date column is day/month/year, for a number it may use a comma.
    EXPECT_EQ(Select("DATA = :X", [](TParam &p) { p.setAsString(QStringLiteral("01/02/2024")); }), QList<int>{2});
    // '10,5' reads as 10.5 and so equals 10.50 in row 1.
    EXPECT_EQ(Select("VALOR = :X", [](TParam &p) { p.setAsString(QStringLiteral("10,5")); }), QList<int>{1});
    // Only IDs 1 and 2 are below 3.
    EXPECT_EQ(Select("ID < :X", [](TParam &p) { p.setAsString(QStringLiteral("3")); }), (QList<int>{1, 2}));
}

TEST_F(SqlParams, OneNameBindsEveryPlaceItAppears)
{
    TSQLQuery q;
    q.setSQLConnection(conn.get());
    // :ID and :id differ only in case and share one parameter, so binding 1 tests ID = 1 OR ID =
    // 2, giving two rows.
    q.SQL.setText(QStringLiteral("SELECT ID FROM P WHERE ID = :ID OR ID = :id + 1 ORDER BY ID"));
    EXPECT_EQ(q.Params().Count(), 1);
    q.ParamByName(QStringLiteral("Id"))->setAsInteger(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);

    // A new text keeps the values of the names it still has.
    q.Close();
    // ID keeps its value 1 from the previous text and NOME is new; with ID > 1 and NOME <> 'x',
    // row 2 matches, while row 3 drops out because its NULL NOME makes '<>' unknown.
    q.SQL.setText(QStringLiteral("SELECT ID FROM P\nWHERE ID > :ID AND NOME <> :NOME"));
    EXPECT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.ParamByName(QStringLiteral("ID"))->AsInteger(), 1);
    q.ParamByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("x"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(SqlParams, MissingOrUnsetParametersAreRefused)
{
    TSQLQuery q;
    // The query's Name prefixes its error messages, as the expected texts show.
    q.Name = QStringLiteral("qrTeste");
    q.setSQLConnection(conn.get());
    q.SQL.setText(QStringLiteral("SELECT ID FROM P WHERE ID = :ID"));
    EXPECT_EQ(CaughtFrom<EDatabaseError>([&] { q.ParamByName(QStringLiteral("OUTRO")); }).Message(),
              QStringLiteral("qrTeste: Parameter 'OUTRO' not found"));
    // ID exists but was never given a value, so Open refuses and the query stays inactive.
    EXPECT_EQ(CaughtFrom<EDatabaseError>([&] { q.Open(); }).Message(),
              QStringLiteral("qrTeste: No value for parameter 'ID'"));
    EXPECT_FALSE(q.Active());

    TParams none;
    // Running through the connection with an empty TParams fails the same way, prefixed with the
    // connection's name instead.
    EXPECT_EQ(CaughtFrom<EDatabaseError>([&] { conn->Execute(QStringLiteral("DELETE FROM P WHERE ID = :ID"), &none); })
                  .Message(),
              QStringLiteral("Conexao: Parameter 'ID' not found"));
    // All three rows remain, so the refused DELETE never reached the table.
    EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM P")), QStringLiteral("3"));
}

TEST_F(SqlParams, ExecSqlReturnsRowsAffected)
{
    TSQLQuery q;
    q.setSQLConnection(conn.get());
    q.SQL.setText(QStringLiteral("UPDATE P SET NOME = :NOME WHERE ID <= :ID"));
    q.ParamByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("novo"));
    q.ParamByName(QStringLiteral("ID"))->setAsInteger(2);
    // Rows 1 and 2 have ID <= 2, so two rows change and RowsAffected repeats the count.
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(q.RowsAffected(), 2);
    // ExecuteDirect also returns the affected count: none for an absent ID, all three for an
    // unrestricted delete, which leaves P empty.
    EXPECT_EQ(conn->ExecuteDirect(QStringLiteral("DELETE FROM P WHERE ID = 99")), 0);
    EXPECT_EQ(conn->ExecuteDirect(QStringLiteral("DELETE FROM P")), 3);

    // Statement bodies keep their ":" when parameter parsing is off.
    TSQLQuery block;
    block.setSQLConnection(conn.get());
    block.setParamCheck(false);
    block.SQL.setText(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (:I < 3) DO BEGIN I = :I + 1; "
        "INSERT INTO P (ID) VALUES (:I); END END"));
    EXPECT_EQ(block.Params().Count(), 0);
    block.ExecSQL();
    // The loop inserts IDs 1, 2 and 3 into the emptied table, so the sum is 6.
    EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT SUM(ID) FROM P")), QStringLiteral("6"));
}
